#pragma once
// The running program apart from its windows: the calendar manager with its calendar list, file
// watchers and error boxes, the reminder and hourly-chime clocks with the day-change check, the
// reminder alerts, the tray icon and the synchronisation runs. The windows are handed what they
// use (the manager and "Sync with Google Calendar" through the desk context); the month window is
// told the day change, lends the tray its menu and icon, and has the runs' status window beside it.
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/ReminderClock.h"
#include "orvelle/desk/AlertWindow.h"
#include "orvelle/desk/DeskForm.h"
#include "orvelle/desk/SyncController.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace orvelle {

class TCalendarForm;

class TDesktopApp : public QObject {
    Q_OBJECT
public:
    // Reads the calendar list (taking the installed calendars on a first run) and every calendar,
    // and lends the manager to the windows through `context`. `sound` plays the chime (silence
    // when null); `now` is the host-local clock of the manager and the clocks.
    TDesktopApp(TDeskContext& context, ISoundPlayer* sound = nullptr, TQuilletManager::TClock now = {});
    ~TDesktopApp() override;

    TQuilletManager& Manager() { return FManager; }
    TAlertWindow& Alerts() { return FAlert; }
    // True when this start took the installed calendars because there was no list yet.
    bool FirstRun() const { return FFirstRun; }
    // The month window: it follows the day change, and the synchronisation runs report beside it
    // and through its tray icon; they run while it exists. Null (before the window goes) stops them.
    void SetMonthWindow(TCalendarForm* month);
    TSyncController& SyncRuns() { return *FSync; }
    // What the preferences dialog calls after OK: the month window and the sync interval follow
    // the settings as saved.
    void ApplySettings();

    // The skin editor's preview: the windows that use the skin show that description of it, until
    // ReloadSkin takes the skin from its file again (after a save, or when the editor is cancelled).
    void PreviewSkin(const std::string& skinName, const pugi::xml_document& skin);
    void ReloadSkin(const std::string& skinName);

    // One tick of each clock; the timers call these every second.
    void AlarmTick();
    void ChimeTick();

private:
    // The desktop windows that show the skin of that name: the month window and its companions.
    std::vector<TCustomDeskForm*> WindowsOfSkin(const std::string& skinName) const;

    TDeskContext& FContext;
    TQuilletManager FManager;
    TAlertWindow FAlert;
    TReminderClock FReminder;
    std::unique_ptr<ISoundPlayer> FOwnSound;
    TChimeClock FChime;
    QTimer FAlarmTimer, FChimeTimer;
    TCalendarForm* FMonth = nullptr;
    std::unique_ptr<QSystemTrayIcon> FTray;  // null when the desktop has none
    std::unique_ptr<TSyncController> FSync;
    bool FFirstRun = false;
};

}  // namespace orvelle
