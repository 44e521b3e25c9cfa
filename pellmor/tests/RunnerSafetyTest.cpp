// The runner loses nothing when it is killed part-way or when the file is saved while it waits
// for the service: both sides are compared item by item, keyed by UID, with their counts.
#include "platform/FileLock.h"
#include "quillet/iCalendar.h"
#include "RunnerFixture.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <thread>

#ifdef PELLMOR_HAVE_STANDIN
#include "tools/gservice/testing/StandIn.h"

using namespace testenv;

namespace {

// UID → "title start..end"; a UID held twice shows as "2×" in front of its line.
using Items = std::map<std::string, std::string>;

class RunnerSafety : public RunnerFixture {
protected:
    // A fresh calendar at the service, alone in the list, with its file not yet made.
    void NewCalendar(const std::string& title) {
        calendarId = service.AddCalendar("alice@example.com", title);
        file = home.Dir / (title + ".ics");
        WriteFile(home.Dir / "callist.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CalList>\r\n  <Cal Name=\"" + title +
                      "\" LocalPath=\"" + file + "\" GoogleName=\"" + gservice::StandIn::Encode(calendarId) +
                      "\" IsActive=\"True\" Account=\"alice@example.com\" CalendarType=\"GooglePrivate\">"
                      "<CalendarColor>255</CalendarColor></Cal>\r\n</CalList>\r\n");
    }

