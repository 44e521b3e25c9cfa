#pragma once
// A long service call run off the user-interface thread, so the window keeps painting and Cancel
// keeps working. The call owns everything it touches; its outcome comes back on the user-interface
// thread, and not at all when the receiver is gone or abandoned it.
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace orvelle {

class TCalWizardTask {
public:
    // `done` gets null when `work` finished, else what it threw.
    static void Start(QObject* receiver, std::function<void()> work, std::function<void(std::exception_ptr)> done,
                      std::shared_ptr<bool> abandoned = {});
    // What a failed call threw, for the user.
    static std::string ErrorText(std::exception_ptr error);
};

}  // namespace orvelle
