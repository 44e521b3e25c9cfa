// The manager's save and the sync runner's merge never write one calendar file at once: a save
// waits while the runner holds the file's lock and writes once it is free.
#include "FakeWatchers.h"
#include "TestEnv.h"
#include "orvelle/core/QuilletManager.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <pugixml.hpp>
#include <thread>

using namespace orvelle;

TEST(CoreSaveLock, ASaveWaitsForTheFilesLockAndThenWrites) {
    testenv::FakeHome home;
    const std::string path = home.Dir / "a.ics";
    testenv::WriteFile(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nEND:VCALENDAR\r\n");
    pugi::xml_document doc;
    pugi::xml_node cal = doc.append_child("CalList").append_child("Cal");
    cal.append_attribute("Name") = "A";
    cal.append_attribute("LocalPath") = path.c_str();
    cal.append_attribute("IsActive") = "True";
    TXMLCalListType list(doc.document_element());
    coretest::Watchers watch;
    TQuilletManager m;
    m.SetCalendarList(&list, [] {});
    m.SetFileWatcherFactory(&watch);
    m.LoadAll();
    m.NewEvent(m.Calendar(0))->Summary()->SetValue("Saved after the runner");

    platform::TFileLock runner;
    ASSERT_TRUE(runner.Acquire(path, 0));
    // The runner writes what it read before the save began; the save must come after it.
    const std::string runnerResult = testenv::ReadFile(path);
    std::thread merge([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        testenv::WriteFile(path, runnerResult);
        runner.Release();
    });
    EXPECT_NO_THROW(m.SaveCalendar(m.Calendar(0)));
    merge.join();
    EXPECT_FALSE(runner.Held());
    EXPECT_NE(std::string::npos, testenv::ReadFile(path).find("SUMMARY:Saved after the runner"));
}
