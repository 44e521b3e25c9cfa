// The runner as Orvelle starts it: the real executable, a real callist.xml, the stand-in of the
// service, and the report read from the report channel.
#include "platform/InstanceLock.h"
#include "quillet/iCalendar.h"
#include "platform/ReportChannel.h"
#include "RunnerFixture.h"
#include "TestEnv.h"
#include "testsupport/SyncItems.h"

#include <gtest/gtest.h>
#include "testsupport/LocalWebServer.h"

#include <algorithm>
#include <pugixml.hpp>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#ifdef PELLMOR_HAVE_STANDIN
#include "tools/gservice/testing/StandIn.h"

using namespace testenv;
using platform::TReportConnection;

namespace {

// One handle shared by the window's listener and every runner's argument; the runner reports to
// it, and the log names it as "Hwnd:4711" when a send fails.
constexpr std::uint64_t kHandle = 4711;

// What one or more runners sent to the window while they ran.
class TWindow {
public:
    // Listening starts in the constructor, so a runner started after a TWindow exists always finds
    // the channel; a failure aborts the test by exception.
    TWindow() {
        if (!FListener.Listen(kHandle)) throw std::runtime_error("cannot listen");
    }
    // Serves the channel until every runner has ended and every connection is gone.
    void ServeUntilEnded(std::vector<pid_t> runners, int limitMs = 60000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < until) {
            // Each round serves the channel for up to 20 ms before checking the runners, so
            // reports keep flowing while processes end.
            Pump(20);
            for (auto it = runners.begin(); it != runners.end();) {
                int status = 0;
                // WNOHANG returns the pid only once that runner has ended, which also reaps it; a
                // runner still working stays in the list.
                if (waitpid(*it, &status, WNOHANG) == *it) it = runners.erase(it);
                else ++it;
            }
            if (runners.empty()) {
                // One more pump after the last runner ended collects a report or a close that
                // arrived just before the exit.
                Pump(50);
                return;
            }
        }
        // At the deadline the remaining runners are killed so the test cannot hang, and the
        // failure is recorded.
        for (pid_t p : runners) kill(p, SIGKILL);
        ADD_FAILURE() << "a runner did not end";
    }
    void Pump(int waitMs) {
        // The listener is polled together with every open connection; poll's result is not checked
        // because the accept and read steps below find out for themselves what is ready.
        std::vector<pollfd> fds{{FListener.Fd(), POLLIN, 0}};
        for (auto& c : FOpen) fds.push_back({c->Fd(), POLLIN, 0});
        poll(fds.data(), fds.size(), waitMs);
        // Accepts every pending connection, not just one, until AcceptOne returns nothing.
        while (auto c = FListener.AcceptOne()) {
            ++Connections;
            FOpen.push_back(std::move(c));
        }
        for (auto it = FOpen.begin(); it != FOpen.end();) {
            TReportConnection& c = **it;
            // Reading whether a report was already held before Read lets a connection add its
            // report exactly once, however many later pumps read it again.
            const bool had = c.HasReport();
            const TReportConnection::State s = c.Read();
            if (s == TReportConnection::State::Report && !had) Reports.push_back(c.Text());
            // A connection that reaches Closed is counted in Lost; Run expects this to stay at 0.
            if (s == TReportConnection::State::Closed) ++Lost;
            // Connections no longer open are dropped, so later polls only wait on live ones.
            it = c.Open() ? std::next(it) : FOpen.erase(it);
        }
    }
    void Close() { FListener.Close(); }

    // Reports in the order their connections completed them, which need not be the order the
    // runners were started.
    std::vector<std::string> Reports;
    // Counts accepted connections; tests poll it to know a runner has reached the window.
    int Connections = 0;
    int Lost = 0;  // connections that ended without a report

private:
    platform::TReportListener FListener;
    std::vector<std::unique_ptr<TReportConnection>> FOpen;
};

