#include "orvelle/dialogs/CalWizardTask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <thread>
#include <vector>

namespace orvelle {

namespace {

// A service call cannot be interrupted, so a cancelled one runs on unheard; the program waits for
// such calls when it ends instead of tearing down what they still use.
std::mutex& CallsMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::thread>& Calls() {
    static std::vector<std::thread> calls;
    return calls;
}
void JoinCalls() {
    std::vector<std::thread> calls;
    {
        std::lock_guard<std::mutex> lock(CallsMutex());
        calls.swap(Calls());
    }
    for (std::thread& t : calls)
        if (t.joinable()) t.join();
}

}  // namespace

void TCalWizardTask::Start(QObject* receiver, std::function<void()> work, std::function<void(std::exception_ptr)> done,
                           std::shared_ptr<bool> abandoned) {
    QPointer<QObject> guard(receiver);
    std::lock_guard<std::mutex> lock(CallsMutex());
    static const bool joinedAtExit = (qAddPostRoutine(JoinCalls), true);
    (void)joinedAtExit;
    Calls().emplace_back([guard, work = std::move(work), done = std::move(done), abandoned]() mutable {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [guard, done = std::move(done), abandoned, error] {
                if (!guard || (abandoned && *abandoned)) return;
                done(error);
            },
            Qt::QueuedConnection);
    });
}

std::string TCalWizardTask::ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace orvelle
