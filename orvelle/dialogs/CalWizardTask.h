#pragma once
// A long service call run off the user-interface thread, so the window keeps painting and Cancel
// keeps working. The call owns everything it touches; its outcome comes back on the user-interface
// thread, and not at all when the receiver is gone or the call was cancelled.
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "vantrel/Cancel.h"

namespace orvelle {

class TCalWizardTask {
public:
    // `done` gets null when `work` finished, else what it threw. Setting `cancel` ends the call's
    // service exchanges at once; `undo` then runs instead of `done` (on the worker thread, or on
    // the user-interface thread when the cancel came after the work), to remove what the call
    // left behind. The program's end cancels every call still running and waits for it.
    static void Start(QObject* receiver, std::function<void()> work, std::function<void(std::exception_ptr)> done,
                      vantrel::CancelFlag cancel = {}, std::function<void()> undo = {});
    // Cancels every call still running and waits for them; the program's end runs it.
    static void CancelAndWaitAll();
    // What a failed call threw, for the user.
    static std::string ErrorText(std::exception_ptr error);
};

}  // namespace orvelle
