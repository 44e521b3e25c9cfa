#include "orvelle/qt/QtCalendarLoader.h"

#include "orvelle/qt/Guarded.h"

#include <QMetaObject>
#include <QThread>

namespace orvelle {

TQtCalendarLoader::TQtCalendarLoader() {
    // Several calendars are read side by side, leaving the user-interface thread a core of its own
    // where there is one to spare.
    FPool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

TQtCalendarLoader::~TQtCalendarLoader() {
    FPool.clear();
    FPool.waitForDone();
}

void TQtCalendarLoader::Run(std::function<void()> work, std::function<void()> done) {
    FPool.start([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        // Delivered through this object: once it is gone, nothing is delivered.
        QMetaObject::invokeMethod(this, [done = std::move(done)] { RunGuarded(done); }, Qt::QueuedConnection);
    });
}

}  // namespace orvelle
