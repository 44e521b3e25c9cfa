/*
 * Keeps a chain of current applications through one file-level pointer: each constructor saves the
 * one that was current and takes its place, and the destructor hands the place back only while it
 * is still current. The free accessors read fields of the current application; GUITools, Syncing
 * and EditorOpen answer null or false when none runs, while the others go through Get and throw
 * std::logic_error.
 */
#include "orvelle/core/Application.h"

#include "orvelle/core/Startup.h"
#include "orvelle/core/SyncFlags.h"

#include <stdexcept>

namespace orvelle {

namespace {

TApplication* CurrentApplication = nullptr;

}  // namespace

TApplication::TApplication() : FPrevious(CurrentApplication) { CurrentApplication = this; }

TApplication::~TApplication() {
    // Applications end in the reverse order of their making; anything else would leave a
    // destroyed one current.
    if (CurrentApplication == this) CurrentApplication = FPrevious;
}

TApplication* TApplication::Current() { return CurrentApplication; }

TApplication& TApplication::Get() {
    if (!CurrentApplication) throw std::logic_error("No application is running");
    return *CurrentApplication;
}

// The tools are made on the first call only; a later call ignores its clock and returns the same
// object.
TGUITools& TApplication::StartTools(TGUITools::TClock clock) {
    if (!FTools) FTools = std::make_unique<TGUITools>(std::move(clock));
    return *FTools;
}

TGUITools* GUITools() {
    TApplication* app = TApplication::Current();
    return app ? app->Tools() : nullptr;
}

std::string& AccountUser() { return TApplication::Get().AccountUser; }
std::string& AccountPassword() { return TApplication::Get().AccountPassword; }

std::vector<TDeskWindow*>& DeskWindows() { return TApplication::Get().DeskWindows; }

TSettingsDocument& SettingsDocument() { return TApplication::Get().SettingsDocument; }
TCalendarListDocument& CalendarListDocument() { return TApplication::Get().CalendarListDocument; }

bool Syncing() {
    TApplication* app = TApplication::Current();
    return app && app->Syncing;
}
void SetSyncing(bool on) { TApplication::Get().Syncing = on; }

bool EditorOpen() {
    TApplication* app = TApplication::Current();
    return app && app->EditorOpen;
}
void SetEditorOpen(bool open) { TApplication::Get().EditorOpen = open; }

}  // namespace orvelle
