#include "orvelle/qt/QtCalendarLoader.h"

#include "orvelle/qt/Guarded.h"

#include <QMetaObject>
#include <QThread>

namespace orvelle {

TQtCalendarLoader::TQtCalendarLoader() {
    // Calendars are read side by side, at least two at once, so that a small calendar is not kept
    // waiting behind a large one.
    FPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 1));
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
