// The lock of one calendar file: every spelling of the file shares it, other files do not, and a
// writer waits for it instead of being refused at once.
#include "platform/FileLock.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace testenv;
namespace fs = std::filesystem;
using platform::TFileLock;

TEST(PlatformFileLock, EverySpellingOfTheFileSharesOneLock) {
    FakeHome home;
    const std::string file = home.Dir / "Work.ics";
    WriteFile(file, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    fs::create_directories(home.Dir / "sub");
    fs::create_symlink(file, home.Dir / "link.ics");
    WriteFile(home.Dir / "Other.ics", "");
    TFileLock held;
    ASSERT_TRUE(held.Acquire(file, 0));
    EXPECT_FALSE(held.Unavailable());
    const struct {
        std::string Path;
        bool Shared;
    } cases[] = {{file, true},
                 {home.Dir / "link.ics", true},
                 {home.Dir / "sub/../Work.ics", true},
                 {home.Dir / "Other.ics", false},
                 {home.Dir / "not there yet.ics", false}};
    for (const auto& c : cases) {
        TFileLock other;
        EXPECT_EQ(!c.Shared, other.Acquire(c.Path, 0)) << c.Path;
    }
    // The lock lives in the runtime folder, never beside the user's file.
    for (const auto& f : fs::directory_iterator(home.Dir.Path()))
        EXPECT_EQ(std::string::npos, f.path().filename().string().find("lock")) << f.path();
}

TEST(PlatformFileLock, AWriterWaitsForTheHolderAndGivesUpAfterItsTime) {
    FakeHome home;
    const std::string file = home.Dir / "Work.ics";
    TFileLock held;
    ASSERT_TRUE(held.Acquire(file, 0));
    EXPECT_FALSE(TFileLock().Acquire(file, 100));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        held.Release();
    });
    TFileLock waiting;
    EXPECT_TRUE(waiting.Acquire(file, 10000));
    release.join();
    EXPECT_TRUE(waiting.Held());
}
