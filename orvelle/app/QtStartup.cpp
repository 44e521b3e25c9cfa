/*
 * Implements the Qt side of the start-up sequence: error boxes, the month, appointment, task and
 * weather windows, and the dialogs those windows open. CreateCalendarForm must run before the
 * other Create methods, because it builds the shared TDeskContext, the sound player and the
 * TDesktopApp, and wires the context's callbacks back into this object. Each Create method passes
 * the month window its current set of companions again, so later windows get linked as they
 * appear. DestroyWindows unhooks the month window's callbacks and companions, deletes the
 * companion windows before the month window, and resets the TDesktopApp last.
 */
#include "orvelle/app/QtStartup.h"

#include "orvelle/browser/MainCalForm.h"
#include "orvelle/core/GUITool.h"
#include "orvelle/core/SyncControl.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/core/callist.h"
#include "orvelle/core/Setting.h"
#include "orvelle/desk/AppointmentForm.h"
#include "orvelle/desk/CalendarForm.h"
#include "orvelle/desk/DesktopApp.h"
#include "orvelle/desk/TaskForm.h"
#include "orvelle/desk/X11Desktop.h"
#include "orvelle/dialogs/AboutForm.h"
#include "orvelle/dialogs/CalWizardOpener.h"
#include "orvelle/dialogs/EditorOpener.h"
#include "orvelle/dialogs/HelpOpener.h"
#include "orvelle/dialogs/PreferenceForm.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtSoundPlayer.h"
#include "orvelle/qt/QtText.h"
#include "orvelle/weather/LocationFrm.h"
#include "orvelle/weather/WeatherForm.h"
#include "orvelle/weather/WeatherSettings.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace orvelle {

void ShowErrorSoon(const std::string& message) {
    // Without an application object there is nothing to show a box on, so the message is dropped.
    if (!qApp) return;
    // At loop level 0 no event loop runs in this thread, so a queued timer would not fire until
    // exec starts; the box is shown directly instead.
    if (QThread::currentThread()->loopLevel() == 0) {
        ShowErrorMessage(message);
        return;
    }
    // A zero-delay timer owned by qApp runs once control is back in the event loop. The message is
    // captured by value because the caller's string may be gone by then.
    QTimer::singleShot(0, qApp, [message] { ShowErrorMessage(message); });
}

namespace {

// What the calendar wizard and the calendar list dialog work with: this run's list, folders,
// account and sync state.
TCalendarDialogContext CalendarDialogContext(TQuilletManager* manager, const std::string& dataFolder) {
    TCalendarDialogContext c;
    // The list is held by address, so the dialogs change the shared list itself rather than a
    // copy.
    c.List = &CalendarListDocument();
    c.Manager = manager;
    c.DataFolder = dataFolder;
    c.DocumentFolder = platform::DocumentsFolder();
    c.ReadAccount = &TGUITools::ReadAccount;
    c.WriteAccount = &TGUITools::WriteAccount;
    c.PasswordPlaceNote = &TGUITools::AccountPlaceNote;
    c.SignedIn = [](const std::string& user, const std::string& password) {
        AccountUser() = user;
        AccountPassword() = password;
    };
    c.SyncRunning = [] { return Syncing(); };
    c.SaveList = [] { SaveCalendarList(); };
    c.Log = [](const std::string& line) {
        // Log lines are dropped when no GUI tools object exists.
        if (TGUITools* tools = GUITools()) tools->Log(line);
    };
    return c;
}

}  // namespace

TQtStartup::TQtStartup() = default;
TQtStartup::~TQtStartup() { DestroyWindows(); }

// Errors that arrive through the hook take the same deferred path as ShowErrorBox.
void TQtStartup::InstallErrorHandler() { SetErrorBoxHook([](const std::string& message) { ShowErrorSoon(message); }); }

void TQtStartup::ShowErrorBox(const std::string& message) { ShowErrorSoon(message); }

void TQtStartup::ShowPlatformError(const std::string& text, const std::string& caption) {
    // This box is shown at once, modal and without a parent window, unlike the deferred error box.
    QMessageBox::critical(nullptr, ToQString(caption), ToQString(text));
}

// Every Linux this builds on is new enough; the check has nothing to refuse here.
int TQtStartup::QueryOsGeneration() { return 7; }

// The name only: a display name would be appended to every window's caption ("Event — Orvelle").
void TQtStartup::SetApplicationTitle(const std::string& title) { QApplication::setApplicationName(ToQString(title)); }

