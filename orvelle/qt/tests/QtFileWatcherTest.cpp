#include "orvelle/qt/QtFileWatcher.h"

#include "TestEnv.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace orvelle;

namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until the condition holds or the time is up.
bool SpinUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// Calendars are saved by renaming a new file over the old one, which ends a plain watch on the
// old file; a second save must be seen too, and other files in the folder must not count.
TEST(QtFileWatcher, SeesEachAtomicReplaceOnceAndIgnoresOtherFiles) {
    App();
    testenv::TempDir dir;
    const std::string path = dir / "cal.ics";
    platform::WriteFileAtomic(path, "one");
    int changes = 0;
    TQtFileWatcherFactory factory;
    auto watcher = factory.Watch(path, [&] { ++changes; });

    platform::WriteFileAtomic(dir / "other.ics", "x");
    Spin(700);
    EXPECT_EQ(changes, 0);

    platform::WriteFileAtomic(path, "two, longer");
    EXPECT_TRUE(SpinUntil([&] { return changes == 1; }));
    platform::WriteFileAtomic(path, "three, longer still");
    EXPECT_TRUE(SpinUntil([&] { return changes == 2; }));
    Spin(500);
    EXPECT_EQ(changes, 2);

    watcher->Stop();
    platform::WriteFileAtomic(path, "four after stop");
    Spin(700);
    EXPECT_EQ(changes, 2);
}
