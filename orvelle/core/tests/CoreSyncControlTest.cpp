// Starting synchronisation runs and handling their reports, with a host that records what the
// window system would have been asked to do.
#include "CoreTestSupport.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/SyncControl.h"
#include "orvelle/core/SyncFlags.h"

#include <algorithm>
#include <climits>
#include <fstream>

using namespace orvelle;
using testenv::ReadFile;
using testenv::WriteFile;

namespace {

std::string CalText(const std::string& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + summary +
           "\r\nDTSTART:20241210T090000Z\r\nDTEND:20241210T100000Z\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

struct Host : ISyncHost {
    struct Balloon {
        std::string Title, Text;
        bool Error = false;
        int Ms = 0;
        bool Cancel = false;
    };
    bool StartRunner(const std::string& program, const std::string& argument, const std::string& input,
                     std::string& error) override {
        Program = program;
        Argument = argument;
        Input = input;
        ++Starts;
        SyncingWhenStarted = Syncing();
        if (FailStart) error = "no such file";
        return !FailStart;
    }
    void ShowStatusWindow() override { ++WindowsShown, WindowOpen = true; }
    void CloseStatusWindow() override { WindowOpen = false; }
    void ShowBalloon(const std::string& title, const std::string& text, bool errorIcon, int ms, bool cancel) override {
        Balloons.push_back({title, text, errorIcon, ms, cancel});
    }
    void SetTrayHint(const std::string& hint) override { Hints.push_back(hint); }

    std::string Program, Argument, Input;
    int Starts = 0, WindowsShown = 0;
    bool WindowOpen = false, FailStart = false, SyncingWhenStarted = false;
    std::vector<Balloon> Balloons;
    std::vector<std::string> Hints;
};

}  // namespace

class SyncControlTest : public coretest::CoreUser {
protected:
    void SetUp() override {
        CoreUser::SetUp();
        Tools();
        List = Doc.append_child("CalList");
    }
    std::string AddCal(const std::string& name, const std::string& type, bool active = true, bool writeFile = true) {
        const std::string path = Home.Dir / (name + ".ics");
        if (writeFile) WriteFile(path, CalText(name));
        auto c = List.append_child("Cal");
        c.append_attribute("Name") = name.c_str();
        c.append_attribute("LocalPath") = path.c_str();
        c.append_attribute("IsActive") = active ? "True" : "False";
        c.append_attribute("CalendarType") = type.c_str();
        c.append_attribute("GoogleName") = type.find("Google") != std::string::npos ? "id" : "";
        return path;
    }
    TSyncControl& Control() {
        if (!M) {
            M = std::make_unique<TQuilletManager>([] { return quillet::FieldsToValue({2024, 12, 9, 14, 5, 7}); });
            ListNode = TXMLCalListType(List);
            M->SetCalendarList(&ListNode, [] {});
            M->SetMessageBox(&Box);
            M->SetSortFile(Home.Dir / "calendar.ini");
            M->LoadAll();
            C = std::make_unique<TSyncControl>(H, *M, [] { return std::string("12/09/2024 14:05:07"); });
            C->SetHandle(62914561);
            C->SetRunnerPath("/opt/orvelle/pellmor");
            C->RunnerLockHeld = [this] { return RunnerHeld; };
        }
        return *C;
    }
    std::vector<std::string> Log() const { return GUITools()->LogLines(); }
    bool Logged(const std::string& part) const {
        for (const auto& l : Log())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void Start() {
        Control().SyncRequested();
        ASSERT_TRUE(C->Running());
    }

    struct Boxes : IMessageBox {
        void ShowError(const std::string&) override {}
    } Box;
    pugi::xml_document Doc;
    pugi::xml_node List;
    TXMLCalListType ListNode{pugi::xml_node()};
    Host H;
    std::unique_ptr<TQuilletManager> M;
    std::unique_ptr<TSyncControl> C;
    bool RunnerHeld = false;  // whether a runner holds its lock
};

TEST_F(SyncControlTest, ARunStartsWithTheWindowShownAndThePasswordOnStandardInput) {
    AddCal("Local", "Local");
    AddCal("Work", "GooglePrivate");
    ASSERT_TRUE(Tools().WriteAccount("me@example.com", "pass word"));
    Control().SyncRequested();
    EXPECT_TRUE(Logged("Begin to sync"));
    EXPECT_EQ(1, H.Starts);
    EXPECT_EQ("/opt/orvelle/pellmor", H.Program);
    // The argument keeps its shape with an empty password part; the password travels on stdin.
    EXPECT_EQ("62914561vedovide*", H.Argument);
    EXPECT_EQ("pass word", H.Input);
    EXPECT_EQ("me@example.com", AccountUser());
    EXPECT_TRUE(H.WindowOpen);
    EXPECT_TRUE(H.SyncingWhenStarted);
    EXPECT_TRUE(Syncing());

    // A tick or a menu click while the run goes on starts nothing new.
    Control().SyncRequested();
    EXPECT_EQ(1, H.Starts);
    EXPECT_EQ(1, H.WindowsShown);
}

TEST_F(SyncControlTest, SkipRules) {
    // Nothing Google in the list: only the log line.
    AddCal("Local", "Local");
    AddCal("Other", "");
    Control().SyncRequested();
    EXPECT_EQ(0, H.Starts);
    EXPECT_EQ(0, H.WindowsShown);
    EXPECT_TRUE(Logged("Begin to sync"));
    EXPECT_FALSE(Syncing());
}

TEST_F(SyncControlTest, PublicCalendarsStartWithoutAPasswordPrivateOnesNeedOne) {
    // A hidden public calendar counts, and it needs no password.
    AddCal("Feasts", "GooglePublic", false);
    Control().StartSync();
    EXPECT_EQ(1, H.Starts);
    EXPECT_EQ("", H.Input);
    Control().ReportArrived("False");

    // Add a private calendar: without a password held or stored nothing starts and nobody is told.
    AddCal("Work", "GooglePrivate");
    M->LoadAll();
    Control().StartSync();
    EXPECT_EQ(1, H.Starts);
    EXPECT_FALSE(H.WindowOpen);
    EXPECT_TRUE(H.Balloons.empty());
    // A password held from the wizard is used without looking at the stored account.
    AccountPassword() = "held";
    Control().StartSync();
    EXPECT_EQ(2, H.Starts);
    EXPECT_EQ("held", H.Input);
}

TEST_F(SyncControlTest, InternetCalendarsAreSyncedWithoutAPasswordAndStayReadOnly) {
    AddCal("Local", "Local");
    // Listed but not fetched yet: a stand-in until the runner's first download.
    const std::string feed = AddCal("Holidays", "Internet", true, false);
    Start();
    EXPECT_EQ(1, H.Starts);
    EXPECT_EQ("", H.Input);
    EXPECT_TRUE(M->Calendar(1)->IsReadOnly());

    WriteFile(feed, CalText("Bank holiday"));
    C->ReportArrived("True\r\nHolidays(local) is updated.");
    ASSERT_EQ(2, M->EventCount());
    EXPECT_TRUE(M->Calendar(1)->IsReadOnly());
    // Also when the list does not say so.
    List.last_child().append_attribute("IsReadOnly") = "False";
    M->LoadAll();
    EXPECT_TRUE(M->Calendar(1)->IsReadOnly());
    EXPECT_FALSE(M->Calendar(0)->IsReadOnly());
}

TEST_F(SyncControlTest, AnOpenEditorHoldsTheRunBackUntilTheNextTick) {
    AddCal("Feasts", "GooglePublic");
    SetEditorOpen(true);
    Control().SyncRequested();
    EXPECT_EQ(0, H.Starts);
    SetEditorOpen(false);
    Control().SyncRequested();
    EXPECT_EQ(1, H.Starts);
}

TEST_F(SyncControlTest, ARunnerThatCannotStartEndsTheRunAtOnce) {
    AddCal("Feasts", "GooglePublic");
    H.FailStart = true;
    Control().SyncRequested();
    EXPECT_EQ(1, H.Starts);
    EXPECT_FALSE(H.WindowOpen);
    EXPECT_FALSE(Syncing());
    EXPECT_FALSE(C->Running());
    EXPECT_TRUE(Logged("Exec sync failed.Open sync exe failed."));
    EXPECT_TRUE(Logged("no such file"));
    H.FailStart = false;
    Control().SyncRequested();
    EXPECT_EQ(2, H.Starts);
}

TEST_F(SyncControlTest, EveryRowOfTheReportTable) {
    AddCal("Feasts", "GooglePublic");
    const std::string at = "Sync completed at 12/09/2024 14:05:07";
    struct Case {
        std::string report;
        std::string title, text;  // a balloon, or none when title is empty
        bool error;
        std::string hint;  // a tray hint, or none
    };
    const Case cases[] = {
        {"", "Sync completed", "No changes are found", false, ""},
        {"True\r\nA(local) is updated.\r\nB synced successfully.", "Sync completed",
         "A(local) is updated.\r\nB synced successfully.\r\n", false, ""},
        {"TRUE", "Sync completed", "", false, ""},
        {"true, but an error\nx", "Sync completed", "x\r\n", false, ""},
        {"False", "", "", false, at + " , no changes are found."},
        {"False\rUp is uploaded successfully.\nGone sync error:not found;\r\n", "", "", false,
         at + " Up is uploaded successfully.\r\nGone sync error:not found;\r\n"},
        // A failed run is never taken for success, whatever words its description holds.
        {"execError:cannot read true.xml", "Error", "", true, ""},
        {"EXECERROR:false alarm", "Error", "", true, ""},
        {"Error\r\nsomething", "Error", "something\r\n", true, ""},
        {"Nothing to see", "", "", false, ""},
        // Only the bytes before a NUL count; UTF-8 arrives as it was sent.
        {std::string("True\r\nKalender für Zoë(local) is updated.\0junk", 44), "Sync completed",
         "Kalender für Zoë(local) is updated.\r\n", false, ""},
    };
    for (const Case& c : cases) {
        Start();
        H.Balloons.clear();
        H.Hints.clear();
        Control().ReportArrived(c.report);
        SCOPED_TRACE(c.report);
        EXPECT_FALSE(H.WindowOpen);
        EXPECT_FALSE(Syncing());
        EXPECT_FALSE(C->Running());
        if (c.title.empty()) {
            EXPECT_TRUE(H.Balloons.empty());
        } else {
            ASSERT_EQ(1u, H.Balloons.size());
            EXPECT_EQ(c.title, H.Balloons[0].Title);
            EXPECT_EQ(c.text, H.Balloons[0].Text);
            EXPECT_EQ(c.error, H.Balloons[0].Error);
            EXPECT_EQ(5000, H.Balloons[0].Ms);
            EXPECT_EQ(c.error, H.Balloons[0].Cancel);  // only the error balloon replaces one on screen
        }
        if (c.hint.empty()) EXPECT_TRUE(H.Hints.empty());
        else EXPECT_EQ(std::vector<std::string>{c.hint}, H.Hints);
    }
    EXPECT_TRUE(Logged("execError:cannot read true.xml"));
    EXPECT_TRUE(Logged("Sync finished:False\r\nUp is uploaded successfully.\r\nGone sync error:not found;\r\n"));

    // A report with no run under way is handled all the same.
    H.Balloons.clear();
    Control().ReportArrived("True\r\nX(local) is updated.");
    EXPECT_EQ(1u, H.Balloons.size());
}

TEST_F(SyncControlTest, ARunnerThatDiesOrNeverConnectsEndsTheRun) {
    AddCal("Feasts", "GooglePublic");
    // Killed after it connected: the connection ends without a report.
    Start();
    C->RunnerConnected();
    C->ConnectTimedOut();  // connected in time: the time-out changes nothing
    EXPECT_TRUE(C->Running());
    C->RunnerLost();
    EXPECT_FALSE(C->Running());
    EXPECT_FALSE(H.WindowOpen);
    EXPECT_FALSE(Syncing());
    ASSERT_EQ(1u, H.Balloons.size());
    EXPECT_EQ("Error", H.Balloons[0].Title);
    EXPECT_TRUE(Logged("Sync failed: the sync runner ended without a report"));

    // Never connected at all.
    Start();
    C->ConnectTimedOut();
    EXPECT_FALSE(C->Running());
    EXPECT_FALSE(Syncing());
    EXPECT_TRUE(Logged("Sync failed: the sync runner did not connect within 30 seconds"));

    // Later runs start as usual; a connection ending after the run is over changes nothing.
    Start();
    C->ReportArrived("False");
    const auto balloons = H.Balloons.size();
    C->RunnerLost();
    C->ConnectTimedOut();
    EXPECT_EQ(balloons, H.Balloons.size());
    Start();
    EXPECT_EQ(4, H.Starts);
}

TEST_F(SyncControlTest, AReportReloadsEveryGoogleCalendarFileAndNothingIsSavedOverThemMeanwhile) {
    const std::string local = AddCal("Local", "Local");
    const std::string work = AddCal("Work", "GooglePrivate");
    // Listed but not downloaded yet: no file, still a Google calendar to sync.
    const std::string fresh = AddCal("Fresh", "GooglePublic", true, false);
    AccountPassword() = "pw";
    Start();

    // While the run goes on, no save reaches a Google calendar's file; a local one is not held back.
    EXPECT_THROW(M->SaveCalendar(M->Calendar(1)), std::runtime_error);
    EXPECT_NO_THROW(M->SaveCalendar(M->Calendar(0)));

    // The runner rewrote one file and created another; the watchers saw neither.
    WriteFile(work, CalText("From the service"));
    WriteFile(fresh, CalText("Downloaded"));
    WriteFile(local, CalText("Changed elsewhere"));
    C->ReportArrived("True\r\nWork(local) is updated.\r\nFresh(local) is updated.");
    std::vector<std::string> seen;
    for (int i = 0; i < M->EventCount(); ++i) seen.push_back(M->EventAt(i)->Summary()->Value());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::string>{"Downloaded", "From the service", "Local"}), seen);
    EXPECT_NO_THROW(M->SaveCalendar(M->Calendar(1)));
}