// Must run before the other Create methods, because each of them dereferences FContext and
// FCalendarForm.
TDeskWindow* TQtStartup::CreateCalendarForm() {
    FContext = std::make_unique<TDeskContext>();
    FContext->SkinLoader.OnMessage = [](const std::string& text) { ShowErrorSoon(text); };
    FContext->ImageFolder = GUITools()->DataFolder() + "img/";
    NoteCompositing(*FContext, CompositorRunning());
    // These callbacks capture this and read FContext only when they are called, so they hold only
    // while this object and its context live.
    FContext->OpenEventEditor = [this](const TEditRequest& request) {
        return OpenEventEditor(*FContext, request, nullptr);
    };
    FContext->OpenTodoEditor = [this](const TEditRequest& request) {
        return OpenTodoEditor(*FContext, request, nullptr);
    };
    // The callbacks read FDataFolder when they run, not when they are made, so setting it after
    // they are made still takes effect.
    FDataFolder = platform::DataFolder();
    FContext->OpenPreferences = [this] { OpenPreferences(); };
    FContext->OpenHelp = [this] { OpenHelp(); };
    FContext->OpenAbout = [this] { OpenAbout(); };
    // Each call builds a fresh browser context with the month window's current first weekday, then
    // runs the browser modally; the call returns when the browser closes.
    FContext->OpenBrowser = [this] {
        TBrowserContext browser;
        browser.Manager = &FApp->Manager();
        browser.StartFromSunday = FCalendarForm->MonthGrid().StartFromSunday();
        browser.DataFolder = FDataFolder;
        browser.OpenEventEditor = FContext->OpenEventEditor;
        browser.Syncing = [] { return Syncing(); };
        TMainCalForm form(browser);
        form.exec();
    };
    FContext->AddCalendar = [this] {
        // A new dialog context is made on each call, so the wizard sees the current list and
        // account callbacks.
        TCalendarDialogContext dialogs = CalendarDialogContext(&FCalendarForm->Manager(), FDataFolder);
        OpenCalendarWizard(dialogs);
    };
    FContext->ManageCalendars = [this] {
        TCalendarDialogContext dialogs = CalendarDialogContext(&FCalendarForm->Manager(), FDataFolder);
        OpenCalendarManager(dialogs);
    };
    FSound = std::make_unique<TQtSoundPlayer>();
    // FApp gets a raw pointer to the player. FSound is declared before FApp, and FApp is reset in
    // DestroyWindows, so the player outlives FApp.
    FApp = std::make_unique<TDesktopApp>(*FContext, FSound.get());
    FCalendarForm = new TCalendarForm(*FContext, FApp->Manager());
    FApp->SetMonthWindow(FCalendarForm);
    // The weather window is made here, before the appointment and task windows, so
    // FAppointmentForm and FTaskForm are still null in its companion call.
    CreateWeatherForm();
    // The first start offers the calendar wizard once the windows are up.
    if (FApp->FirstRun())
        QTimer::singleShot(0, FCalendarForm, [this] {
            RunGuarded([this] {
                if (FContext->AddCalendar) FContext->AddCalendar();
            });
        });
    return FCalendarForm;
}

// The weather window comes with the month window; it shows itself a second later when wanted.
void TQtStartup::CreateWeatherForm() {
    // Called from CreateCalendarForm once FContext and FCalendarForm exist.
    FWeatherForm = new TWeatherForm(*FContext);
    TWeatherForm* weather = FWeatherForm;
    // The month window asks the weather window for a day's summary; the quillet date is split into
    // fields to build the QDate.
    FCalendarForm->WeatherSummary = [weather](quillet::DateValue day) {
        const quillet::DateFields f = quillet::ValueToFields(day);
        return weather->SummaryFor(QDate(f.year, f.month, f.day));
    };
    TCalendarForm* month = FCalendarForm;
    weather->OnRefreshFinished = [month] { month->LastHintDay = -1; };
    FCalendarForm->SetCompanions(FAppointmentForm, FTaskForm, FWeatherForm);
    weather->SetDisplayEnabled(Settings().GeneralSetting().DisplayWeather());
}

namespace {

// A window that has never been placed stands under the one before it, as "Arrange windows" would put it.
void PlaceUnder(TCustomDeskForm* window, const QWidget* above) {
    // Only a window without a saved position moves: it goes to the left edge of the window above,
    // one pixel below that window's bottom. E.g. above at (10, 20) with height 300 puts it at (10,
    // 321).
    if (!window->HasStoredPlacement() && above) window->move(above->x(), above->y() + above->height() + 1);
}

}  // namespace

TDeskWindow* TQtStartup::CreateAppointmentForm() {
    FAppointmentForm = new TAppointmentForm(*FContext);
    PlaceUnder(FAppointmentForm, FCalendarForm);
    TAppointmentForm* list = FAppointmentForm;
    // The appointment list follows the month window: each selected date is pushed to it, and it
    // reads the month window's selected date on demand.
    FCalendarForm->OnDateSelected = [list](quillet::DateValue day) { list->DateSelected(day); };
    TCalendarForm* month = FCalendarForm;
    list->SelectedDay = [month] { return month->SelectedDate; };
    // FTaskForm is still null here until CreateTaskForm has run.
    FCalendarForm->SetCompanions(FAppointmentForm, FTaskForm, FWeatherForm);
    return FAppointmentForm;
}