// Starts the runner binary with args after argv[0] and feeds input on its standard input; returns
// the child's pid, or -1 if the pipe cannot be made.
pid_t StartRunner(const std::vector<std::string>& args, const std::string& input) {
    int in[2];
    if (pipe(in) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // Inside the child the pipe's read end becomes standard input, and both original ends are
        // closed so the child holds no extra copy of the write end.
        dup2(in[0], STDIN_FILENO);
        close(in[0]);
        close(in[1]);
        std::vector<char*> argv{const_cast<char*>(PELLMOR_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PELLMOR_BINARY, argv.data());
        // Reached only if execv fails; 127 ends the child without running the parent's test code
        // or atexit handlers.
        _exit(127);
    }
    // Closing the write end right after writing gives the runner end-of-file after the password;
    // an empty input gives end-of-file at once.
    close(in[0]);
    (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    return pid;
}

// With no password this yields "4711vedovide*", which makes the runner read the password from
// standard input; with "secret" it yields "4711vedovidesecret*", the form with the password inside
// the argument.
std::string Argument(const std::string& password = {}) { return std::to_string(kHandle) + "vedovide" + password + "*"; }

}  // namespace

class PellmorRun : public RunnerFixture {
protected:
    // Adds Bob alongside the Alice account with password "secret" that RunnerFixture::SetUp
    // creates, so tests can mix two owners.
    void SetUp() override {
        RunnerFixture::SetUp();
        service.AddAccount("bob@example.com", "bobpw");
    }

    struct Entry {
        std::string Name, Type, Id, Account;
    };
    std::string File(const std::string& name) const { return home.Dir / (name + ".ics"); }
    // Values are inserted as they stand, so names, ids and accounts must not contain quotes or XML
    // special characters.
    void WriteList(const std::vector<Entry>& entries) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CalList>\r\n";
        for (const Entry& e : entries)
            xml += "  <Cal Name=\"" + e.Name + "\" LocalPath=\"" + File(e.Name) + "\" GoogleName=\"" + e.Id +
                   "\" IsActive=\"True\" Account=\"" + e.Account + "\" CalendarType=\"" + e.Type +
                   "\"><CalendarColor>255</CalendarColor></Cal>\r\n";
        // The whole list is rewritten, so each call replaces the previous entries; the second run
        // of the first test drops Gone, Plain and Odd this way.
        WriteFile(home.Dir / "callist.xml", xml + "</CalList>\r\n");
    }
    std::string Calendar(const std::string& owner, const std::string& title, bool isPublic = false) {
        return gservice::StandIn::Encode(service.AddCalendar(owner, title, isPublic));
    }
    void AddEvent(const std::string& encodedId, const std::string& title) {
        std::string id = encodedId;
        for (std::size_t at; (at = id.find("%40")) != std::string::npos;) id.replace(at, 3, "@");
        // Every remote event runs 2027-03-01 09:00 to 10:00 UTC, which is the `remote` suffix the
        // tests compare against.
        service.AddEvent(id, "<title>" + title + "</title><gd:when startTime='2027-03-01T09:00:00.000Z' "
                                                 "endTime='2027-03-01T10:00:00.000Z'/>");
    }
    // An event made here, still to be sent.
    void AddLocal(const std::string& name, const std::string& title) {
        // The file must already exist, so AddLocal only works after a run has downloaded the
        // calendar.
        std::string text = ReadFile(File(name));
        const std::size_t end = text.rfind("END:VCALENDAR");
        // ASSERT inside a void helper only returns from the helper; the calling test continues and
        // fails later.
        ASSERT_NE(std::string::npos, end);
        // The event goes before the last END:VCALENDAR, with UID title plus "-uid" and the
        // X-VOD-ISMODIFIED mark that makes the runner treat it as a local change to send.
        text.insert(end, "BEGIN:VEVENT\r\nUID:" + title + "-uid\r\nSUMMARY:" + title +
                             "\r\nDTSTART:20270310T090000Z\r\nDTEND:20270310T100000Z\r\nX-VOD-ISMODIFIED:1\r\nEND:VEVENT\r\n");
        WriteFile(File(name), text);
    }
    // One run, as Orvelle makes it: the password on standard input.
    std::vector<std::string> Run(const std::string& password = "secret") {
        // A fresh window per run means its reports belong to this run only.
        TWindow window;
        window.ServeUntilEnded({StartRunner({Argument()}, password)});
        // Every connection must have delivered a report before it closed.
        EXPECT_EQ(0, window.Lost);
        return window.Reports;
    }
    std::string Log() const { return ReadFile(home.Dir / "quilletlog.txt"); }
    // A calendar's events at the service, one line each (testsupport/SyncItems.h), sorted.
    std::vector<std::string> ServiceEvents(const std::string& encodedId, testenv::WithUid uid = testenv::WithUid::No) {
        std::string id = encodedId;
        for (std::size_t at; (at = id.find("%40")) != std::string::npos;) id.replace(at, 3, "@");
        return testenv::StandInItems(service.Admin("GET", "/admin/state"), id, uid);
    }
    // The same of a local file.
    std::vector<std::string> FileEvents(const std::string& name, testenv::WithUid uid = testenv::WithUid::No) {
        return testenv::FileItems(File(name), uid);
    }
    // The file and the calendar at the service both hold exactly `want`, and the same UIDs.
    void ExpectBoth(const std::string& encodedId, const std::string& name, const std::vector<std::string>& want) {
        EXPECT_EQ(want, ServiceEvents(encodedId)) << "at the service";
        EXPECT_EQ(want, FileEvents(name)) << "in the file";
        // The third check compares with UIDs, so both sides must hold the same events under the
        // same identifiers, not just equal titles.
        EXPECT_EQ(ServiceEvents(encodedId, testenv::WithUid::Yes), FileEvents(name, testenv::WithUid::Yes));
    }

};

