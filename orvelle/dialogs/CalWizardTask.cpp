/*
 * Runs each call's work on its own std::thread, which is listed with its cancel flag under one
 * mutex. The worker catches whatever the work throws. It then runs undo if the call was cancelled,
 * or else queues the completion to the application thread, which checks the cancel flag and the
 * receiver again.
 */
#include "orvelle/dialogs/CalWizardTask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <thread>
#include <vector>

namespace orvelle {

namespace {

struct TCall {
    std::thread Thread;
    vantrel::CancelFlag Cancel;
};

// The program waits for its calls when it ends instead of tearing down what they still use; it
// cancels them first, so the wait is short.
std::mutex& CallsMutex() {
    static std::mutex m;
    return m;
}
std::vector<TCall>& Calls() {
    static std::vector<TCall> calls;
    return calls;
}
}  // namespace

void TCalWizardTask::CancelAndWaitAll() {
    std::vector<TCall> calls;
    {
        std::lock_guard<std::mutex> lock(CallsMutex());
        // Swapping empties the shared list under the lock, so the joins below run without holding
        // it.
        calls.swap(Calls());
    }
    // All flags are set before any join, so the calls stop together.
    for (TCall& c : calls) c.Cancel->store(true);
    for (TCall& c : calls)
        if (c.Thread.joinable()) c.Thread.join();
}

void TCalWizardTask::Start(QObject* receiver, std::function<void()> work, std::function<void(std::exception_ptr)> done,
                           vantrel::CancelFlag cancel, std::function<void()> undo) {
    QPointer<QObject> guard(receiver);
    if (!cancel) cancel = vantrel::MakeCancelFlag();
    // Both lambdas hold copies of runUndo; the shared once_flag keeps undo to a single run.
    auto undoOnce = std::make_shared<std::once_flag>();
    auto runUndo = [undo = std::move(undo), undoOnce] {
        if (undo) std::call_once(*undoOnce, undo);
    };
    std::lock_guard<std::mutex> lock(CallsMutex());
    // A function-local static is initialised once, so the post routine is registered on the first
    // Start only.
    static const bool joinedAtExit = (qAddPostRoutine(&TCalWizardTask::CancelAndWaitAll), true);
    (void)joinedAtExit;
    auto& calls = Calls();
    calls.push_back({std::thread([guard, work = std::move(work), done = std::move(done), cancel, runUndo]() mutable {
                         std::exception_ptr error;
                         try {
                             vantrel::CancelScope scope(cancel);
                             work();
                         } catch (...) {
                             error = std::current_exception();
                         }
                         // Cancelled, whether the work returned or threw: undo runs here and done
                         // never does.
                         if (cancel->load()) {
                             runUndo();
                             return;
                         }
                         QCoreApplication* app = QCoreApplication::instance();
                         if (!app) return;
                         QMetaObject::invokeMethod(
                             app,
                             [guard, done = std::move(done), cancel, runUndo, error] {
                                 // A cancel set after posting still swaps done for undo.
                                 if (cancel->load()) return runUndo();
                                 // The QPointer is null once the receiver is destroyed; then
                                 // nothing runs.
                                 if (!guard) return;
                                 done(error);
                             },
                             Qt::QueuedConnection);
                     }),
                     cancel});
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