TDeskWindow* TQtStartup::CreateTaskForm() {
    FTaskForm = new TTaskForm(*FContext);
    // The task window stacks under the appointment list if that exists, else under the month
    // window. The cast gives both branches of ?: the same type.
    PlaceUnder(FTaskForm, FAppointmentForm ? static_cast<QWidget*>(FAppointmentForm) : FCalendarForm);
    // The weather window then moves under the task window, so windows without saved places form
    // one column: month, appointments, tasks, weather.
    if (FWeatherForm) PlaceUnder(FWeatherForm, FTaskForm);
    FCalendarForm->SetCompanions(FAppointmentForm, FTaskForm, FWeatherForm);
    return FTaskForm;
}

void TQtStartup::OpenPreferences() {
    // The dialog works on the file: what the windows changed in memory goes there first.
    FCalendarForm->SaveSettings();
    TPreferenceServices services;
    TCalendarForm* month = FCalendarForm;
    services.Apply = [app = FApp.get()] { app->ApplySettings(); };
    if (FContext->OpenSkinEditor) {
        TDeskContext* context = FContext.get();
        // EditSkin is set only when the context has a skin editor. The month window's component
        // name is passed along with the skin.
        services.EditSkin = [context, month](const std::string& skin) { context->OpenSkinEditor(month->ComponentName(), skin); };
    }
    const std::string folder = FDataFolder;
    // The location dialog takes the active modal widget, the preferences dialog, as its parent. On
    // cancel or with no city selected the lambda returns false and leaves chosen unchanged.
    services.ChangeLocation = [folder](const std::string& city, const std::string& server, TWeatherLocation& chosen) {
        TLocationForm dialog(folder, QApplication::activeModalWidget());
        dialog.SetCityName(city);
        if (dialog.exec() != QDialog::Accepted || !dialog.Selected()) return false;
        chosen = LocationSettings(*dialog.Selected(), server);
        return true;
    };
    TQuilletManager* manager = &FApp->Manager();
    services.HasPersonalGoogleCalendar = [manager] { return HasPersonalGoogleCalendar(*manager); };
    services.AddGoogleCalendar = [this](std::string& user, std::string& password) {
        TCalendarDialogContext dialogs = CalendarDialogContext(&FCalendarForm->Manager(), FDataFolder);
        // user and password are passed by reference, so the wizard can fill them in for the
        // preferences dialog.
        return OpenAccountWizard(dialogs, user, password, QApplication::activeModalWidget());
    };
    services.ReadAccount = &TGUITools::ReadAccount;
    services.WriteAccount = &TGUITools::WriteAccount;
    services.PasswordPlaceNote = &TGUITools::AccountPlaceNote;
    services.SetRunAtStartup = &TGUITools::SetRunAtStartup;
    // The services hold raw pointers to the app, the context and the month window; exec blocks
    // here, so all of them outlive the dialog.
    TPreferenceForm dialog(FDataFolder, std::move(services));
    dialog.exec();
}

void TQtStartup::OpenHelp() {
    // The namespace qualifier is needed, because inside this member the unqualified name would
    // find TQtStartup::OpenHelp itself.
    orvelle::OpenHelp(TGUITools::InstalledDataFolder(), [](const std::string& message) {
        // The path is there to be copied into a browser.
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), ToQString(message), QMessageBox::Ok);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    });
}

void TQtStartup::OpenAbout() {
    TAboutForm dialog(TGUITools::FileVersion(), TGUITools::InstalledDataFolder());
    dialog.exec();
}

// Window managers answer "show desktop" by hiding every window, the desktop windows included.
void TQtStartup::ShowDesktop() {}

// Blocks until the application quits. Because main turns quit-on-last-window-closed off, closing
// every window does not end the loop.
int TQtStartup::RunMessageLoop() { return QApplication::exec(); }

void TQtStartup::DestroyWindows() {
    // The app drops its month-window pointer first, so nothing can reach the window through it
    // after the delete.
    if (FApp) FApp->SetMonthWindow(nullptr);
    if (FCalendarForm) {
        // Callbacks and companion pointers are cleared before the windows they refer to are
        // deleted.
        FCalendarForm->OnDateSelected = nullptr;
        FCalendarForm->WeatherSummary = nullptr;
        FCalendarForm->SetCompanions(nullptr, nullptr, nullptr);
    }
    delete FWeatherForm;
    // Each pointer is nulled after its delete. A second call, such as the destructor's after an
    // explicit call, then deletes nothing twice.
    FWeatherForm = nullptr;
    delete FTaskForm;
    FTaskForm = nullptr;
    delete FAppointmentForm;
    FAppointmentForm = nullptr;
    delete FCalendarForm;
    FCalendarForm = nullptr;
    // The app goes last, after every window that was made with its manager.
    FApp.reset();
}

}  // namespace orvelle