TEST_F(PellmorRun, ReportsEveryCombinationOfChangesInListOrder) {
    const std::string both = Calendar("alice@example.com", "Both"), down = Calendar("alice@example.com", "Down");
    const std::string up = Calendar("alice@example.com", "Up"), quiet = Calendar("alice@example.com", "Quiet");
    AddEvent(both, "Remote both");
    AddEvent(down, "Remote down");
    // Plain has type Local and Odd has the type "Google"; the report and the file checks below
    // expect no line and no file for either.
    WriteList({{"Both", "GooglePrivate", both, "alice@example.com"},
               {"Down", "GooglePrivate", down, "alice@example.com"},
               {"Up", "GooglePrivate", up, "alice@example.com"},
               {"Quiet", "GooglePrivate", quiet, "alice@example.com"},
               {"Gone", "GooglePrivate", "nosuchcalendar", "alice@example.com"},
               {"Plain", "Local", "", ""},
               {"Odd", "Google", quiet, "alice@example.com"}});

    // First run: every file is downloaded; the missing calendar fails on its own line.
    auto reports = Run();
    ASSERT_EQ(1u, reports.size());
    // Only the text up to "error:" is compared because the error's own wording follows; the lines
    // come in the list's order.
    EXPECT_EQ("True\r\nBoth(local) is updated.\r\nDown(local) is updated.\r\nUp(local) is updated.\r\n"
              "Quiet(local) is updated.\r\nGone sync error:",
              reports[0].substr(0, reports[0].rfind("error:") + 6));
    // The error line ends with ';', which the report format puts after each error text.
    EXPECT_EQ(';', reports[0].back());
    EXPECT_NE(std::string::npos, ReadFile(File("Both")).find("SUMMARY:Remote both"));
    EXPECT_FALSE(Exists(File("Plain")));
    EXPECT_FALSE(Exists(File("Odd")));

    // Changes on both sides, here only, there only, and none.
    service.Admin("POST", "/admin/clock", {{"advance", "60"}});
    AddEvent(both, "Remote both 2");
    AddLocal("Both", "Local both");
    AddEvent(down, "Remote down 2");
    AddLocal("Up", "Local up");
    WriteList({{"Both", "GooglePrivate", both, "alice@example.com"},
               {"Down", "GooglePrivate", down, "alice@example.com"},
               {"Up", "GooglePrivate", up, "alice@example.com"},
               {"Quiet", "GooglePrivate", quiet, "alice@example.com"}});
    reports = Run();
    ASSERT_EQ(1u, reports.size());
    // Both changed sides give "synced", remote-only gives "(local) is updated", local-only gives
    // "uploaded"; Quiet, unchanged, has no line.
    EXPECT_EQ("True\r\nBoth synced successfully.\r\nDown(local) is updated.\r\nUp is uploaded successfully.", reports[0]);
    // Both sides hold the same, once each.
    const std::string remote = " | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                      local = " | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |";
    // Lines are sorted: after "Remote both", '2' sorts before '|', so "Remote both 2" comes before
    // "Remote both".
    ExpectBoth(both, "Both", {"Local both" + local, "Remote both 2" + remote, "Remote both" + remote});
    ExpectBoth(down, "Down", {"Remote down 2" + remote, "Remote down" + remote});
    ExpectBoth(up, "Up", {"Local up" + local});
    // A successful upload clears the modified mark from the file.
    EXPECT_EQ(std::string::npos, ReadFile(File("Up")).find("X-VOD-ISMODIFIED"));

    // Uploads only: "False" with its lines; then nothing at all: "False" alone.
    service.Admin("POST", "/admin/clock", {{"advance", "60"}});
    AddLocal("Quiet", "Local quiet");
    reports = Run();
    ASSERT_EQ(1u, reports.size());
    // Uploads alone bring no new data, so the first line is "False" even though a line follows.
    EXPECT_EQ("False\r\nQuiet is uploaded successfully.", reports[0]);
    service.Admin("POST", "/admin/clock", {{"advance", "60"}});
    reports = Run();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("False", reports[0]);

    // A file cut in the middle of an event: nothing goes at the service, the report says why.
    const std::string text = ReadFile(File("Down"));
    // Cuts the file just before the event "Remote down 2" and ends it with a broken DTSTART,
    // leaving an event without its end.
    WriteFile(File("Down"), text.substr(0, text.find("SUMMARY:Remote down 2")) + "DTSTART:x\r\n");
    service.Admin("POST", "/admin/clock", {{"advance", "60"}});
    reports = Run();
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("\r\nDown needs attention: the file did not read cleanly")) << reports[0];
    // The service still holds both events and the file matches it again after the run.
    ExpectBoth(down, "Down", {"Remote down 2" + remote, "Remote down" + remote});
}

