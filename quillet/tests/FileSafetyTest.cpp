// A calendar file is replaced as one step and keeps what the user made of it: a symbolic link
// stays a link, the permission bits stay, and a save a crash cut short leaves no clutter behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "quillet/Log.h"
#include "quillet/iCalendar.h"

namespace fs = std::filesystem;
using namespace quillet::test;

namespace {

unsigned Mode(const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; }

const char* kCal = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:One\r\n"
                   "DTSTART:20270301T090000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

}  // namespace

TEST(FileSafety, ASaveKeepsTheLinkAndTheModeAndAnInterruptedSaveIsCleanedAtTheNextRead) {
    TempDir dir;
    const fs::path real = fs::path(dir.Path()) / "store" / "work.ics";
    const fs::path link = fs::path(dir.Path()) / "work.ics";
    fs::create_directories(real.parent_path());
    WriteFile(real.string(), kCal);
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("store/work.ics", link);

    auto cal = quillet::iCalendar::Create();
    cal->LoadFromFile(link.string());
    cal->Events().Item(1)->Summary()->SetValue("Two");
    cal->SaveToFile(link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(0600u, Mode(real));
    EXPECT_NE(std::string::npos, ReadFile(real.string()).find("SUMMARY:Two"));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));  // link, store
    EXPECT_EQ(1, std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()));

    // A crash between the write and the rename left a temporary file; an old one goes when the
    // calendar is read again, a fresh one (a save under way elsewhere) stays.
    const fs::path stale = real.parent_path() / ".work.ics.tmp-Ab12Cd";
    const fs::path fresh = real.parent_path() / ".work.ics.tmp-Ef34Gh";
    WriteFile(stale.string(), "BEGIN:VCALENDAR\r\n");
    WriteFile(fresh.string(), "BEGIN:VCALENDAR\r\n");
    const utimbuf hourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
    ASSERT_EQ(0, utime(stale.c_str(), &hourAgo));
    cal->LoadFromFile(link.string());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ("Two", cal->Events().Item(1)->Summary()->Value());
}

TEST(FileSafety, TheLogIsTheUsersAlone) {
    TempDir dir;
    const char* before = std::getenv("ORVELLE_DATA_DIR");
    const std::string saved = before ? before : "";
    setenv("ORVELLE_DATA_DIR", dir.Path().c_str(), 1);
    quillet::WriteLog("first");
    const fs::path log = fs::path(dir.Path()) / "quilletlog.txt";
    EXPECT_EQ(0600u, Mode(log));
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    quillet::WriteLog("second");
    EXPECT_EQ(0600u, Mode(log));
    EXPECT_NE(std::string::npos, ReadFile(log.string()).find("second"));
    if (before) setenv("ORVELLE_DATA_DIR", saved.c_str(), 1);
    else unsetenv("ORVELLE_DATA_DIR");
}
