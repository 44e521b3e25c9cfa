// Syncs that must lose nothing: each scenario ends with the whole state of both sides compared,
// item by item with counts, never by titles alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CalendarFixture.h"
#include "testsupport/TextEdits.h"

using testenv::ReplaceFirst;
using testenv::Slurp;

#ifdef VANTREL_HAVE_STANDIN

namespace {

std::vector<std::string> FilesIn(const std::string& folder, const std::string& part) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec))
        if (f.path().filename().string().find(part) != std::string::npos) out.push_back(f.path().string());
    return out;
}

}  // namespace

class SyncScenario : public CalendarFixture {
protected:
    void Run() {
        cal->Sync(file);
        ASSERT_EQ("", cal->SyncError());
    }
    void Three() {
        AddTimed("A", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
        AddTimed("B", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
        AddTimed("C", "2027-03-03T09:00:00.000Z", "2027-03-03T10:00:00.000Z");
        Run();
    }
    const std::vector<std::string> kThree{"A | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                                          "B | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z |  |  |",
                                          "C | 2027-03-03T09:00:00Z..2027-03-03T10:00:00Z |  |  |"};
};

// A file cut in the middle of an event loads with warnings: the events after the cut must not be
// deleted at the service, the file is kept as it was beside itself, and they come back.
TEST_F(SyncScenario, ADamagedFileDeletesNothingAndGetsItsEventsBack) {
    Three();
    const std::string text = FileText();
    const size_t cut = text.find("SUMMARY:B");
    ASSERT_NE(cut, std::string::npos);
    const std::string damaged = text.substr(0, cut) + "DTSTART:2027xx\r\n";
    WriteFile(damaged);
    cal->Sync(file);
    EXPECT_EQ("", cal->SyncError());
    EXPECT_NE("", cal->Attention());
    ExpectBoth(kThree);
    const auto copies = FilesIn(dataFolder, "alice.ics.before-sync-");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(damaged, Slurp(copies[0]));
}

// The same when a file lost many events without a warning (emptied by another program).
TEST_F(SyncScenario, AFileThatLostMostOfItsEventsDeletesNothing) {
    Three();
    EditLocal([&](quillet::iCalendar& doc) {
        doc.Events().RemoveEvent(LocalEvent(doc, "B"));
        doc.Events().RemoveEvent(LocalEvent(doc, "C"));
    });
    Run();
    EXPECT_NE(std::string::npos, cal->Attention().find("2 of the 3")) << cal->Attention();
    ExpectBoth(kThree);
    // One deletion is an ordinary one.
    EditLocal([&](quillet::iCalendar& doc) { doc.Events().RemoveEvent(LocalEvent(doc, "C")); });
    Run();
    EXPECT_EQ("", cal->Attention());
    ExpectBoth({kThree[0], kThree[1]});
}

// An occurrence edited here goes out as that instance of the series, and a series moved with its
// changed occurrence moves that occurrence's instance too: never a second standalone event.
TEST_F(SyncScenario, AnEditedOccurrenceAndAMovedSeriesStayOneSeries) {
    service.AddEvent(calendarId, "<title>Weekly</title><gd:recurrence>DTSTART:20270301T100000Z\r\n"
                                 "DTEND:20270301T110000Z\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n</gd:recurrence>");
    Run();
    const std::string uid = LocalEvent(*Local(), "Weekly")->UID()->Value();
    EditLocal([&](quillet::iCalendar& doc) {
        doc.Events().Add(quillet::Event::Parse("UID:" + uid + "\r\nSUMMARY:Moved\r\nRECURRENCE-ID:20270308T100000Z\r\n"
                                               "DTSTART:20270308T150000Z\r\nDTEND:20270308T160000Z\r\nX-VOD-ISMODIFIED:1\r\n"));
    });
    Run();
    ExpectBoth({"Moved | 2027-03-08T15:00:00Z..2027-03-08T16:00:00Z | 20270308T100000Z |  |",
                "Weekly | 2027-03-01T10:00:00Z..2027-03-01T11:00:00Z RRULE:FREQ=WEEKLY;COUNT=5 |  |  |"});

    // The series moves an hour later; its changed occurrence's RECURRENCE-ID moves with it.
    EditLocal([&](quillet::iCalendar& doc) {
        const std::string all = doc.ToString();
        std::string moved = ReplaceFirst(ReplaceFirst(all, "DTSTART:20270301T100000Z", "DTSTART:20270301T110000Z"),
                                    "DTEND:20270301T110000Z", "DTEND:20270301T120000Z");
        moved = ReplaceFirst(moved, "RECURRENCE-ID:20270308T100000Z", "RECURRENCE-ID:20270308T110000Z");
        doc.TryParse(moved);
        for (const auto& e : doc.Events()) e->SetXPropValue("X-VOD-ISMODIFIED", "1");
    });
    Run();
    ExpectBoth({"Moved | 2027-03-08T15:00:00Z..2027-03-08T16:00:00Z | 20270308T110000Z |  |",
                "Weekly | 2027-03-01T11:00:00Z..2027-03-01T12:00:00Z RRULE:FREQ=WEEKLY;COUNT=5 |  |  |"});
}

// What the service does not carry stays in the file when a change comes from the service.
TEST_F(SyncScenario, AChangeFromTheServiceKeepsWhatOnlyTheFileHolds) {
    const std::string id = AddTimed("Dentist", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    Run();
    const std::vector<std::string> own = {
        "CATEGORIES:Health,Family", "PRIORITY:1", "CLASS:PRIVATE", "URL:https://example.org/d",
        "ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.org", "X-OWN;P=1:kept",
        "TRIGGER;VALUE=DATE-TIME:20270228T180000Z", "TRIGGER;RELATED=END:PT0S"};
    std::string extra;
    for (size_t i = 0; i < 6; ++i) extra += own[i] + "\r\n";
    extra += "BEGIN:VALARM\r\nACTION:AUDIO\r\n" + own[6] + "\r\nEND:VALARM\r\n";
    extra += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:over\r\n" + own[7] + "\r\nEND:VALARM\r\n";
    WriteFile(ReplaceFirst(FileText(), "SUMMARY:Dentist\r\n", "SUMMARY:Dentist\r\n" + extra));
    Run();  // a hand edit: sent, and nothing of it lost
    service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", id}},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                  "<title>Dentist (moved)</title><gd:when startTime='2027-03-02T09:00:00.000Z' "
                  "endTime='2027-03-02T10:00:00.000Z'/></entry>");
    Run();
    ExpectBoth({"Dentist (moved) | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z |  |  |"});
    const std::string text = FileText();
    for (const auto& line : own) EXPECT_NE(std::string::npos, text.find(line)) << line;
    EXPECT_EQ(1u, Local()->Events().Count());
}

// Both sides changed one event: the newer change wins, the other is kept in conflicts/ and named.
TEST_F(SyncScenario, AConflictIsWonByTheNewerChangeAndTheLoserIsKept) {
    struct {
        const char* Name;
        const char* LocalStamp;  // the local edit's LAST-MODIFIED
        const char* Winner;
    } cases[] = {{"local newer", "20991231T000000Z", "here"}, {"service newer", "20000101T000000Z", "there"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string id = AddTimed("Meeting", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
        Run();
        service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", id}},
                      "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                      "<title>Meeting there</title><gd:when startTime='2027-03-01T09:00:00.000Z' "
                      "endTime='2027-03-01T10:00:00.000Z'/></entry>");
        WriteFile(ReplaceFirst(FileText(), "SUMMARY:Meeting", std::string("SUMMARY:Meeting here\r\nLAST-MODIFIED:") +
                                                             c.LocalStamp));
        Run();
        const std::string winner = std::string("Meeting ") + c.Winner;
        ExpectBoth({winner + " | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"});
        ASSERT_EQ(1u, cal->Conflicts().size());
        EXPECT_NE(std::string::npos, cal->Conflicts()[0].find("Meeting")) << cal->Conflicts()[0];
        const auto kept = FilesIn(dataFolder + "/conflicts", ".ics");
        ASSERT_EQ(1u, kept.size());
        const std::string both = Slurp(kept[0]);
        EXPECT_NE(std::string::npos, both.find("SUMMARY:Meeting here")) << both;
        EXPECT_NE(std::string::npos, both.find("SUMMARY:Meeting there")) << both;
        service.Admin("DELETE", "/admin/events", {{"calendar", calendarId}, {"id", id}});
        std::filesystem::remove(file);
        std::filesystem::remove_all(dataFolder + "/conflicts");
    }
}

// A remote edit beats a local delete; a change made by hand without the mark is sent.
TEST_F(SyncScenario, ARemoteEditBeatsALocalDeleteAndAHandEditIsSent) {
    const std::string b = AddTimed("B", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    AddTimed("A", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    Run();
    service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", b}},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                  "<title>B edited</title><gd:when startTime='2027-03-02T09:00:00.000Z' "
                  "endTime='2027-03-02T10:00:00.000Z'/></entry>");
    EditLocal([&](quillet::iCalendar& doc) { doc.Events().RemoveEvent(LocalEvent(doc, "B")); });
    WriteFile(ReplaceFirst(FileText(), "SUMMARY:A", "SUMMARY:A by hand"));
    ASSERT_EQ(std::string::npos, FileText().find("X-VOD-ISMODIFIED"));
    Run();
    ExpectBoth({"A by hand | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                "B edited | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z |  |  |"});
    EXPECT_EQ(1u, cal->Conflicts().size());
}

// A to-do is made, done and deleted here; non-ASCII text and a 100 KB description go both ways;
// a zoned event made at the service arrives at its instant.
TEST_F(SyncScenario, ToDosLongTextAndZonedEventsTravelWhole) {
    AddTimed("Zoned", "2027-03-01T09:00:00.000+01:00", "2027-03-01T10:30:00.000-02:00");
    Run();
    const std::string big(100 * 1024, 'x');
    EditLocal([&](quillet::iCalendar& doc) {
        doc.Events().Add(quillet::Event::Parse("UID:n-1\r\nSUMMARY:Café ☃ 日本 Zürich\r\nDESCRIPTION:é" + big +
                                               "\r\nDTSTART:20270305T090000Z\r\nDTEND:20270305T100000Z\r\n"
                                               "X-VOD-ISMODIFIED:1\r\n"));
        auto t = quillet::Todo::Create();
        t->TryParse("UID:t-1\r\nSUMMARY:Buy milk\r\nX-VOD-ISMODIFIED:1\r\n");
        doc.Todos().Add(t);
    });
    Run();
    const std::vector<std::string> events = {
        "Café ☃ 日本 Zürich | 2027-03-05T09:00:00Z..2027-03-05T10:00:00Z |  | é" + big + " |",
        "Zoned | 2027-03-01T08:00:00Z..2027-03-01T12:30:00Z |  |  |"};
    EXPECT_TRUE(events == LocalItems());
    auto items = ServiceItems();
    ASSERT_EQ(3u, items.size());  // the to-do travels as an event of 1800-01-01
    // The carrier has no title: it sorts first.
    EXPECT_TRUE(events[0] == items[1]) << items[1].substr(0, 200);
    EXPECT_EQ(events[1], items[2]);
    EXPECT_NE(std::string::npos, items[0].find("SUMMARY:Buy milk")) << items[0];
    EXPECT_EQ(0u, items[0].find(" | 1800-01-01..1800-01-02 |  | ")) << items[0];

    WriteFile(ReplaceFirst(FileText(), "SUMMARY:Buy milk", "SUMMARY:Buy milk\r\nSTATUS:COMPLETED"));
    Run();
    EXPECT_NE(std::string::npos, ServiceItems()[0].find("STATUS:COMPLETED")) << ServiceItems()[0];
    ASSERT_EQ(1u, Local()->Todos().Count());
    EditLocal([&](quillet::iCalendar& doc) { doc.Todos().RemoveObject(doc.Todos().Item(1).get()); });
    Run();
    // Compared without printing: a failure would print 100 KB.
    EXPECT_TRUE(events == ServiceItems());
    EXPECT_TRUE(events == LocalItems());
    EXPECT_EQ(0, Local()->Todos().Count());

    // A fresh download holds the same.
    std::filesystem::remove(file);
    Run();
    EXPECT_TRUE(events == LocalItems());
}

// A change made by hand while the run waits for the service is merged, not overwritten: the run
// starts again from the new file and links what it had already sent by its key.
TEST_F(SyncScenario, AFileChangedDuringTheRunIsMergedNotOverwritten) {
    Three();
    EditLocal([&](quillet::iCalendar& doc) {
        doc.Events().Add(quillet::Event::Parse("UID:n-1\r\nSUMMARY:Added\r\nDTSTART:20270305T090000Z\r\n"
                                               "DTEND:20270305T100000Z\r\nX-VOD-ISMODIFIED:1\r\n"));
    });
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds/"}, {"stall", "1500"}, {"times", "1"}});
    std::thread editor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        WriteFile(ReplaceFirst(FileText(), "SUMMARY:A", "SUMMARY:A by hand"));
    });
    cal->Sync(file);
    editor.join();
    EXPECT_EQ("", cal->SyncError());
    ExpectBoth({"A by hand | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                "Added | 2027-03-05T09:00:00Z..2027-03-05T10:00:00Z |  |  |", kThree[1], kThree[2]});
    EXPECT_TRUE(cal->Conflicts().empty());
    EXPECT_NE(std::string::npos, Log().find("changed during the sync"));
}

// A run killed at any stage, then a clean run: nothing lost, nothing doubled, on either side.
TEST_F(SyncScenario, ARunKilledAtAnyStageIsCompletedByTheNext) {
    const struct {
        const char* Stage;
        const char* Method;
        const char* Marker;  // a part of the stalled request's target
        int Skip;            // requests of that method and path let through first
        bool DeleteC;        // a run that deletes asks nothing after its batch
    } stages[] = {{"before the batch", "GET", "max-results", 1, true},
                  {"during the batch", "POST", "/batch", 0, true},
                  {"after the batch is written down", "GET", "updated-min", 2, false}};
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.Stage);
        std::filesystem::remove(file);
        // A fresh calendar for each stage.
        calendarId = service.AddCalendar("alice@example.com", std::string("Kill ") + stage.Stage);
        cal->SetID(gservice::StandIn::Encode(calendarId));
        const std::string b = AddTimed("B", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
        AddTimed("A", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
        AddTimed("C", "2027-03-03T09:00:00.000Z", "2027-03-03T10:00:00.000Z");
        Run();
        EditLocal([&](quillet::iCalendar& doc) {
            auto a = LocalEvent(doc, "A");
            a->Summary()->SetValue("A edited");
            a->SetXPropValue("X-VOD-ISMODIFIED", "1");
            if (stage.DeleteC) doc.Events().RemoveEvent(LocalEvent(doc, "C"));
            doc.Events().Add(quillet::Event::Parse("UID:d-1\r\nSUMMARY:D\r\nDTSTART:20270304T090000Z\r\n"
                                                   "DTEND:20270304T100000Z\r\nX-VOD-ISMODIFIED:1\r\n"));
        });
        AddTimed("E", "2027-03-05T09:00:00.000Z", "2027-03-05T10:00:00.000Z");
        service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", b}},
                      "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                      "<title>B edited</title><gd:when startTime='2027-03-02T09:00:00.000Z' "
                      "endTime='2027-03-02T10:00:00.000Z'/></entry>");
        service.AddFault({{"method", stage.Method}, {"path", "/calendar/feeds/"}, {"stall", "4000"},
                          {"skip", std::to_string(stage.Skip)}, {"times", "1"}});
        service.ClearRequests();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            cal->Sync(file);
            _exit(0);
        }
        // Killed once the stalled request has reached the service.
        bool reached = false;
        for (int i = 0; i < 300 && !reached; ++i) {
            int n = 0;
            for (const auto& r : service.Requests())
                if (r.Method == stage.Method && r.Target.find(stage.Marker) != std::string::npos) ++n;
            reached = n > 0;
            if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(reached);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::this_thread::sleep_for(std::chrono::milliseconds(4200));  // the stalled request ends at the service
        Run();
        std::vector<std::string> want{"A edited | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                                      "B edited | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z |  |  |",
                                      "D | 2027-03-04T09:00:00Z..2027-03-04T10:00:00Z |  |  |",
                                      "E | 2027-03-05T09:00:00Z..2027-03-05T10:00:00Z |  |  |"};
        if (!stage.DeleteC) want.insert(want.begin() + 2, "C | 2027-03-03T09:00:00Z..2027-03-03T10:00:00Z |  |  |");
        ExpectBoth(want);
        EXPECT_EQ(std::string::npos, FileText().find("X-VOD-ISMODIFIED"));
    }
}

#endif