TEST_F(PellmorRun, SeveralPrivateCalendarsUseTheLastAccountAndPublicOnesNone) {
    const std::string work = Calendar("bob@example.com", "Work");
    const std::string home1 = Calendar("alice@example.com", "Home"), home2 = Calendar("alice@example.com", "Club");
    const std::string pub = Calendar("bob@example.com", "Feasts", true);
    AddEvent(pub, "Feast");
    AddEvent(home2, "Meeting");
    WriteList({{"Work", "GooglePrivate", work, "bob@example.com"},
               {"Feasts", "GooglePublic", pub, ""},
               {"Home", "GooglePrivate", home1, "alice@example.com"},
               {"Club", "GooglePrivate", home2, "alice@example.com"}});
    // Clearing the log first means only this run's requests are checked below.
    service.ClearRequests();
    const auto reports = Run("secret");
    ASSERT_EQ(1u, reports.size());
    // Alice's password serves Bob's entry too: the last private entry's account is used for all.
    EXPECT_NE(std::string::npos, reports[0].find("Work sync error:"));
    EXPECT_NE(std::string::npos, reports[0].find("Feasts(local) is updated."));
    EXPECT_NE(std::string::npos, reports[0].find("Home(local) is updated."));
    EXPECT_NE(std::string::npos, reports[0].find("Club(local) is updated."));
    EXPECT_NE(std::string::npos, ReadFile(File("Club")).find("SUMMARY:Meeting"));
    EXPECT_NE(std::string::npos, ReadFile(File("Feasts")).find("SUMMARY:Feast"));
    for (const auto& r : service.Requests()) {
        if (r.Target.find("ClientLogin") != std::string::npos) {
            // The sign-in body carries Alice's address in encoded form.
            EXPECT_NE(std::string::npos, r.Body.find("alice%40example.com")) << r.Body;
        }
        if (r.Target.find(pub) != std::string::npos) {
            // Requests for the public calendar carry no Authorization header.
            EXPECT_FALSE(r.HasHeader("Authorization")) << r.Target;
        }
    }
}