// Saves wait for the runner's lock, not for its report or a time-out: a runner that reported (or
// never connected) but still writes keeps the Google files read-only until it lets go.
TEST_F(SyncControlTest, SavesWaitForTheRunnersLockNotForItsReport) {
    const std::string work = AddCal("Work", "GooglePublic");
    const std::string before = ReadFile(work);
    auto trySave = [&] {
        M->Calendar(0)->Events().Item(1)->Summary()->SetValue("Edited here");
        try {
            M->SaveCalendar(M->Calendar(0));
            return true;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(kSyncingMessage), e.what());
            return false;
        }
    };
    const struct {
        const char* Name;
        void (*End)(TSyncControl&);
    } ends[] = {{"report", [](TSyncControl& c) { c.ReportArrived("False"); }},
                {"never connected", [](TSyncControl& c) { c.ConnectTimedOut(); }},
                {"connection lost", [](TSyncControl& c) { c.RunnerConnected(), c.RunnerLost(); }}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.Name);
        Start();
        RunnerHeld = true;
        end.End(*C);
        EXPECT_FALSE(C->Running());
        EXPECT_TRUE(Syncing());
        EXPECT_TRUE(C->WaitingForRunner());
        EXPECT_FALSE(trySave());
        EXPECT_EQ(before, ReadFile(work));
        C->PollRunner();  // still held
        EXPECT_TRUE(Syncing());
        RunnerHeld = false;
        C->PollRunner();
        EXPECT_FALSE(Syncing());
        EXPECT_TRUE(trySave());
        EXPECT_NE(std::string::npos, ReadFile(work).find("SUMMARY:Edited here"));
        WriteFile(work, before);
        M->ReloadCalendars({0});
    }
    // A runner of an earlier Orvelle, found at the first poll, holds the files too.
    RunnerHeld = true;
    C->PollRunner();
    EXPECT_TRUE(Syncing());
    EXPECT_FALSE(trySave());
    RunnerHeld = false;
    C->PollRunner();
    EXPECT_FALSE(Syncing());
}

