#include "orvelle/dialogs/CalWizardTask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <thread>

namespace orvelle {

void TCalWizardTask::Start(QObject* receiver, std::function<void()> work, std::function<void(std::exception_ptr)> done,
                           std::shared_ptr<bool> abandoned) {
    QPointer<QObject> guard(receiver);
    // Detached: a service call cannot be interrupted, so a cancelled one finishes unheard.
    std::thread([guard, work = std::move(work), done = std::move(done), abandoned]() mutable {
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
    }).detach();
}

}  // namespace orvelle
