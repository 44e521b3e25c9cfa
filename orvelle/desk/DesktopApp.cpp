/*
 * Owns the calendar manager, the reminder and the hourly chime for the desktop run, and connects
 * them to the desktop windows. The constructor wires the manager to a message box, file watchers
 * and the calendar list, loads every calendar and publishes the manager in the shared context. It
 * then starts two one-second timers: one for reminders, one for the compositing check, the chime
 * and the day change. SetMonthWindow attaches the tray icon and sync controller to the month
 * window; PreviewSkin and ReloadSkin reach every window showing a given skin.
 */
#include "orvelle/desk/DesktopApp.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/CalendarForm.h"
#include "orvelle/desk/X11Desktop.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtFileWatcher.h"
#include "orvelle/qt/QtMessageBox.h"

namespace orvelle {

namespace {

// Used when no sound player is passed: it plays nothing.
class TSilentPlayer : public ISoundPlayer {
public:
    void PlayAsync(const std::string&) override {}
};

// Function-local statics, made on first use and shared for the rest of the run.
TQtMessageBox& ManagerMessages() {
    static TQtMessageBox box;
    return box;
}

TQtFileWatcherFactory& Watchers() {
    static TQtFileWatcherFactory factory;
    return factory;
}

}  // namespace

TDesktopApp::TDesktopApp(TDeskContext& context, ISoundPlayer* sound, TQuilletManager::TClock now)
    : FContext(context),
      FManager(std::move(now)),
      FReminder(FManager, FAlert),
      FOwnSound(sound ? nullptr : std::make_unique<TSilentPlayer>()),
      FChime(sound ? *sound : *FOwnSound) {
    FManager.SetMessageBox(context.Messages ? context.Messages : &ManagerMessages());
    FManager.SetFileWatcherFactory(&Watchers());
    FManager.SetCalendarList([] { return CalendarList(); }, [] { SaveCalendarList(); });
    FManager.SetSortFile(GUITools()->DataFolder() + "calendar.ini");
    // The list is loaded or prepared before LoadAll reads the calendars it names; true means a
    // first run.
    FFirstRun = LoadOrPrepareCalendarList();
    FManager.LoadAll();
    GUITools()->Log("Create calendar load from setting");
    // The destructor clears this pointer only while it still points at this manager.
    FContext.Manager = &FManager;
    if (FFirstRun) GUITools()->Log("First run: starting with the installed calendars");

    FAlarmTimer.setInterval(1000);
    connect(&FAlarmTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { AlarmTick(); }); });
    FAlarmTimer.start();
    FChimeTimer.setInterval(1000);
    connect(&FChimeTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { ChimeTick(); }); });
    FChimeTimer.start();
}

TDesktopApp::~TDesktopApp() {
    // Detaching the month window drops the tray icon, sync controller and icon callback before the
    // timers stop.
    SetMonthWindow(nullptr);
    FAlarmTimer.stop();
    FChimeTimer.stop();
    if (FContext.Manager == &FManager) FContext.Manager = nullptr;
}

void TDesktopApp::SetMonthWindow(TCalendarForm* month) {
    // The sync entry is cleared before its controller is destroyed, and the old month's icon
    // callback before the tray it writes to; a null month ends with nothing attached.
    FContext.SyncWithGoogle = nullptr;
    FSync.reset();
    if (FMonth) FMonth->OnIconChanged = nullptr;
    FTray.reset();
    FMonth = month;
    if (!month) return;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        FTray = std::make_unique<QSystemTrayIcon>();
        FTray->setContextMenu(month->PopupMenu());
        FTray->setIcon(month->windowIcon());
        connect(FTray.get(), &QSystemTrayIcon::activated, this, [month](QSystemTrayIcon::ActivationReason reason) {
            RunGuarded([&] {
                if (reason == QSystemTrayIcon::DoubleClick) month->RaiseWindows();
            });
        });
        // Set only when a tray exists, as it writes to FTray.
        month->OnIconChanged = [this](const QIcon& icon, const QString& hint) {
            FTray->setIcon(icon);
            FTray->setToolTip(hint);
        };
        month->UpdateIcon();
        FTray->show();
    } else {
        GUITools()->Log("No system tray on this desktop: the tray icon is not shown");
    }
    // The report channel is named by the month window's handle; the first automatic run comes one
    // interval from now.
    FSync = std::make_unique<TSyncController>(*month, FContext, FManager, [this] { return FTray.get(); });
    FSync->Start(static_cast<std::uint64_t>(month->winId()));
    FContext.SyncWithGoogle = [this] { FSync->SyncRequested(); };
}

void TDesktopApp::ApplySettings() {
    if (FMonth) FMonth->ApplySettings();
    if (FSync) FSync->ApplyInterval();
}

std::vector<TCustomDeskForm*> TDesktopApp::WindowsOfSkin(const std::string& skinName) const {
    std::vector<TCustomDeskForm*> windows;
    if (!FMonth) return windows;
    windows.push_back(FMonth);
    for (TCustomDeskForm* w : FMonth->Companions())
        if (w) windows.push_back(w);
    // Only the month window and its non-null companions are searched; those showing another skin
    // are dropped.
    std::erase_if(windows, [&](TCustomDeskForm* w) { return w->SkinName != skinName; });
    return windows;
}

void TDesktopApp::PreviewSkin(const std::string& skinName, const pugi::xml_document& skin) {
    const std::vector<TCustomDeskForm*> windows = WindowsOfSkin(skinName);
    if (windows.empty()) return;
    // One copy for all of them, as a loaded skin is shared.
    auto shown = TSkinDocument::CopyOf(skin, windows.front()->SkinDocument ? windows.front()->SkinDocument->FileName() : std::string());
    for (TCustomDeskForm* w : windows) {
        w->UseSkinDocument(shown);
        // Hidden windows get the document too but are refreshed only when shown.
        if (w->isVisible()) w->RefreshWindow();
    }
}

void TDesktopApp::ReloadSkin(const std::string& skinName) {
    for (TCustomDeskForm* w : WindowsOfSkin(skinName)) {
        w->ReloadSkin();
        if (w->isVisible()) w->RefreshWindow();
    }
}

void TDesktopApp::AlarmTick() { FReminder.Tick(FManager.Now()); }

void TDesktopApp::ChimeTick() {
    // A compositing manager may start after us (both started at log-in) or stop.
    if (NoteCompositing(FContext, CompositorRunning()))
        for (TDeskWindow* w : DeskWindows())
            if (auto* form = dynamic_cast<TCustomDeskForm*>(w)) form->Present();
    TXMLGeneralSettingType g = Settings().GeneralSetting();
    FChime.Tick(FManager.Now(), g.HourlyTimeAnnouncement(), g.ReminderWav());
    // Checked every second, so a new day reaches the month window within about a second.
    if (FMonth) FMonth->CheckDayChange();
}

}  // namespace orvelle