TEST_F(PellmorRun, PublicCalendarsNeedNoPasswordAndThePasswordIsNeverOnTheCommandLine) {
    const std::string pub = Calendar("bob@example.com", "Feasts", true);
    AddEvent(pub, "Feast");
    WriteList({{"Feasts", "GooglePublic", pub, ""}});
    service.ClearRequests();
    // An empty standard input: the public calendar still works.
    auto reports = Run("");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("True\r\nFeasts(local) is updated.", reports[0]);
    for (const auto& r : service.Requests()) EXPECT_FALSE(r.HasHeader("Authorization")) << r.Target;

    // A private calendar: the password read from standard input signs in; a wrong one fails that
    // calendar only.
    const std::string mine = Calendar("alice@example.com", "Mine");
    AddEvent(mine, "Dentist");
    WriteList({{"Mine", "GooglePrivate", mine, "alice@example.com"}});
    reports = Run("wrong");
    ASSERT_EQ(1u, reports.size());
    // find returning 0 means the report starts with this text.
    EXPECT_EQ(0u, reports[0].find("False\r\nMine sync error:"));
    reports = Run("secret");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("True\r\nMine(local) is updated.", reports[0]);
    // The old form, with the password inside the argument, still works.
    std::filesystem::remove(File("Mine"));
    TWindow window;
    // Here the password is inside the argument and standard input is empty.
    window.ServeUntilEnded({StartRunner({Argument("secret")}, "")});
    ASSERT_EQ(1u, window.Reports.size());
    EXPECT_EQ("True\r\nMine(local) is updated.", window.Reports[0]);
}

