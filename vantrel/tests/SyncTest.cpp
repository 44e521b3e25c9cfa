/*
 * End-to-end tests of gCalendar::Sync and gCalendarCollection against a local calendar service
 * that the tests steer through Admin calls, compiled only when VANTREL_HAVE_STANDIN is defined.
 * Each test seeds the service with AddTimed or AddEvent and brings the iCalendar file into a known
 * state with Download, WriteFile or EditLocal. It then runs a sync and checks SyncError, the batch
 * bodies the service received, the log and the rows of both sides. X-VOD-ISMODIFIED marks an item
 * changed here, and a successful sync clears it from the file, while the file header keeps
 * X-LASTSYNC, X-EVENTCOUNT and X-VANTREL-SYNCED between runs. Faults and options set on the
 * service make one run fail, so the next run can be checked for lost or doubled items.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CalendarFixture.h"
#include "quillet/Todo.h"
#include "testsupport/TextEdits.h"
#include "vantrel/Errors.h"

using testenv::ReplaceFirst;

using vantrel::gCalendar;
using vantrel::gCalendarCollection;
using vantrel::LibraryError;

#ifdef VANTREL_HAVE_STANDIN

namespace {

// Builds a one-hour event from 09:00 to 10:00 UTC on the given day, 2027-03-10 by default, so its
// rows read 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z. It already carries X-VOD-ISMODIFIED:1, so
// the next sync treats it as new here, and it is added to the document's events.
quillet::EventPtr NewLocal(quillet::iCalendar& doc, const std::string& title, const std::string& uid,
                           const std::string& day = "20270310") {
    auto e = quillet::Event::Parse("UID:" + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + day +
                                   "T090000Z\r\nDTEND:" + day + "T100000Z\r\nX-VOD-ISMODIFIED:1\r\n");
    doc.Events().Add(e);
    return e;
}

// Marks a component as changed here. The edit tests call it after changing an existing event, and
// a refused upload leaves this value at 1 for the next run.
void Flag(quillet::Component& c) { c.SetXPropValue("X-VOD-ISMODIFIED", "1"); }

}  // namespace

class Sync : public CalendarFixture {
protected:
    // Removes the file first so the sync starts with no local copy and downloads everything. It
    // asserts that this run succeeded, then clears the service's request record so later checks
    // see only later runs.
    void Download() {
        std::filesystem::remove(file);
        cal->Sync(file);
        ASSERT_EQ("", cal->SyncError());
        service.ClearRequests();
    }
    // Unlike Download, it keeps the file and asserts nothing, so a test can inspect SyncError
    // after a failing run.
    void RunSync() {
        cal->Sync(file);
    }
};

TEST_F(Sync, AMissingFileIsDownloadedAndAnUnchangedOneOnlyGetsItsTime) {
    AddTimed("One", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    AddTimed("Two", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    // The file does not exist yet, so this run downloads both events and counts as updated by the
    // service.
    cal->Sync(file);
    EXPECT_EQ("", cal->SyncError());
    EXPECT_TRUE(cal->IsUpdatedByGoogle());
    ExpectBoth({"One | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                "Two | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z |  |  |"});
    auto doc = Local();
    // The header records the number of events and the sync time as YYYY-MM-DD HH:MM:SS.
    EXPECT_EQ("2", doc->GetXPropValue("X-EVENTCOUNT"));
    EXPECT_TRUE(std::regex_match(doc->GetXPropValue("X-LASTSYNC"), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    service.ClearRequests();
    service.Admin("POST", "/admin/clock", {{"advance", "0"}});
    const std::string before = FileText();
    // A second run with no change on either side must send no batch and fetch nothing under
    // /calendar/ical/. It must also leave the file exactly as it was.
    cal->Sync(file);
    EXPECT_EQ("", cal->SyncError());
    EXPECT_FALSE(cal->IsUpdatedByGoogle());
    EXPECT_FALSE(cal->IsUpdatedByLocal());
    EXPECT_TRUE(Batches().empty());
    for (const auto& r : service.Requests()) EXPECT_EQ(std::string::npos, r.Target.find("/calendar/ical/")) << r.Target;
    EXPECT_EQ(before, FileText());
    // The log states that nothing local was updated.
    EXPECT_NE(std::string::npos, Log().find("IsUpdatedByLocal:False"));
}

TEST_F(Sync, WithoutFileNameItThrowsAndAFileItCannotReadIsLeftAlone) {
    try {
        // A calendar with no file name throws LibraryError instead of setting SyncError, so
        // reaching the next line means no exception was raised.
        gCalendar::Create()->Sync();
        ADD_FAILURE() << "ran without a file";
    } catch (const LibraryError& e) {
        EXPECT_EQ("must provide calendar fileName", e.Description());
        EXPECT_EQ(777, e.Number());
    }
    AddTimed("At the service", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    const std::string mine = "my notes, not a calendar\n";
    // A file that does not read as a calendar makes the run fail with a SyncError, and the file's
    // text must stay exactly as written.
    WriteFile(mine);
    cal->Sync(file);
    EXPECT_NE("", cal->SyncError());
    EXPECT_EQ(mine, FileText());
    EXPECT_NE(std::string::npos, Log().find("syncerror:"));

    // Exporting such a file creates the calendar but leaves the file as it was.
    gCalendarCollection list;
    list.SetCredential("alice@example.com", "secret");
    // The export still creates the calendar at the service even though its sync reports an error.
    // QueryOwnCalendars reloads the list so the new title can be found.
    auto made = list.ExportToGCalendar(file, "Exported", "#A32929");
    EXPECT_NE("", made->SyncError());
    EXPECT_EQ(mine, FileText());
    list.QueryOwnCalendars();
    EXPECT_TRUE(list.GetCalendarByTitle("Exported"));
}

TEST_F(Sync, AFirstSyncInsertsEveryLocalItemAndAToDoComesBackAsAToDo) {
    AddTimed("Remote", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    // Only the to-do carries the change flag, and the file has no header from an earlier run. Even
    // so, all three local items are sent.
    WriteFile("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
              "BEGIN:VEVENT\r\nUID:l1\r\nSUMMARY:Local one\r\nDTSTART:20270305T090000Z\r\nDTEND:20270305T100000Z\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:l2\r\nSUMMARY:Local day\r\nDTSTART;VALUE=DATE:20270306\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Buy milk\r\nPRIORITY:1\r\nX-VOD-ISMODIFIED:1\r\nEND:VTODO\r\n"
              "END:VCALENDAR\r\n");
    cal->Sync(file);
    EXPECT_EQ("", cal->SyncError());
    EXPECT_TRUE(cal->IsUpdatedByLocal());
    const auto batches = Batches();
    // One batch carries all three inserts.
    ASSERT_EQ(1u, batches.size());
    EXPECT_NE(std::string::npos, batches[0].find("startTime=\"1800-01-01\""));
    // The service's event stays: nothing is older than a sync that never happened. The to-do
    // travels as an untitled event of 1800-01-01, which sorts first.
    const std::vector<std::string> events{"Local day | 2027-03-06..2027-03-07 |  |  |",
                                          "Local one | 2027-03-05T09:00:00Z..2027-03-05T10:00:00Z |  |  |",
                                          "Remote | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"};
    // The file shows the three events, while the service holds four rows. Its first row is the
    // to-do, with an empty title and its own text, including SUMMARY:Buy milk, after the date
    // columns.
    auto expectSides = [&] {
        EXPECT_EQ(events, LocalItems());
        const auto there = ServiceItems();
        ASSERT_EQ(events.size() + 1, there.size());
        EXPECT_EQ(0u, there[0].find(" | 1800-01-01..1800-01-02 |  | ")) << there[0];
        EXPECT_NE(std::string::npos, there[0].find("SUMMARY:Buy milk")) << there[0];
        EXPECT_EQ(events, std::vector<std::string>(there.begin() + 1, there.end()));
    };
    expectSides();
    auto doc = Local();
    // Back in the file it is a to-do again with its title and priority, and no change flag is left
    // anywhere in the file text.
    ASSERT_EQ(1, doc->Todos().Count());
    auto todo = doc->Todos().Item(1);
    EXPECT_EQ("Buy milk", todo->Summary()->Value());
    EXPECT_EQ(1, todo->Priority());
    EXPECT_EQ("", todo->GetXPropValue("X-VOD-ISMODIFIED"));
    EXPECT_EQ(std::string::npos, FileText().find("X-VOD-ISMODIFIED"));

    // The next run has nothing to send: no item is doubled.
    service.ClearRequests();
    cal->Sync(file);
    EXPECT_EQ("", cal->SyncError());
    EXPECT_TRUE(Batches().empty());
    expectSides();
    // Still one to-do: the round trip did not add a second copy of it to the file.
    EXPECT_EQ(1, Local()->Todos().Count());
}

TEST_F(Sync, ChangesAtTheServiceReachTheFile) {
    AddTimed("Keep", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    const std::string change = AddTimed("Change", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    const std::string gone = AddTimed("Gone", "2027-03-03T09:00:00.000Z", "2027-03-03T10:00:00.000Z");
    // After the download the service gains one event, changes one and deletes another, while the
    // file is untouched.
    Download();
    AddTimed("New", "2027-03-04T09:00:00.000Z", "2027-03-04T10:00:00.000Z");
    service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", change}},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                  "<title>Changed</title><gd:when startTime='2027-03-02T11:00:00.000Z' endTime='2027-03-02T12:00:00.000Z'/>"
                  "</entry>");
    service.Admin("DELETE", "/admin/events", {{"calendar", calendarId}, {"id", gone}});
    // Only the service changed, so no batch is sent. The file ends with New and Changed, and Gone
    // has disappeared.
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    EXPECT_TRUE(cal->IsUpdatedByGoogle());
    EXPECT_FALSE(cal->IsUpdatedByLocal());
    EXPECT_TRUE(Batches().empty());
    ExpectBoth({"Changed | 2027-03-02T11:00:00Z..2027-03-02T12:00:00Z |  |  |",
                "Keep | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                "New | 2027-03-04T09:00:00Z..2027-03-04T10:00:00Z |  |  |"});
}

TEST_F(Sync, LocalChangesAreSentAndAnInvitationTheFileNeverHadSurvives) {
    AddTimed("Edit me", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    AddTimed("Delete me", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    AddTimed("Make me weekly", "2027-03-03T09:00:00.000Z", "2027-03-03T10:00:00.000Z");
    AddTimed("Untouched", "2027-03-04T09:00:00.000Z", "2027-03-04T10:00:00.000Z");
    Download();
    // An invitation arrives at the service with a creation time long before the last sync.
    AddTimed("Invitation", "2027-03-05T09:00:00.000Z", "2027-03-05T10:00:00.000Z",
             {{"created", "2001-01-01T00:00:00.000Z"}, {"updated", "2001-01-01T00:00:00.000Z"}});
    // Edits here are a retitle, a deletion, a new weekly rule on an existing event and a new
    // event. Only the first and third are flagged by hand, since NewLocal flags its own event.
    EditLocal([&](quillet::iCalendar& doc) {
        auto e = LocalEvent(doc, "Edit me");
        e->Summary()->SetValue("Edited");
        Flag(*e);
        doc.Events().RemoveEvent(LocalEvent(doc, "Delete me"));
        auto w = LocalEvent(doc, "Make me weekly");
        auto rule = std::make_shared<quillet::Recur>();
        rule->TryParse("FREQ=WEEKLY;COUNT=3");
        w->RRule().Add(rule);
        Flag(*w);
        NewLocal(doc, "Added here", "new-1");
    });
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    EXPECT_TRUE(cal->IsUpdatedByLocal());
    // Worked count: one update (Edited), two deletes (Delete me and the old Make me weekly) and
    // two inserts (Added here and the weekly version), which makes five operations in one batch.
    const auto batches = Batches();
    ASSERT_EQ(1u, batches.size());
    const std::string& b = batches[0];
    EXPECT_NE(std::string::npos, b.find("<batch:operation type=\"update\""));
    EXPECT_EQ(1, Count(b, "type=\"update\""));
    EXPECT_EQ(2, Count(b, "type=\"delete\""));
    EXPECT_EQ(2, Count(b, "type=\"insert\""));
    // The change of kind is a delete and an insert with consecutive numbers.
    std::vector<std::pair<int, std::string>> ops;
    // Collects each batch id with its operation type in document order. The ids must then run from
    // 1 to 5 with no gap.
    const std::regex op(R"re(<batch:id>(\d+)</batch:id><batch:operation type="(\w+)")re");
    for (auto it = std::sregex_iterator(b.begin(), b.end(), op); it != std::sregex_iterator(); ++it)
        ops.emplace_back(std::stoi((*it)[1]), (*it)[2]);
    ASSERT_EQ(5u, ops.size());
    bool pair = false;
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i) + 1, ops[i].first);
        // A pair counts when a delete is directly followed by an insert and the first Make me
        // weekly after the delete's batch id comes before the insert's batch id, so the title lies
        // between the two ids.
        if (i > 0 && ops[i - 1].second == "delete" && ops[i].second == "insert" &&
            b.find("Make me weekly", b.find("<batch:id>" + std::to_string(ops[i - 1].first) + "<")) <
                b.find("<batch:id>" + std::to_string(ops[i].first) + "<"))
            pair = true;
    }
    EXPECT_TRUE(pair) << b;
    EXPECT_NE(std::string::npos, b.find("xmlns:gd="));
    EXPECT_NE(std::string::npos, Log().find("delete google event:"));

    // The invitation survives even though its creation time is older than the last sync. The
    // weekly event keeps its start and gains its rule.
    ExpectBoth({"Added here | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                "Edited | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                "Invitation | 2027-03-05T09:00:00Z..2027-03-05T10:00:00Z |  |  |",
                "Make me weekly | 2027-03-03T09:00:00Z..2027-03-03T10:00:00Z RRULE:FREQ=WEEKLY;COUNT=3 |  |  |",
                "Untouched | 2027-03-04T09:00:00Z..2027-03-04T10:00:00Z |  |  |"});
    EXPECT_EQ(std::string::npos, FileText().find("X-VOD-ISMODIFIED"));
}

// What an edit changes besides the title arrives whole on the other side: a moved time, a new rule
// with an exception, a reminder, a place and a state, from here and from there.
TEST_F(Sync, ChangedTimesRulesRemindersAndPlacesArriveOnTheOtherSide) {
    const std::string review = AddTimed("Review", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    AddTimed("Standup", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    Download();
    // The downloaded file is edited as text, and each ReplaceFirst changes only the first match.
    // Review is moved to 11:00 to 12:30, flagged, and given a display alarm 15 minutes before. The
    // empty LOCATION line is dropped before Room 4 is added after the title, and the state becomes
    // tentative.
    std::string text = FileText();
    text = ReplaceFirst(text, "DTSTART:20270301T090000Z", "DTSTART:20270301T110000Z");
    text = ReplaceFirst(text, "DTEND:20270301T100000Z", "DTEND:20270301T123000Z");
    text = ReplaceFirst(text, "SUMMARY:Review\r\n",
                        "SUMMARY:Review\r\nX-VOD-ISMODIFIED:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:r\r\n"
                        "TRIGGER:-PT15M\r\nEND:VALARM\r\n");
    text = ReplaceFirst(text, "LOCATION:\r\n", "");
    text = ReplaceFirst(text, "SUMMARY:Review\r\n", "SUMMARY:Review\r\nLOCATION:Room 4\r\n");
    text = ReplaceFirst(text, "STATUS:CONFIRMED\r\n", "STATUS:TENTATIVE\r\n");
    // Standup gets a daily rule of five occurrences, 03-02 to 03-06, with the 03-04 09:00
    // occurrence excluded by EXDATE.
    text = ReplaceFirst(text, "SUMMARY:Standup\r\n",
                        "SUMMARY:Standup\r\nX-VOD-ISMODIFIED:1\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
                        "EXDATE:20270304T090000Z\r\n");
    WriteFile(text);
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    const std::string standup = "Standup | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z RRULE:FREQ=DAILY;COUNT=5 "
                                "EXDATE:2027-03-04T09:00:00Z |  |  |";
    // The last column shows the reminder in minutes, here 15 from TRIGGER:-PT15M, followed by the
    // place and the state.
    ExpectBoth({"Review | 2027-03-01T11:00:00Z..2027-03-01T12:30:00Z |  |  | 15 where=Room 4 status=TENTATIVE",
                standup});

    // The service makes the review a weekly series at another time with another reminder and place.
    service.Admin("POST", "/admin/clock", {{"advance", "60"}});
    // The service replaces Review's single time with a weekly recurrence starting 03-05 08:00, a
    // 30-minute alert, Room 5 and a confirmed state.
    service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", review}},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                  "<title>Review</title><gd:where valueString='Room 5'/>"
                  "<gd:eventStatus value='http://schemas.google.com/g/2005#event.confirmed'/>"
                  "<gd:recurrence>DTSTART:20270305T080000Z\r\nDTEND:20270305T083000Z\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
                  "</gd:recurrence><gd:reminder minutes='30' method='alert'/></entry>");
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    // A confirmed state shows no status= in the row, as in the plain rows. Standup stays as the
    // previous run left it.
    ExpectBoth({"Review | 2027-03-05T08:00:00Z..2027-03-05T08:30:00Z RRULE:FREQ=WEEKLY;COUNT=2 |  |  | 30 where=Room 5",
                standup});
}

TEST_F(Sync, RefusedEntriesKeepTheirLocalChangeAndAreSentAgain) {
    AddTimed("Plain", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    AddTimed("Old NO", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    Download();
    // With this option the service refuses the delete of Old NO, the update to Plain NO and the
    // insert of New NO, while Fine goes through.
    service.Admin("POST", "/admin/options", {{"refusetitle", "NO"}});
    EditLocal([&](quillet::iCalendar& doc) {
        doc.Events().RemoveEvent(LocalEvent(doc, "Old NO"));
        auto e = LocalEvent(doc, "Plain");
        e->Summary()->SetValue("Plain NO");
        Flag(*e);
        NewLocal(doc, "Fine", "n-1");
        NewLocal(doc, "New NO", "n-2");
    });
    RunSync();
    // The error names the refusal and the title of the refused insert.
    EXPECT_NE(std::string::npos, cal->SyncError().find("refused")) << cal->SyncError();
    EXPECT_NE(std::string::npos, cal->SyncError().find("New NO")) << cal->SyncError();
    // Only Fine reached the service. Old NO and Plain keep their earlier state there.
    EXPECT_EQ((std::vector<std::string>{"Fine | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                                        "Old NO | 2027-03-02T09:00:00Z..2027-03-02T10:00:00Z |  |  |",
                                        "Plain | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"}),
              ServiceItems());
    auto doc = Local();
    EXPECT_FALSE(LocalEvent(*doc, "Old NO"));  // the refused delete stays a delete
    // Refused items keep their flag so the next run sends them again, while the accepted insert
    // has its flag cleared.
    EXPECT_EQ("1", LocalEvent(*doc, "Plain NO")->GetXPropValue("X-VOD-ISMODIFIED"));
    EXPECT_EQ("1", LocalEvent(*doc, "New NO")->GetXPropValue("X-VOD-ISMODIFIED"));
    EXPECT_EQ("", LocalEvent(*doc, "Fine")->GetXPropValue("X-VOD-ISMODIFIED"));
    EXPECT_FALSE(LocalEvent(*doc, "Plain"));

    // With refusals turned off, the retried delete, update and insert all go through, and no flag
    // is left in the file.
    service.Admin("POST", "/admin/options", {{"refusetitle", ""}});
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    ExpectBoth({"Fine | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                "New NO | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                "Plain NO | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"});
    EXPECT_EQ(std::string::npos, FileText().find("X-VOD-ISMODIFIED"));
}

TEST_F(Sync, ANewerLocalChangeWinsOverOneAtTheServiceWhichIsLogged) {
    const std::string id = AddTimed("Meeting", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    Download();
    // After the download the service retitles the event and adds a description.
    service.Admin("PUT", "/admin/events", {{"calendar", calendarId}, {"id", id}},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                  "<title>Meeting (their room)</title><content>secret agenda</content>"
                  "<gd:when startTime='2027-03-01T09:00:00.000Z' endTime='2027-03-01T10:00:00.000Z'/></entry>");
    EditLocal([&](quillet::iCalendar& doc) {
        auto e = LocalEvent(doc, "Meeting");
        e->Summary()->SetValue("Meeting (my room)");
        // A LAST-MODIFIED in 2099 makes the local edit newer than the service's change, so the
        // local version is kept on both sides.
        e->Last_Modified()->TryParse("20991231T000000Z");
        Flag(*e);
    });
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    ExpectBoth({"Meeting (my room) | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"});
    // The conflict is logged under the local title only, and the service's description text must
    // not appear in the log.
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("conflict: Meeting (my room), the local version wins"));
    EXPECT_EQ(std::string::npos, log.find("secret agenda"));
}

TEST_F(Sync, AChangedInstanceIsPairedByItsRecurrenceIdAndSentAlone) {
    // The series has five weekly occurrences from 03-01 10:00. Moved replaces its second
    // occurrence, originally at 03-08 10:00, with 12:00 to 13:00.
    const std::string series = service.AddEvent(
        calendarId, "<title>Weekly</title><gd:recurrence>DTSTART:20270301T100000Z\r\nDTEND:20270301T110000Z\r\n"
                    "RRULE:FREQ=WEEKLY;COUNT=5\r\n</gd:recurrence>");
    service.AddEvent(calendarId,
                     "<title>Moved</title><gd:when startTime='2027-03-08T12:00:00.000Z' endTime='2027-03-08T13:00:00.000Z'/>",
                     {{"original", series}, {"originalstart", "20270308T100000Z"}});
    Download();
    EditLocal([&](quillet::iCalendar& doc) {
        auto e = LocalEvent(doc, "Moved");
        e->Summary()->SetValue("Moved again");
        Flag(*e);
    });
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    const auto batches = Batches();
    ASSERT_EQ(1u, batches.size());
    // Only the changed instance is sent, as a batch of one operation. Its id at the service is the
    // series id, an underscore and the original start 20270308T100000Z.
    EXPECT_EQ(1, Count(batches[0], "<batch:operation"));
    EXPECT_NE(std::string::npos, batches[0].find(series + "_20270308T100000Z"));
    // The third column holds the instance's RECURRENCE-ID, and the series row is unchanged.
    ExpectBoth({"Moved again | 2027-03-08T12:00:00Z..2027-03-08T13:00:00Z | 20270308T100000Z |  |",
                "Weekly | 2027-03-01T10:00:00Z..2027-03-01T11:00:00Z RRULE:FREQ=WEEKLY;COUNT=5 |  |  |"});
}

TEST_F(Sync, APublicCalendarIsReadWithoutTheAccountAndNeverUploads) {
    service.AddAccount("bob@example.com", "bob");
    // The calendar belongs to another account and is marked public. This calendar is pointed at it
    // by its encoded id and flagged public before the download.
    const std::string pub = service.AddCalendar("bob@example.com", "Holidays", true);
    service.AddEvent(pub, "<title>Feast</title><gd:when startTime='2027-03-01' endTime='2027-03-02'/>");
    cal->SetID(gservice::StandIn::Encode(pub));
    cal->SetIsPublic(true);
    Download();
    // A flagged edit and a new event here must both stay local.
    EditLocal([&](quillet::iCalendar& doc) {
        Flag(*LocalEvent(doc, "Feast"));
        NewLocal(doc, "Mine", "m-1");
    });
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    EXPECT_FALSE(cal->IsUpdatedByLocal());
    EXPECT_TRUE(Batches().empty());
    // Download cleared the request record, so this loop sees only the last run: each request is a
    // GET without an Authorization header.
    for (const auto& r : service.Requests()) {
        EXPECT_FALSE(r.HasHeader("Authorization")) << r.Target;
        EXPECT_EQ("GET", r.Method);
    }
}

TEST_F(Sync, ARunCutShortIsCompletedByTheNextWithoutLossOrDoubles) {
    AddTimed("Base", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    Download();
    EditLocal([&](quillet::iCalendar& doc) { NewLocal(doc, "Added", "a-1"); });
    const std::string before = FileText();
    // The batch itself fails: nothing changes here or there.
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds/"}, {"status", "503"}, {"body", "busy"}, {"times", "1"}});
    RunSync();
    EXPECT_EQ("busy", cal->SyncError());
    EXPECT_EQ(before, FileText());
    EXPECT_EQ((std::vector<std::string>{"Base | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"}), ServiceItems());
    // The next run, with the service answering, completes it once.
    service.ClearRequests();
    // Added is still flagged from NewLocal, because the failed run left the file unchanged, so
    // this run sends exactly one batch.
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    EXPECT_EQ(1u, Batches().size());
    ExpectBoth({"Added | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                "Base | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"});
}

// The service carries out a batch of inserts and the connection drops before its reply arrives.
// The next run finds those events by the key each was sent with (UID, and RECURRENCE-ID for a
// moved instance) and links them instead of inserting them again.
TEST_F(Sync, InsertsWhoseReplyWasLostAreLinkedByTheNextRunNotSentAgain) {
    AddTimed("Base", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    Download();
    EditLocal([&](quillet::iCalendar& doc) {
        NewLocal(doc, "Added", "a-1");
        doc.Events().Add(quillet::Event::Parse("UID:s-1\r\nSUMMARY:Series\r\nDTSTART:20270301T090000Z\r\n"
                                               "DTEND:20270301T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                                               "X-VOD-ISMODIFIED:1\r\n"));
        doc.Events().Add(quillet::Event::Parse("UID:s-1\r\nSUMMARY:Moved\r\nRECURRENCE-ID:20270308T090000Z\r\n"
                                               "DTSTART:20270308T150000Z\r\nDTEND:20270308T160000Z\r\n"
                                               "X-VOD-ISMODIFIED:1\r\n"));
    });
    const std::string before = FileText();
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds/"}, {"drop", "1"}, {"times", "1"}});
    RunSync();
    // The run fails, and the file, flags included, stays as it was.
    EXPECT_NE("", cal->SyncError());
    EXPECT_EQ(before, FileText());
    // The moved occurrence goes out as an instance of its series, once the series has an id there.
    EXPECT_EQ((std::vector<std::string>{
                  "Added | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                  "Base | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                  "Series | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z RRULE:FREQ=WEEKLY;COUNT=4 |  |  |"}),
              ServiceItems());

    // Edited again before the next run: the local version still wins.
    EditLocal([&](quillet::iCalendar& doc) { LocalEvent(doc, "Added")->Summary()->SetValue("Added, edited"); });
    service.ClearRequests();
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    // Worked count: Added and Series are found at the service and sent as two updates. Moved is
    // the single insert, tied to its series by gd:originalEvent, which makes three operations in
    // one batch.
    const auto batches = Batches();
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ(1, Count(batches[0], "type=\"insert\""));
    EXPECT_EQ(1, Count(batches[0], "<gd:originalEvent"));
    EXPECT_EQ(2, Count(batches[0], "type=\"update\""));
    const std::vector<std::string> items{
        "Added, edited | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
        "Base | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
        "Moved | 2027-03-08T15:00:00Z..2027-03-08T16:00:00Z | 20270308T090000Z |  |",
        "Series | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z RRULE:FREQ=WEEKLY;COUNT=4 |  |  |"};
    ExpectBoth(items);
    EXPECT_EQ(std::string::npos, FileText().find("X-VOD-ISMODIFIED"));

    // A third run has nothing left to send.
    service.ClearRequests();
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    EXPECT_TRUE(Batches().empty());
    ExpectBoth(items);
}

// The record of the last download decides what was deleted here; one that cannot be read stops
// the sync before anything is asked of the service, and the file stays as it was.
TEST_F(Sync, ADamagedSyncRecordStopsTheSyncAndLeavesTheFile) {
    // Each record becomes the file's X-VANTREL-SYNCED value. Every damaged one holds a % that is
    // not followed by two hex digits, while the good one is percent-encoded and its first entry is
    // the file's UID, my uid.
    const struct {
        const char* record;
        bool damaged;
    } cases[] = {{"ok a%zz", true}, {"a%4", true}, {"%", true}, {"a%-1", true}, {"a%+1", true},
                 // "my uid" was in the last download and is gone from the service: it goes here too.
                 {"my%20uid other%40x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string text = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-LASTSYNC:2026-01-01 00:00:00\r\n"
                                             "X-EVENTCOUNT:1\r\nX-VANTREL-SYNCED:") +
                                 c.record +
                                 "\r\nBEGIN:VEVENT\r\nUID:my uid\r\nSUMMARY:Mine\r\nDTSTART:20270301T090000Z\r\n"
                                 "DTEND:20270301T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        // Each case rewrites the file and clears the request record, so every check sees only its
        // own run.
        WriteFile(text);
        service.ClearRequests();
        RunSync();
        if (c.damaged) {
            // A damaged record makes the error name both the property and the file path. The file
            // text stays exact and no request is sent at all.
            EXPECT_NE(std::string::npos, cal->SyncError().find("X-VANTREL-SYNCED")) << cal->SyncError();
            EXPECT_NE(std::string::npos, cal->SyncError().find(file)) << cal->SyncError();
            EXPECT_EQ(text, FileText());
            EXPECT_TRUE(service.Requests().empty());
        } else {
            EXPECT_EQ("", cal->SyncError());
            // Both sides end empty.
            ExpectBoth({});
        }
    }
}

TEST_F(Sync, TwoRunsWithChangesOnBothSidesLeaveBothHoldingTheSameEvents) {
    AddTimed("A", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    const std::string b = AddTimed("B", "2027-03-02T09:00:00.000Z", "2027-03-02T10:00:00.000Z");
    AddTimed("C", "2027-03-03T09:00:00.000Z", "2027-03-03T10:00:00.000Z");
    Download();
    // After the download the service gains an event and loses B, while here C is removed and a new
    // event is added.
    AddTimed("From there", "2027-03-04T09:00:00.000Z", "2027-03-04T10:00:00.000Z");
    service.Admin("DELETE", "/admin/events", {{"calendar", calendarId}, {"id", b}});
    EditLocal([&](quillet::iCalendar& doc) {
        doc.Events().RemoveEvent(LocalEvent(doc, "C"));
        NewLocal(doc, "From here", "h-1");
    });
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    // The check follows a second run, so the two runs together must leave both sides with the same
    // three events.
    RunSync();
    EXPECT_EQ("", cal->SyncError());
    ExpectBoth({"A | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |",
                "From here | 2027-03-10T09:00:00Z..2027-03-10T10:00:00Z |  |  |",
                "From there | 2027-03-04T09:00:00Z..2027-03-04T10:00:00Z |  |  |"});
}

TEST_F(Sync, TheCollectionSyncsCalendarsWithAFileAndExportMakesANewCalendar) {
    AddTimed("Primary event", "2027-03-01T09:00:00.000Z", "2027-03-01T10:00:00.000Z");
    gCalendarCollection list;
    list.SetCredential("alice@example.com", "secret");
    // The collection loads the account's calendars, and a second calendar is created with no file.
    list.QueryOwnCalendars();
    auto other = list.CreateGCalendar("No file", "#000000");
    // Item(1) is the calendar whose event reaches the file. It is given the file and an empty
    // credential of its own.
    list.Item(1)->SetFileName(file);
    auto own = std::make_shared<vantrel::Credential>();
    list.Item(1)->SetCredential(own);
    service.ClearRequests();
    list.Sync();
    EXPECT_TRUE(list.IsUpdatedByGoogle());
    // After Sync this calendar holds the collection's credential in place of the empty one.
    EXPECT_EQ(list.Credential(), list.Item(1)->Credential());
    EXPECT_EQ((std::vector<std::string>{"Primary event | 2027-03-01T09:00:00Z..2027-03-01T10:00:00Z |  |  |"}),
              LocalItems());
    // The calendar without a file is never named in any request.
    for (const auto& r : service.Requests()) EXPECT_EQ(std::string::npos, r.Target.find(other->ID())) << r.Target;

    // FillAllCalendars keeps each calendar's own account.
    list.Item(1)->SetCredential(own);
    own->SetUserName("alice@example.com");
    own->SetPassword("secret");
    // With the calendar's own credential now filled in, FillAllCalendars keeps it, and the
    // calendar loads without error.
    list.FillAllCalendars();
    EXPECT_EQ(own, list.Item(1)->Credential());
    EXPECT_EQ("", list.Item(1)->SyncError());

    // Export: every event of the file goes to a new calendar.
    const std::string exportFile = dataFolder + "/export.ics";
    // The export file carries X-LASTSYNC from an earlier run and no flags, yet its event is still
    // sent to the new calendar.
    std::ofstream(exportFile) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-LASTSYNC:2026-01-01 00:00:00\r\n"
                                 "BEGIN:VEVENT\r\nUID:x1\r\nSUMMARY:Exported one\r\nDTSTART:20270301T090000Z\r\n"
                                 "DTEND:20270301T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    auto made = list.ExportToGCalendar(exportFile, "Exported", "#A32929");
    EXPECT_EQ("", made->SyncError());
    // A separate calendar object queries the new calendar to see what the service holds.
    auto check = gCalendar::Create();
    check->SetCredential(list.Credential());
    check->Query(made->ID());
    ASSERT_EQ(1, check->Events()->Count());
    EXPECT_EQ("Exported one", check->Events()->Item(1)->Title());
    auto doc = quillet::iCalendar::Create();
    doc->LoadFromFile(exportFile);
    ASSERT_EQ(1, doc->Events().Count());
    // Afterwards the file's event and the service's event share one UID.
    EXPECT_EQ(check->Events()->Item(1)->UID(), doc->Events().Item(1)->UID()->Value());
}

#endif
