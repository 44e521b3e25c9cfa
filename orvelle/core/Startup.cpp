#include "orvelle/core/Startup.h"

#include "orvelle/core/Application.h"
#include "orvelle/core/GUITool.h"
#include "orvelle/core/Provision.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/callist.h"

#include <exception>

namespace orvelle {

void RefreshAll() {
    for (TDeskWindow* w : DeskWindows())
        if (w) w->RefreshWindow();
}

void SetErrorBoxHook(std::function<void(const std::string&)> hook) {
    TApplication::Get().ErrorBox = std::move(hook);
}

void HandleApplicationError(const std::string& message) {
    TApplication* app = TApplication::Current();
    if (!app) return;
    if (TGUITools* tools = app->Tools()) {
        tools->LogFmt("Exception:%s", message.c_str());
        tools->SaveLog();
    }
    if (app->ErrorBox) app->ErrorBox(message);
}

TStartupSequence::TStartupSequence() = default;
TStartupSequence::~TStartupSequence() { Finish(); }

void TStartupSequence::InstallErrorHandler() {
    SetErrorBoxHook([this](const std::string& message) { ShowErrorBox(message); });
}

int TStartupSequence::QueryOsGeneration() { return TGUITools::OsGeneration(); }

void TStartupSequence::ShowDesktop() {
    if (TGUITools* tools = GUITools()) tools->ShowDesktop();
}

void TStartupSequence::Finish() {
    // The windows go first: they may still read the settings and the calendar list.
    if (FApp && FApp->Tools()) DestroyWindows();
    FCalendarForm = nullptr;
    FApp.reset();
    FLock.Release();
    FLiteLock.Release();
}

int TStartupSequence::Run() {
    InitialiseApplication();
    FLiteLock.Acquire("OrvelleLite");  // only marks that a copy runs; its result does not matter
    // Without a usable runtime folder nothing can tell whether another copy runs; starting is
    // better than refusing to.
    if (FLock.Acquire(kInstanceName) == platform::TInstanceLock::Result::HeldElsewhere) {
        FLiteLock.Release();
        return 0;
    }
    FApp = std::make_unique<TApplication>();
    InstallErrorHandler();
    if (QueryOsGeneration() <= 4) {
        ShowPlatformError(kPlatformErrorText, kPlatformErrorCaption);
        Finish();
        return 1;
    }

    TGUITools& tools = FApp->StartTools();
    tools.TrimLibraryLog();
    tools.LogFmt("Application start:version is %s", TGUITools::FileVersion().c_str());

    int exitCode = 0;
    try {
        TProvisionResult provided =
            ProvisionInstallation(TGUITools::InstalledDataFolder(), tools.DataFolder());
        for (const auto& name : provided.Copied) tools.Log("Installed default copied: " + name);
        for (const auto& failure : provided.Failed) tools.Log("Installed default not copied: " + failure);

        LoadSettings();
        SetApplicationTitle(kApplicationTitle);

        FCalendarForm = CreateCalendarForm();
        if (!FCalendarForm) {
            Finish();
            return 1;
        }
        FCalendarForm->SetCaption(FCalendarForm->Caption() + "- running");
        TDeskWindow* appointments = CreateAppointmentForm();
        TDeskWindow* tasks = CreateTaskForm();
        for (TDeskWindow* w : {FCalendarForm, tasks, appointments})
            if (w) DeskWindows().push_back(w);

        FCalendarForm->ShowWindow();
        if (appointments && Settings().GeneralSetting().DisplayAppointment()) appointments->ShowWindow();
        if (tasks && Settings().GeneralSetting().DisplayTask()) tasks->ShowWindow();
        if (Settings().AppearenceSetting().Desktop()) ShowDesktop();
    } catch (const std::exception& e) {
        HandleApplicationError(e.what());
        // Without settings or a month window there is nothing to run; otherwise the windows that
        // exist carry on, as they would after any other error.
        if (!SettingsDocument().Active() || !FCalendarForm) {
            Finish();
            return 1;
        }
    }

    exitCode = RunMessageLoop();
    tools.SaveLog();
    Finish();
    return exitCode;
}

}  // namespace orvelle