TEST(SyncControlText, TimerIntervalAndReportLines) {
    EXPECT_EQ(600000, TSyncControl::TimerIntervalMs(10));
    EXPECT_EQ(0, TSyncControl::TimerIntervalMs(0));
    EXPECT_EQ(0, TSyncControl::TimerIntervalMs(-5));
    EXPECT_EQ(INT_MAX, TSyncControl::TimerIntervalMs(1000000));  // not a negative, wrapped interval
    EXPECT_EQ((std::vector<std::string>{"a", "", "b", "c"}), SplitReportLines("a\r\n\rb\nc\r\n"));
    EXPECT_TRUE(SplitReportLines("").empty());
    EXPECT_EQ("0vedovide*", TSyncControl::CommandLine(0));
}

// The preferences' Google page asks for a Google calendar that may be written to: public and
// read-only ones do not count, nor do local ones.
TEST_F(SyncControlTest, APersonalGoogleCalendarIsOneThatMayBeWritten) {
    AddCal("Feasts", "GooglePublic");
    AddCal("Home", "Local");
    AddCal("Shared", "GooglePrivate");
    List.last_child().append_attribute("IsReadOnly") = "True";
    Control();
    EXPECT_FALSE(HasPersonalGoogleCalendar(*M));
    AddCal("Work", "GooglePrivate");
    M->LoadAll();
    EXPECT_TRUE(HasPersonalGoogleCalendar(*M));
}
