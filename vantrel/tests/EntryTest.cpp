#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "quillet/iCalendar.h"
#include "vantrel/gCalendar.h"

namespace {

// One event of a parsed calendar, wrapped as the sync wraps it.
struct Parsed {
    quillet::iCalendarPtr doc = quillet::iCalendar::Create();
    vantrel::gCalendarPtr cal = vantrel::gCalendar::Create();
    vantrel::gEventPtr g;
    explicit Parsed(const std::string& lines) {
        doc->TryParse("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:u1\r\nSUMMARY:S\r\n" + lines +
                      "END:VEVENT\r\nEND:VCALENDAR\r\n");
        g = cal->ADDVEvent(doc->Events().Item(1));
    }
    pugi::xml_document Insert() {
        int counter = 0;
        const std::string text = g->ToBatchEntry(counter, "insert");
        pugi::xml_document d;
        EXPECT_TRUE(d.load_string(text.c_str())) << text;
        return d;
    }
};

TEST(Entry, TimesAreSentWithTheOffsetOfTheirOwnInstantAndAllDayEventsAsDates) {
    struct Case {
        const char* lines;
        const char* start;
        const char* end;
    } cases[] = {
        {"DTSTART;TZID=Europe/Berlin:20270705T143000\r\nDTEND;TZID=Europe/Berlin:20270705T153000\r\n",
         "2027-07-05T14:30:00.000+02:00", "2027-07-05T15:30:00.000+02:00"},
        {"DTSTART;TZID=Europe/Berlin:20270105T143000\r\nDTEND;TZID=Europe/Berlin:20270105T153000\r\n",
         "2027-01-05T14:30:00.000+01:00", "2027-01-05T15:30:00.000+01:00"},
        {"DTSTART:20270105T143000Z\r\nDTEND:20270105T153000Z\r\n", "2027-01-05T14:30:00.000+00:00",
         "2027-01-05T15:30:00.000+00:00"},
        {"DTSTART;VALUE=DATE:20270501\r\nDTEND;VALUE=DATE:20270503\r\n", "2027-05-01", "2027-05-03"},
        // An all-day event without an end lasts its day.
        {"DTSTART;VALUE=DATE:20270501\r\n", "2027-05-01", "2027-05-02"},
    };
    for (const Case& c : cases) {
        Parsed p(c.lines);
        pugi::xml_document d = p.Insert();
        pugi::xml_node when = d.document_element().child("gd:when");
        EXPECT_STREQ(c.start, when.attribute("startTime").value()) << c.lines;
        EXPECT_STREQ(c.end, when.attribute("endTime").value()) << c.lines;
    }
}

TEST(Entry, UnknownStatusTranspAndActionGoAsTheServicesDefaults) {
    Parsed p("DTSTART:20270105T143000Z\r\nDTEND:20270105T153000Z\r\nSTATUS:NEEDS-ACTION\r\nTRANSP:SOMETIMES\r\n"
             "BEGIN:VALARM\r\nACTION:X-BEEP\r\nTRIGGER:-PT1500M\r\nEND:VALARM\r\n"
             "BEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:-PT90S\r\nEND:VALARM\r\n");
    p.g->vEvent()->SetStatus(7);
    p.g->vEvent()->Alarms().Item(1)->SetAction(-1);
    pugi::xml_document d = p.Insert();
    pugi::xml_node e = d.document_element();
    EXPECT_STREQ("http://schemas.google.com/g/2005#event.confirmed", e.child("gd:eventStatus").attribute("value").value());
    EXPECT_STREQ("http://schemas.google.com/g/2005#event.opaque", e.child("gd:transparency").attribute("value").value());
    pugi::xml_node r = e.child("gd:when").child("gd:reminder");
    EXPECT_STREQ("alert", r.attribute("method").value());
    EXPECT_STREQ("1500", r.attribute("minutes").value());
    r = r.next_sibling("gd:reminder");
    EXPECT_STREQ("email", r.attribute("method").value());
    EXPECT_STREQ("2", r.attribute("minutes").value());  // whole minutes
    EXPECT_FALSE(e.child("gd:reminder"));
}

TEST(Entry, RecurrenceCarriesExceptionsExtraDatesZonesAndAUtcUntil) {
    quillet::iCalendarPtr doc = quillet::iCalendar::Create();
    doc->TryParse(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Office\r\nBEGIN:STANDARD\r\n"
        "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:u\r\nSUMMARY:Series\r\nDTSTART;TZID=Office:20270301T100000\r\n"
        "DTEND;TZID=Office:20270301T110000\r\nRRULE:FREQ=DAILY;UNTIL=20270310T100000\r\n"
        "EXDATE;TZID=Office:20270303T100000\r\nRDATE;TZID=Office:20270320T100000\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto cal = vantrel::gCalendar::Create();
    auto g = cal->ADDVEvent(doc->Events().Item(1));
    int counter = 0;
    pugi::xml_document d;
    ASSERT_TRUE(d.load_string(g->ToBatchEntry(counter, "insert").c_str()));
    pugi::xml_node e = d.document_element();
    EXPECT_FALSE(e.child("gd:when"));
    EXPECT_STREQ("15", e.child("gd:reminder").attribute("minutes").value());
    const std::string rec = e.child("gd:recurrence").text().get();
    for (const char* part : {"DTSTART;TZID=Office:20270301T100000\n", "DTEND;TZID=Office:20270301T110000\n",
                             "UNTIL=20270310T070000Z", "EXDATE;TZID=Office:20270303T100000\n",
                             "RDATE;TZID=Office:20270320T100000\n", "BEGIN:VTIMEZONE", "TZID:Office", "END:VTIMEZONE"})
        EXPECT_NE(std::string::npos, rec.find(part)) << part << " in\n" << rec;

    // A date series ends with a date, whatever type its end was given.
    quillet::iCalendarPtr d2 = quillet::iCalendar::Create();
    d2->TryParse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:v\r\nDTSTART;VALUE=DATE:20270301\r\n"
                 "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto g2 = cal->ADDVEvent(d2->Events().Item(1));
    EXPECT_NE(std::string::npos, g2->RecurrenceText().find("DTEND;VALUE=DATE:20270302\r\n")) << g2->RecurrenceText();
}

TEST(Entry, BatchEntriesCountAndDeclareTheirPrefixes) {
    Parsed p("DTSTART:20270105T143000Z\r\nDTEND:20270105T153000Z\r\n");
    int counter = 0;
    // An update of an event without an entry sends nothing and takes no number.
    EXPECT_EQ("", p.g->ToBatchEntry(counter, "update"));
    EXPECT_EQ(0, counter);
    const std::string insert = p.g->ToBatchEntry(counter, "insert");
    EXPECT_EQ(1, counter);
    EXPECT_NE(std::string::npos, insert.find("xmlns:gd=\"http://schemas.google.com/g/2005\""));
    const std::string both = p.g->ToBatchEntry(counter, "deleteinsert");
    EXPECT_EQ(3, counter);
    EXPECT_NE(std::string::npos, both.find("<batch:id>2</batch:id><batch:operation type=\"delete\""));
    EXPECT_NE(std::string::npos, both.find("<batch:id>3</batch:id><batch:operation type=\"insert\""));
}

}  // namespace