    // The runner as Orvelle starts it (no window to report to), stopped at `stage` when given.
    pid_t Start(const std::string& stage = {}) {
        int in[2];
        if (pipe(in) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            close(in[1]);
            if (!stage.empty()) setenv("PELLMOR_PAUSE_AT", stage.c_str(), 1);
            execl(PELLMOR_BINARY, PELLMOR_BINARY, "0vedovide*", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        (void)!write(in[1], "secret", 6);
        close(in[1]);
        return pid;
    }
    void RunToTheEnd(pid_t pid) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    void Run() { RunToTheEnd(Start()); }
    std::string Paused(const std::string& stage) const { return home.Dir / ("pellmor-paused-" + stage); }

    std::string AddRemote(const std::string& title, int day) {
        const std::string d = "2027-03-0" + std::to_string(day);
        return service.AddEvent(calendarId, "<title>" + title + "</title><gd:when startTime='" + d +
                                                "T09:00:00.000Z' endTime='" + d + "T10:00:00.000Z'/>");
    }
    void EditRemote(const std::string& id, const std::string& title, int day) {
        const std::string d = "2027-03-0" + std::to_string(day);
        service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", id}},
                      "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'><title>" +
                          title + "</title><gd:when startTime='" + d + "T09:00:00.000Z' endTime='" + d +
                          "T10:00:00.000Z'/></entry>");
    }
    // Edits the file as Orvelle's manager saves it: under the file's lock.
    void SaveLocal(const std::function<void(quillet::iCalendar&)>& edit) {
        auto cal = quillet::iCalendar::Create();
        cal->LoadFromFile(file);
        edit(*cal);
        platform::TFileLock lock;
        ASSERT_TRUE(lock.Acquire(file, 10000));
        cal->SaveToFile(file);
    }
    static void AddEvent(quillet::iCalendar& cal, const std::string& uid, const std::string& title, int day) {
        const std::string d = "2027030" + std::to_string(day);
        cal.Events().Add(quillet::Event::Parse("UID:" + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + d +
                                               "T090000Z\r\nDTEND:" + d + "T100000Z\r\nX-VOD-ISMODIFIED:1\r\n"));
    }
    static quillet::EventPtr Find(quillet::iCalendar& cal, const std::string& title) {
        for (const auto& e : cal.Events())
            if (e->Summary() && e->Summary()->Value() == title) return e;
        ADD_FAILURE() << "no event " << title;
        return quillet::Event::Create();
    }
    static void Rename(quillet::iCalendar& cal, const std::string& from, const std::string& to) {
        auto e = Find(cal, from);
        e->Summary()->SetValue(to);
        e->SetXPropValue("X-VOD-ISMODIFIED", "1");
    }

    static void Put(Items& items, const std::string& uid, const std::string& line) {
        auto [at, added] = items.emplace(uid, line);
        if (!added) at->second = "2× " + at->second;
    }
    Items ServiceItems() {
        pugi::xml_document doc;
        doc.load_string(service.Admin("GET", "/admin/state").c_str());
        Items out;
        for (pugi::xml_node c : doc.document_element().children("calendar"))
            if (calendarId == c.attribute("id").value())
                for (pugi::xml_node e : c.children("event"))
                    Put(out, std::string(e.attribute("id").value()) + "@google.com",
                        std::string(e.attribute("title").value()) + " " + e.attribute("start").value());
        return out;
    }
    Items FileItems() {
        auto cal = quillet::iCalendar::Create();
        cal->LoadFromFile(file);
        Items out;
        for (const auto& e : cal->Events()) {
            const quillet::DateFields f = quillet::SecondsToFields(quillet::ToSeconds(e->DTStart()->GetUTC()));
            char start[32];
            std::snprintf(start, sizeof start, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.year, f.month, f.day, f.hour,
                          f.minute, f.second);
            Put(out, e->UID()->Value(), e->Summary()->Value() + " " + start);
        }
        return out;
    }
    // Both sides hold exactly these titles, each under one UID that both sides share.
    void ExpectBoth(const std::vector<std::string>& titles) {
        const Items there = ServiceItems(), here = FileItems();
        EXPECT_EQ(there, here);
        std::vector<std::string> got;
        for (const auto& [uid, line] : there) got.push_back(line.substr(0, line.find(" 2027")));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(titles, got);
        EXPECT_EQ(std::string::npos, ReadFile(file).find("X-VOD-ISMODIFIED"));
    }

    std::string calendarId, file;
};

// Killed at each stage, then run again: every change of both sides arrives once, nothing is lost.
TEST_F(RunnerSafety, ARunKilledAtAnyStageIsCompletedByTheNextRun) {
    for (const char* stage : {"before-batch", "batch-answered", "after-batch", "write"}) {
        SCOPED_TRACE(stage);
        NewCalendar(std::string("Killed at ") + stage);
        const std::string b = AddRemote("B", 2);
        Run();
        SaveLocal([](quillet::iCalendar& cal) {
            AddEvent(cal, "a-1", "A", 1);
            AddEvent(cal, "c-1", "C", 3);
        });
        Run();
        ExpectBoth({"A", "B", "C"});

        SaveLocal([](quillet::iCalendar& cal) {
            Rename(cal, "A", "A edited");
            cal.Events().RemoveEvent(Find(cal, "C"));
            AddEvent(cal, "d-1", "D", 4);
        });
        EditRemote(b, "B edited", 2);
        AddRemote("E", 5);

        const pid_t runner = Start(stage);
        bool paused = false;
        for (int i = 0; i < 1000 && !paused; ++i) {
            paused = Exists(Paused(stage));
            if (!paused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(paused);
        // Stopped in its write, the runner holds the file: a save waits for it.
        EXPECT_EQ(std::string(stage) != "write", platform::TFileLock().Acquire(file, 0));
        kill(runner, SIGKILL);
        int status = 0;
        waitpid(runner, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::filesystem::remove(Paused(stage));
        EXPECT_TRUE(platform::TFileLock().Acquire(file, 0));  // a killed holder frees it

        Run();
        ExpectBoth({"A edited", "B edited", "D", "E"});
        const Items settled = ServiceItems();
        Run();  // and a further run finds nothing left to do
        EXPECT_EQ(settled, ServiceItems());
        EXPECT_EQ(settled, FileItems());
    }
}

// A save made while the runner waits for the service's answer to its batch is merged into the
// runner's write, never overwritten; the next run sends it.
TEST_F(RunnerSafety, ASaveDuringTheNetworkPartSurvivesTheRun) {
    NewCalendar("Saved meanwhile");
    const std::string b = AddRemote("B", 2);
    Run();
    SaveLocal([](quillet::iCalendar& cal) {
        AddEvent(cal, "a-1", "A", 1);
        AddEvent(cal, "c-1", "C", 3);
    });
    Run();
    SaveLocal([](quillet::iCalendar& cal) { AddEvent(cal, "d-1", "D", 4); });
    EditRemote(b, "B edited", 2);
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds/"}, {"stall", "2000"}, {"times", "1"}});
    service.ClearRequests();

    const pid_t runner = Start();
    bool sent = false;
    for (int i = 0; i < 500 && !sent; ++i) {
        for (const auto& r : service.Requests()) sent = sent || (r.Method == "POST" && r.Target.find("batch") != std::string::npos);
        if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(sent);
    SaveLocal([](quillet::iCalendar& cal) {
        Rename(cal, "A", "A saved meanwhile");
        cal.Events().RemoveEvent(Find(cal, "C"));
        AddEvent(cal, "f-1", "F", 6);
    });
    RunToTheEnd(runner);

    // The run's own work (D sent, B fetched) and the save are both in the file.
    std::vector<std::string> titles;
    for (const auto& [uid, line] : FileItems()) titles.push_back(line.substr(0, line.find(" 2027")));
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ((std::vector<std::string>{"A saved meanwhile", "B edited", "D", "F"}), titles);
    EXPECT_NE(std::string::npos, ReadFile(home.Dir / "quilletlog.txt").find("changed during the sync"));

    Run();
    ExpectBoth({"A saved meanwhile", "B edited", "D", "F"});
}

}  // namespace

#endif
