#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include <regex>

#include "quillet/Alarm.h"
#include "vantrel/Errors.h"

using vantrel::gCalendar;
using vantrel::gCalendarCollection;
using vantrel::LibraryError;

#ifdef VANTREL_HAVE_STANDIN

class CalendarModel : public CalendarFixture {};

TEST_F(CalendarModel, CalendarListsGiveIdsAccessAndColourAndShareTheAccount) {
    service.AddAccount("bob@example.com", "bob");
    const std::string bobs = service.AddCalendar("bob@example.com", "Bob's team");
    service.Admin("POST", "/admin/shares", {{"calendar", bobs}, {"account", "alice@example.com"}, {"access", "read"}});
    gCalendarCollection list;
    list.SetCredential("alice@example.com", "secret");
    list.QueryOwnCalendars();
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ("alice%40example.com", list.Item(1)->ID());
    EXPECT_FALSE(list.Item(1)->IsReadOnly());
    EXPECT_EQ("#2952A3", list.Item(1)->Color());
    list.QueryAllCalendars();
    ASSERT_EQ(2, list.Count());
    auto team = list.GetCalendarByTitle("Bob's team");
    ASSERT_TRUE(team);
    EXPECT_TRUE(team->IsReadOnly());
    EXPECT_FALSE(list.GetCalendarByTitle("bob's team"));
    // A new account reaches every calendar already listed, and later ones through Add.
    list.SetCredential("carol@example.com", "x");
    EXPECT_EQ("carol@example.com", list.Item(1)->Credential()->UserName());
    EXPECT_EQ(list.Item(2)->Credential(), list.Credential());
    auto added = gCalendar::Create();
    list.Add(added);
    EXPECT_EQ(list.Credential(), added->Credential());
}

TEST_F(CalendarModel, CreateGCalendarMakesTheCalendarAtTheService) {
    gCalendarCollection list;
    list.SetCredential("alice@example.com", "secret");
    auto c = list.CreateGCalendar("Trips & <plans>", "#A32929");
    EXPECT_EQ("Trips & <plans>", c->Title());
    EXPECT_EQ("#A32929", c->Color());
    EXPECT_FALSE(c->IsReadOnly());
    list.QueryOwnCalendars();
    ASSERT_TRUE(list.GetCalendarByTitle("Trips & <plans>"));
    EXPECT_EQ(c->ID(), list.GetCalendarByTitle("Trips & <plans>")->ID());
}

TEST_F(CalendarModel, IsPublicSetsVisibilityAndKeepsReadOnly) {
    auto c = gCalendar::Create();
    EXPECT_EQ("private", c->Visibility());
    c->SetIsPublic(true);
    EXPECT_EQ("public", c->Visibility());
    EXPECT_TRUE(c->IsReadOnly());
    c->SetIsPublic(false);
    EXPECT_EQ("private", c->Visibility());
    EXPECT_TRUE(c->IsReadOnly());
}

TEST_F(CalendarModel, QueryJoinsExportAndFeedAndDropsWebContent) {
    service.AddEvent(calendarId,
                     "<title>Timed</title><gd:when startTime='2027-03-01T09:00:00.000Z' endTime='2027-03-01T10:00:00.000Z'>"
                     "<gd:reminder method='email' minutes='1500'/></gd:when>");
    const std::string series = service.AddEvent(
        calendarId,
        "<title>Weekly</title><gd:recurrence>DTSTART:20270301T100000Z\r\nDTEND:20270301T110000Z\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=5\r\n</gd:recurrence><gd:reminder method='sms' minutes='10.0'/>");
    service.AddEvent(calendarId,
                     "<title>Moved</title><gd:when startTime='2027-03-08T12:00:00.000Z' endTime='2027-03-08T13:00:00.000Z'>"
                     "<gd:reminder method='alert' minutes='5'/></gd:when>",
                     {{"original", series}, {"originalstart", "20270308T100000Z"}});
    service.AddEvent(calendarId,
                     "<title></title><gd:when startTime='2027-03-02T09:00:00.000Z' endTime='2027-03-02T10:00:00.000Z'>"
                     "<gd:reminder minutes='30'/></gd:when>");
    service.AddEvent(calendarId,
                     "<title>Weather</title><gd:when startTime='2027-03-03' endTime='2027-03-04'/>",
                     {{"webcontent", "Forecast"}});
    try {
        gCalendar::Create()->Query();
        ADD_FAILURE() << "a query without id ran";
    } catch (const LibraryError& e) {
        EXPECT_EQ(777, e.Number());
        EXPECT_EQ("must provide calendar id", e.Description());
    }
    cal->Query();
    ASSERT_EQ(4, cal->Events()->Count());
    EXPECT_EQ("4", cal->Quillet()->GetXPropValue("X-EVENTCOUNT"));
    EXPECT_FALSE(cal->GetEventByTitle("Weather"));
    for (const auto& g : *cal->Events()) EXPECT_TRUE(g->HasEntry()) << g->Title();

    auto timed = cal->GetEventByTitle("Timed")->vEvent();
    ASSERT_EQ(1, timed->Alarms().Count());
    EXPECT_EQ(quillet::eEMAIL, timed->Alarms().Item(1)->Action());
    EXPECT_EQ(1500 * 60, -timed->Alarms().Item(1)->Trigger()->AllSeconds());
    auto weekly = cal->GetEventByTitle("Weekly")->vEvent();
    ASSERT_EQ(1, weekly->Alarms().Count());  // reminders of a series stand in the entry itself
    EXPECT_EQ(quillet::eSMS, weekly->Alarms().Item(1)->Action());
    EXPECT_EQ(600, -weekly->Alarms().Item(1)->Trigger()->AllSeconds());
    // The changed instance got its own entry (its reminder), not the series'.
    auto moved = cal->GetEventByTitle("Moved")->vEvent();
    ASSERT_EQ(1, moved->Alarms().Count());
    EXPECT_EQ(300, -moved->Alarms().Item(1)->Trigger()->AllSeconds());
    EXPECT_EQ(quillet::eDISPLAY, cal->GetEventByTitle("")->vEvent()->Alarms().Item(1)->Action());

    // The feed's size goes to the log, never the feed.
    EXPECT_EQ(std::string::npos, Log().find("<feed"));
    EXPECT_NE(std::string::npos, Log().find("event feed:"));
    const std::string lastSync = cal->Quillet()->GetXPropValue("X-LASTSYNC");
    EXPECT_TRUE(std::regex_match(lastSync, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << lastSync;
}

TEST_F(CalendarModel, UidsOfSeventyOneCharactersOrMoreCompareByTheirStart) {
    auto c = gCalendar::Create();
    const std::string longUid(75, 'a');
    auto e = quillet::Event::Create();
    e->SetUID(std::make_shared<quillet::Text>(longUid + "12345"));
    c->ADDVEvent(e);
    EXPECT_TRUE(c->GetEventByUID(longUid + "zzzzz"));
    EXPECT_FALSE(c->GetEventByUID(std::string(70, 'a') + "b"));
    auto s = quillet::Event::Create();
    s->SetUID(std::make_shared<quillet::Text>("short@x"));
    c->ADDVEvent(s);
    EXPECT_TRUE(c->GetEventByUID("short@x"));
    EXPECT_FALSE(c->GetEventByUID("short@x2"));
    EXPECT_EQ(c, c->Events()->Item(2)->Vantrel());
}

#endif
