#pragma once
// The calendar manager's worker: files are read on a thread pool of its own, and what was read is
// handed back on the thread that made the loader (the user-interface thread), through its event loop.
#include "orvelle/core/QuilletManager.h"

#include <QObject>
#include <QThreadPool>

namespace orvelle {

class TQtCalendarLoader : public QObject, public ICalendarLoader {
    Q_OBJECT
public:
    TQtCalendarLoader();
    // Waits for the readings under way; what they read is dropped.
    ~TQtCalendarLoader() override;
    void Run(std::function<void()> work, std::function<void()> done) override;

private:
    QThreadPool FPool;
};

}  // namespace orvelle