// Internet calendars go in the same run and the same report, in the list's order; the address,
// which may carry a private token, stays out of the log.
TEST_F(PellmorRun, InternetCalendarsAreFetchedInTheSameRun) {
    LocalWebServer server;
    httplib::Server& web = server.Server();
    web.Get("/feed.ics", [](const httplib::Request& req, httplib::Response& res) {
        // When the client sends back the ETag it got, the feed answers 304, so a second run gets
        // no new data from it.
        if (req.get_header_value("If-None-Match") == "\"7\"") {
            res.status = 304;
            return;
        }
        res.set_header("ETag", "\"7\"");
        res.set_content("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:h1\r\nSUMMARY:Bank holiday\r\n"
                        "DTSTART;VALUE=DATE:20270503\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                        "text/calendar");
    });
    web.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        // An HTML page in place of a calendar, which the runner must refuse.
        res.set_content("<html><body>Sign in</body></html>", "text/html");
    });
    const std::string base = server.Url("");

    const std::string pub = Calendar("bob@example.com", "Feasts", true);
    AddEvent(pub, "Feast");
    // An existing file for Broken, checked below to stay byte for byte after the failed fetch.
    WriteFile(File("Broken"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    auto entry = [&](const std::string& name, const std::string& type, const std::string& attribute) {
        return "  <Cal Name=\"" + name + "\" LocalPath=\"" + File(name) + "\" IsActive=\"True\" IsReadOnly=\"True\" " +
               attribute + " CalendarType=\"" + type + "\"><CalendarColor>255</CalendarColor></Cal>\r\n";
    };
    WriteFile(home.Dir / "callist.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CalList>\r\n" +
                  entry("Holidays", "Internet", "Link=\"" + base + "/feed.ics?token=s3cr3t\"") +
                  entry("Feasts", "GooglePublic", "GoogleName=\"" + pub + "\"") +
                  entry("Broken", "Internet", "Link=\"" + base + "/page\"") + "</CalList>\r\n");

    auto reports = Run("");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("True\r\nHolidays(local) is updated.\r\nFeasts(local) is updated.\r\n"
              "Broken sync error:the server sent a web page, not a calendar;",
              reports[0]);
    EXPECT_NE(std::string::npos, ReadFile(File("Holidays")).find("SUMMARY:Bank holiday"));
    EXPECT_EQ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", ReadFile(File("Broken")));

    // Nothing new anywhere: the copy is kept and only the failure is reported.
    reports = Run("");
    ASSERT_EQ(1u, reports.size());
    // Holidays got 304 and Feasts is unchanged, so only the failure is reported.
    EXPECT_EQ("False\r\nBroken sync error:the server sent a web page, not a calendar;", reports[0]);
    EXPECT_NE(std::string::npos, ReadFile(File("Holidays")).find("SUMMARY:Bank holiday"));
    EXPECT_EQ(std::string::npos, Log().find("s3cr3t"));
}

TEST_F(PellmorRun, ARunThatCannotBeMadeReportsExecError) {
    // No list at all.
    auto reports = Run();
    ASSERT_EQ(1u, reports.size());
    // A prefix check, since the message goes on after the path; the same text must also be in the
    // log.
    EXPECT_EQ(0u, reports[0].find("execError:cannot read " + (home.Dir / "callist.xml")));
    EXPECT_NE(std::string::npos, Log().find(reports[0]));

    // An entry without its type; a private entry without its account.
    WriteFile(home.Dir / "callist.xml", "<CalList><Cal Name=\"x\"/></CalList>");
    reports = Run();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("execError:a calendar entry of the list has no CalendarType", reports[0]);
    WriteFile(home.Dir / "callist.xml",
              "<CalList><Cal Name=\"x\" CalendarType=\"GooglePrivate\" GoogleName=\"a\" LocalPath=\"/tmp/x\"/></CalList>");
    reports = Run();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("execError:a calendar entry of the list has no Account", reports[0]);

    // A command line without a second part still reaches the window; one without the access code
    // or with no number names no window: nothing arrives, the log says why.
    TWindow window;
    // Four runners at once share one window: only the one whose handle could be read reports, the
    // others are found only in the log.
    window.ServeUntilEnded({StartRunner({std::to_string(kHandle) + "vedovide"}, ""),
                            StartRunner({std::to_string(kHandle) + "secret*"}, ""),
                            StartRunner({"abcvedovide*"}, ""), StartRunner({}, "")});
    ASSERT_EQ(1u, window.Reports.size());
    EXPECT_EQ("execError:invalid command line: no password part", window.Reports[0]);
    EXPECT_NE(std::string::npos, Log().find("execError:invalid command line: no access code"));
    EXPECT_NE(std::string::npos, Log().find("execError:invalid command line: the window handle is not a number"));
    EXPECT_NE(std::string::npos, Log().find("execError:invalid command line: one argument expected"));
}

TEST_F(PellmorRun, OneRunAtATimeAndAClosedWindowDoesNotStopTheRun) {
    const std::string mine = Calendar("alice@example.com", "Mine");
    AddEvent(mine, "Dentist");
    WriteList({{"Mine", "GooglePrivate", mine, "alice@example.com"}});
    // The first runner is held up at the service; a second one started meanwhile gives up at once.
    service.AddFault({{"path", "/accounts/ClientLogin"}, {"stall", "1500"}, {"times", "1"}});
    {
        TWindow window;
        const pid_t first = StartRunner({Argument()}, "secret");
        // Waits up to 2 s until the first runner has connected to the window.
        for (int i = 0; i < 200 && window.Connections < 1; ++i) window.Pump(10);
        // Keeps trying while a fresh lock can still take the name, at most 50 tries of 10 ms, so
        // the second runner starts only once the first holds it.
        for (int i = 0; i < 50 && platform::TInstanceLock().Acquire("pellmor") == platform::TInstanceLock::Result::Acquired; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const pid_t second = StartRunner({Argument()}, "secret");
        window.ServeUntilEnded({first, second});
        ASSERT_EQ(2u, window.Reports.size());
        // The refused runner gives up at once, so its report arrives before the stalled one.
        EXPECT_EQ("execError:another synchronisation is running", window.Reports[0]);
        EXPECT_EQ("True\r\nMine(local) is updated.", window.Reports[1]);
    }
    const std::vector<std::string> dentist{"Dentist | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"};
    ExpectBoth(mine, "Mine", dentist);

    // The window goes while the runner works: the file is still written, the failed send logged.
    std::filesystem::remove(File("Mine"));
    service.AddFault({{"path", "/accounts/ClientLogin"}, {"stall", "1000"}, {"times", "1"}});
    // Held by pointer so the window can be destroyed while the runner is still busy.
    auto gone = std::make_unique<TWindow>();
    const pid_t runner = StartRunner({Argument()}, "secret");
    for (int i = 0; i < 200 && gone->Connections < 1; ++i) gone->Pump(10);
    // Destroying the window closes its listener and connections before the runner sends.
    gone.reset();
    int status = 0;
    waitpid(runner, &status, 0);
    // The runner must end normally even though its send failed.
    EXPECT_TRUE(WIFEXITED(status));
    ExpectBoth(mine, "Mine", dentist);
    // The log records the full message it could not send, and the handle.
    EXPECT_NE(std::string::npos, Log().find("SendMsg Error:Msg:True\r\nMine(local) is updated. Hwnd:4711 ErrDesc:"));
}

#endif
