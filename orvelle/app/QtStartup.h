#pragma once
// The start-up sequence with its Qt parts: the error box, the application title, the desktop
// windows and the event loop.
#include "orvelle/core/Startup.h"
#include "orvelle/desk/DeskForm.h"

#include <memory>

namespace orvelle {

class TAppointmentForm;
class TCalendarForm;
class TDesktopApp;
class TTaskForm;
class TWeatherForm;
class TQtSoundPlayer;

class TQtStartup : public TStartupSequence {
public:
    TQtStartup();
    ~TQtStartup() override;

protected:
    void InstallErrorHandler() override;
    void ShowErrorBox(const std::string& message) override;
    void ShowPlatformError(const std::string& text, const std::string& caption) override;
    int QueryOsGeneration() override;
    void SetApplicationTitle(const std::string& title) override;
    TDeskWindow* CreateCalendarForm() override;
    TDeskWindow* CreateAppointmentForm() override;
    TDeskWindow* CreateTaskForm() override;
    void ShowDesktop() override;
    int RunMessageLoop() override;
    void DestroyWindows() override;

private:
    void CreateWeatherForm();
    // "Setting...", "&Help" and "&About..." of the desktop windows.
    void OpenPreferences();
    void OpenHelp();
    // "Edit skin..." of every window and of the preferences dialog.
    void OpenSkinEditor(const std::string& windowName, const std::string& skinName);
    void OpenAbout();

    std::unique_ptr<TDeskContext> FContext;
    std::string FDataFolder;
    std::unique_ptr<TQtSoundPlayer> FSound;
    std::unique_ptr<TDesktopApp> FApp;  // made with the month window, gone after every window
    TCalendarForm* FCalendarForm = nullptr;
    TAppointmentForm* FAppointmentForm = nullptr;
    TTaskForm* FTaskForm = nullptr;
    TWeatherForm* FWeatherForm = nullptr;
};

// Shows an error box now when no event loop runs yet (start-up), else as soon as the current
// handler has returned, so that no box opens inside a paint.
void ShowErrorSoon(const std::string& message);

}  // namespace orvelle
