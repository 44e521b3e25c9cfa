#pragma once
#include "orvelle/core/GUITool.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/callist.h"
#include "orvelle/core/orvelle_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {

class TDeskWindow;

// Everything the running program holds once: its service object, the Google account of this run,
// the desktop windows, the settings and calendar-list documents, the error box and the two flags
// that couple synchronisation with the editors. The free functions of the core (GUITools(),
// Settings(), CalendarList(), DeskWindows(), Syncing(), ...) reach the current one.
//
// Constructing one makes it current; destroying it makes the one before it current again (none,
// in the program), and everything it held is gone with it. A test makes its own and so never has
// to undo what an earlier test left behind.
class ORVELLE_CORE_EXPORT TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The current application, or null.
    static TApplication* Current();
    // The current application; throws std::logic_error when there is none.
    static TApplication& Get();

    // The service object, once the start-up has made it (it writes app.log and creates the data
    // folder, so it is made only when the program is sure to run); null before.
    TGUITools* Tools() const { return FTools.get(); }
    TGUITools& StartTools(TGUITools::TClock clock = {});

    // The Google account of this run: filled by the wizard or from the stored account, never
    // written to a file by themselves.
    std::string AccountUser;
    std::string AccountPassword;
    // The desktop windows in refresh order: month, to-do, event list. Referred to, never owned.
    std::vector<TDeskWindow*> DeskWindows;
    TSettingsDocument SettingsDocument;
    TCalendarListDocument CalendarListDocument;
    // Shows an error nobody else caught; empty until the start-up installs one.
    std::function<void(const std::string& message)> ErrorBox;
    // A synchronisation run has been started and its report has not arrived yet.
    bool Syncing = false;
    // An event or to-do editor is open.
    bool EditorOpen = false;

private:
    std::unique_ptr<TGUITools> FTools;
    TApplication* FPrevious;
};

}  // namespace orvelle
