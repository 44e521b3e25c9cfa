/*
 * Tests the event feed of the gservice process: each test starts its own StandIn, adds one account
 * and signs in through ServiceClient before the test body runs. Tests seed events through admin
 * calls or batch POSTs, then read the Atom feed with pugixml and check entries, the feed's updated
 * stamp, per-entry batch status codes, the iCalendar export and state reread by a second process.
 * Feed and Batch check the status with EXPECT rather than ASSERT, so a failed call still returns
 * its body for the checks that follow.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "ServiceClient.h"
#include "quillet/Event.h"
#include "quillet/iCalendar.h"

using gservice::StandIn;

namespace {

const char* kGd = "http://schemas.google.com/g/2005";

class EventFeed : public ::testing::Test {
protected:
    void SetUp() override {
        service.AddAccount("alice@example.com", "secret");
        // ASSERT in SetUp skips the test body when sign-in fails.
        ASSERT_EQ(200, client.SignIn("alice@example.com", "secret").Status);
    }

    // The default max-results of 10000 is there so every entry comes back in one feed.
    pugi::xml_document Feed(const std::string& query = "?max-results=10000") {
        ServiceReply r = client.Get(feedPath + query);
        EXPECT_EQ(200, r.Status) << r.Body;
        pugi::xml_document doc;
        // On a parse failure the document stays empty and later lookups return empty strings.
        EXPECT_TRUE(doc.load_string(r.Body.c_str()));
        return doc;
    }
    // Callers compare these stamps as strings, which orders them by time only while every stamp
    // has the same fixed-width UTC form.
    std::string Updated() { return Feed().document_element().child_value("updated"); }

    std::string Batch(const std::string& entries, int expectStatus = 200) {
        // The feed declares the batch and Vantrel prefixes but not gd, so each entry that uses gd:
        // must declare it itself, as NewEntry does.
        const std::string body = "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:batch='http://schemas.google.com/gdata/batch' "
                                 "xmlns:Vantrel='http://schemas.google.com/gCal/2005'><category scheme='" +
                                 std::string(kGd) + "#kind' term='" + kGd + "#event'/>" + entries + "</feed>";
        ServiceReply r = client.Post(feedPath + "/batch", body);
        EXPECT_EQ(expectStatus, r.Status) << r.Body;
        return r.Body;
    }

    // The service member is declared before client, so it is running by the time client is built
    // from it.
    StandIn service;
    ServiceClient client{service};
    // %40 is the encoded @ of the calendar id below.
    const std::string feedPath = "/calendar/feeds/alice%40example.com/private/full";
    const std::string calendar = "alice@example.com";
};

// A timed event from 10:00 to 11:00 at +02:00 with a 15-minute alert; the batch: prefix resolves
// through the enclosing feed.
std::string NewEntry(const std::string& title, const std::string& batchId) {
    return "<entry xmlns:gd='http://schemas.google.com/g/2005'><title type='text'>" + title +
           "</title><content type='text'>notes</content><gd:where valueString='Room 1'/>"
           "<gd:when startTime='2027-03-01T10:00:00.000+02:00' endTime='2027-03-01T11:00:00.000+02:00'>"
           "<gd:reminder method='alert' minutes='15'/></gd:when><batch:id>" +
           batchId + "</batch:id><batch:operation type='insert'/></entry>";
}

TEST_F(EventFeed, EntriesCarryWhatClientsReadInTheServicesPrefixes) {
    // The first event keeps its reminder inside gd:when; the recurring one below has no gd:when
    // and keeps its reminder at entry level.
    service.AddEvent(calendar,
                     "<title>Standup</title><content>daily</content><gd:where valueString='Hall'/>"
                     "<gd:eventStatus value='http://schemas.google.com/g/2005#event.tentative'/>"
                     "<gd:transparency value='http://schemas.google.com/g/2005#event.transparent'/>"
                     "<gd:when startTime='2027-03-01T09:00:00.000Z' endTime='2027-03-01T09:15:00.000Z'>"
                     "<gd:reminder method='email' minutes='1500'/></gd:when>");
    service.AddEvent(calendar,
                     "<title>Gym</title><gd:recurrence>DTSTART:20270301T180000Z\r\nDTEND:20270301T190000Z\r\n"
                     "RRULE:FREQ=WEEKLY\r\n</gd:recurrence><gd:reminder method='alert' minutes='10'/>");
    pugi::xml_document doc = Feed();
    pugi::xml_node feed = doc.document_element();
    EXPECT_STREQ("http://www.w3.org/2005/Atom", feed.attribute("xmlns").value());
    EXPECT_STREQ(kGd, feed.attribute("xmlns:gd").value());
    EXPECT_STREQ("http://schemas.google.com/gCal/2005", feed.attribute("xmlns:Vantrel").value());
    EXPECT_STREQ("http://schemas.google.com/gdata/batch", feed.attribute("xmlns:batch").value());
    EXPECT_EQ('Z', std::string(feed.child_value("updated")).back());

    pugi::xml_node single = feed.child("entry");
    const std::string id = single.child_value("id");
    // The last path segment of the entry id is the event id.
    const std::string segment = id.substr(id.rfind('/') + 1);
    EXPECT_EQ(26u, segment.size());
    EXPECT_STREQ("Standup", single.child_value("title"));
    EXPECT_STREQ("daily", single.child_value("content"));
    EXPECT_STREQ("Hall", single.child("gd:where").attribute("valueString").value());
    EXPECT_STREQ("http://schemas.google.com/g/2005#event.tentative", single.child("gd:eventStatus").attribute("value").value());
    EXPECT_STREQ("http://schemas.google.com/g/2005#event.transparent", single.child("gd:transparency").attribute("value").value());
    // The UID is the bare id plus the suffix, as ServiceEvent::Uid gives for an event that is not
    // an override.
    EXPECT_EQ(segment + "@google.com", std::string(single.child("Vantrel:uid").attribute("value").value()));
    pugi::xml_node when = single.child("gd:when");
    EXPECT_STREQ("2027-03-01T09:00:00.000Z", when.attribute("startTime").value());
    EXPECT_STREQ("email", when.child("gd:reminder").attribute("method").value());
    EXPECT_STREQ("1500", when.child("gd:reminder").attribute("minutes").value());

    // Entries follow creation order, so the second entry is the recurring event.
    pugi::xml_node recurring = single.next_sibling("entry");
    EXPECT_FALSE(recurring.child("gd:when"));
    EXPECT_NE(std::string::npos, std::string(recurring.child_value("gd:recurrence")).find("RRULE:FREQ=WEEKLY"));
    EXPECT_STREQ("10", recurring.child("gd:reminder").attribute("minutes").value());

    // max-results bounds the entries; an empty time window gives the header alone.
    pugi::xml_document one = Feed("?max-results=1");
    auto entries = one.document_element().children("entry");
    EXPECT_EQ(1, std::distance(entries.begin(), entries.end()));
    // start-min equal to start-max leaves an empty window, and the matching updated stamp shows it
    // does not depend on the query.
    pugi::xml_document empty = Feed("?start-min=2006-01-01T00:00:00&start-max=2006-01-01T00:00:00");
    EXPECT_FALSE(empty.document_element().child("entry"));
    EXPECT_STREQ(feed.child_value("updated"), empty.document_element().child_value("updated"));
}

TEST_F(EventFeed, UpdatedMovesForwardOnEveryInsertUpdateAndDelete) {
    std::string before = Updated();
    const std::string inserted = Batch(NewEntry("One", "1"));
    const std::string afterInsert = Updated();
    EXPECT_GT(afterInsert, before);

    pugi::xml_document reply;
    reply.load_string(inserted.c_str());
    pugi::xml_node entry = reply.document_element().child("entry");
    const std::string entryId = entry.child_value("id");
    // The update must send back this edit link, which names the version it replaces.
    const std::string edit = entry.find_child_by_attribute("link", "rel", "edit").attribute("href").value();
    // The update also turns the event into an all-day one from 2027-03-02 to 2027-03-03.
    const std::string update = "<entry xmlns:gd='http://schemas.google.com/g/2005'><id>" + entryId +
                               "</id><link rel='edit' href='" + edit +
                               "'/><title>One, moved</title><gd:when startTime='2027-03-02' endTime='2027-03-03'/>"
                               "<batch:id>1</batch:id><batch:operation type='update'/></entry>";
    Batch(update);
    const std::string afterUpdate = Updated();
    EXPECT_GT(afterUpdate, afterInsert);

    // A delete needs only the id, so this entry uses no gd: prefix.
    Batch("<entry><id>" + entryId + "</id><batch:id>1</batch:id><batch:operation type='delete'/></entry>");
    const std::string afterDelete = Updated();
    EXPECT_GT(afterDelete, afterUpdate);
    EXPECT_FALSE(Feed().document_element().child("entry"));

    // Changes made "at the service" between two runs move it as well; so does its clock.
    const std::string id = service.AddEvent(calendar, "<title>Added there</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>");
    const std::string afterAdd = Updated();
    EXPECT_GT(afterAdd, afterDelete);
    // 86400 seconds is one day, so the date part, the first 10 characters, must move on after the
    // next change.
    service.Admin("POST", "/admin/clock", {{"advance", "86400"}});
    service.Admin("PUT", "/admin/events", {{"calendar", calendar}, {"id", id}},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'><title>Changed there</title>"
                  "<gd:when startTime='2027-01-05' endTime='2027-01-06'/></entry>");
    const std::string afterChange = Updated();
    EXPECT_GT(afterChange.substr(0, 10), afterAdd.substr(0, 10)) << "a day later";
    // The admin change shows up in the default calendar's export too.
    EXPECT_NE(std::string::npos, client.Get("/calendar/ical/default/private/basic.ics").Body.find("SUMMARY:Changed there"));
    service.Admin("DELETE", "/admin/events", {{"calendar", calendar}, {"id", id}});
    EXPECT_GT(Updated(), afterChange);
}

TEST_F(EventFeed, BatchRepliesPerOperation) {
    const std::string existing = service.AddEvent(calendar, "<title>Old</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>");
    const std::string base = "http://www.google.com/calendar/feeds/alice%40example.com/private/full/";
    // The existing event starts at version 1, so the edit link ending in "/1" is current for entry
    // 2; entry 2 then replaces that version, which makes the same link stale for entry 3.
    const std::string body = Batch(
        NewEntry("Fresh", "1") +
        "<entry xmlns:gd='http://schemas.google.com/g/2005'><id>" + base + existing + "</id><link rel='edit' href='" + base +
        existing + "/1'/><title>Old, renamed</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>"
        "<batch:id>2</batch:id><batch:operation type='update'/></entry>"
        "<entry xmlns:gd='http://schemas.google.com/g/2005'><id>" + base + existing + "</id><link rel='edit' href='" + base +
        existing + "/1'/><title>Stale</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>"
        "<batch:id>3</batch:id><batch:operation type='update'/></entry>"
        "<entry><id>" + base + "nosuchevent00000000000000</id><batch:id>4</batch:id><batch:operation type='delete'/></entry>");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(body.c_str()));
    std::map<std::string, std::string> status;  // batch:id → code
    std::string insertedId;
    // Maps each batch:id to its batch:status code and keeps the id of the entry inserted as
    // batch:id 1.
    for (pugi::xml_node e : doc.document_element().children("entry")) {
        status[e.child_value("batch:id")] = e.child("batch:status").attribute("code").value();
        if (std::string(e.child_value("batch:id")) == "1") insertedId = e.child_value("id");
    }
    EXPECT_EQ("201", status["1"]);
    EXPECT_EQ("200", status["2"]);
    EXPECT_EQ("409", status["3"]) << "the edit link names a version the update before replaced";
    EXPECT_EQ("404", status["4"]);
    ASSERT_FALSE(insertedId.empty());

    pugi::xml_document feed = Feed();
    std::vector<std::string> titles;
    for (pugi::xml_node e : feed.document_element().children("entry")) titles.push_back(e.child_value("title"));
    // An update keeps its event's place, so the older event stays first and the insert comes last.
    EXPECT_EQ((std::vector<std::string>{"Old, renamed", "Fresh"}), titles);
    // Relies on the last child of the feed being the last entry.
    EXPECT_EQ(insertedId, std::string(feed.document_element().last_child().child_value("id")));
}

TEST_F(EventFeed, ABatchWithAnUndeclaredPrefixIsRejectedWhole) {
    // gd is declared neither on the feed nor on the entry.
    const std::string entry = "<entry><title>X</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>"
                              "<batch:id>1</batch:id><batch:operation type='insert'/></entry>";
    // The whole batch fails with 400, and the reply names the unbound gd:when.
    const std::string body = Batch(entry, 400);
    EXPECT_NE(std::string::npos, body.find("gd:when"));
    EXPECT_FALSE(Feed().document_element().child("entry"));
}

TEST_F(EventFeed, TheExportMatchesTheFeed) {
    // Four events: a weekly series with a set creation time, an override of its 2027-03-08
    // instance, an all-day event with a content title, and a timed event at +01:00 whose text
    // needs escaping.
    const std::string weekly = service.AddEvent(
        calendar,
        "<title>Gym</title><gd:recurrence>DTSTART:20270301T180000Z\r\nDTEND:20270301T190000Z\r\nRRULE:FREQ=WEEKLY\r\n"
        "</gd:recurrence>",
        {{"created", "2027-01-01T08:00:00Z"}});
    service.AddEvent(calendar, "<title>Gym, later</title><gd:when startTime='2027-03-08T19:00:00Z' endTime='2027-03-08T20:00:00Z'/>",
                     {{"original", weekly}, {"originalstart", "20270308T180000Z"}});
    service.AddEvent(calendar, "<title>Moon</title><gd:when startTime='2027-03-03' endTime='2027-03-04'/>",
                     {{"webcontent", "Full moon"}});
    service.AddEvent(calendar, "<title>Lunch; with, Bob</title><content>Line one\nline two</content>"
                               "<gd:when startTime='2027-03-01T12:00:00.000+01:00' endTime='2027-03-01T13:00:00.000+01:00'/>");

    ServiceReply r = client.Get("/calendar/ical/alice%40example.com/private/basic.ics");
    ASSERT_EQ(200, r.Status);
    const std::string& ics = r.Body;
    EXPECT_NE(std::string::npos, ics.find("X-WR-CALNAME:alice@example.com\r\n"));
    EXPECT_NE(std::string::npos, ics.find("CREATED:20270101T080000Z\r\n"));
    // 12:00 at +01:00 is 11:00 UTC, hence T110000Z.
    EXPECT_NE(std::string::npos, ics.find("DTSTART:20270301T110000Z\r\n")) << "times given with an offset are exported in UTC";
    // iCalendar text escapes semicolons and commas with a backslash and writes a newline as \n.
    EXPECT_NE(std::string::npos, ics.find("SUMMARY:Lunch\\; with\\, Bob\r\n"));
    EXPECT_NE(std::string::npos, ics.find("DESCRIPTION:Line one\\nline two\r\n"));
    EXPECT_NE(std::string::npos, ics.find("RECURRENCE-ID:20270308T180000Z\r\n"));
    EXPECT_NE(std::string::npos, ics.find("X-GOOGLE-CALENDAR-CONTENT-TITLE:Full moon\r\n"));
    EXPECT_NE(std::string::npos, ics.find("LAST-MODIFIED:"));

    // The override counts as its own VEVENT, hence four events for four entries.
    auto cal = quillet::iCalendar::Create();
    cal->TryParse(ics);
    ASSERT_EQ(4, cal->Events().Count());
    pugi::xml_document feed = Feed();
    // Items are numbered from 1, and the export lists them in the feed's order.
    int i = 1;
    for (pugi::xml_node e : feed.document_element().children("entry")) {
        // In the same order, each UID the entry's Vantrel:uid; an override shares its series' UID.
        auto ev = cal->Events().Item(i++);
        EXPECT_EQ(ev->UID()->Value(), e.child("Vantrel:uid").attribute("value").value());
        EXPECT_EQ(ev->Summary()->Value(), e.child_value("title"));
        const std::string id = e.child_value("id");
        // rfind(x, 0) == 0 is a prefix test; an override id is base id + "_" + start, so its first
        // 26 characters are the series id and both share one UID.
        EXPECT_EQ(0u, ev->UID()->Value().rfind(id.substr(id.rfind('/') + 1, 26) + "@google.com", 0));
    }
    EXPECT_EQ(cal->Events().Item(1)->UID()->Value(), cal->Events().Item(2)->UID()->Value());
    EXPECT_TRUE(cal->Events().Item(2)->RecurID());
    EXPECT_EQ("Full moon", cal->Events().Item(3)->GetXPropValue("X-GOOGLE-CALENDAR-CONTENT-TITLE"));
}

// Extended properties a client puts on an event are kept with it and shown in its entry.
TEST_F(EventFeed, StateOutlivesTheProcess) {
    std::string entry = NewEntry("Kept", "1");
    // The property goes inside the entry, just before its batch:id.
    entry.insert(entry.find("<batch:id>"), "<gd:extendedProperty name='client.key' value='local-1'/>");
    Batch(entry);
    const std::string folder = service.StateFolder();
    // Stop ends the process while the state stays in the folder; the fixture's StandIn still owns
    // that folder and removes it only after again, a local, is gone.
    service.Stop();
    // Given a folder explicitly, this StandIn reads the saved state and does not own or delete the
    // folder.
    StandIn again(folder);
    ServiceClient client2(again);
    // Sign-in tokens live in memory only, so the new process needs a fresh sign-in, while the
    // account itself comes from the saved state.
    ASSERT_EQ(200, client2.SignIn("alice@example.com", "secret").Status);
    ServiceReply r = client2.Get(feedPath);
    // The service writes attributes with double quotes, which these searches rely on.
    EXPECT_NE(std::string::npos, r.Body.find("<title type=\"text\">Kept</title>")) << r.Body;
    EXPECT_NE(std::string::npos, r.Body.find("<gd:extendedProperty name=\"client.key\" value=\"local-1\""))
        << r.Body;
}

}  // namespace
