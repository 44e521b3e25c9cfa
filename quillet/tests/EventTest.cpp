/*
 * Checks how one parsed event gets its end, duration, all-day flag and occurrences, and how it
 * writes its lines back. Most tests parse a single event with OneEvent and may run QueryEvent on
 * the owning calendar so that Periods holds the occurrences in that range. They then compare those
 * starts, WillOccureInDay or the ToString text with expected values. Tests whose expectations are
 * local clock times set the zone with ScopedTZ first, because starts are reported on the host
 * clock.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "quillet/HostZone.h"
#include "quillet/LibraryError.h"
#include "quillet/iCalendar.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// A calendar holding one event with the given inner lines.
iCalendarPtr OneEvent(const std::string& lines) { return Parse("BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n"); }

// Lists each period's start in ISO form, in Periods order; the periods are those left by the last
// QueryEvent on the event's calendar, so call it only after a query.
std::vector<std::string> Starts(const Event& ev) {
    std::vector<std::string> out;
    for (const auto& p : ev.Periods()) out.push_back(Iso(p->StartTime()->Value()));
    return out;
}

using S = std::vector<std::string>;

}  // namespace

// A DATE start with a DATE end one day later is all-day and lasts P1D. WillOccureInDay is true at
// 15:00 that day but false at the next midnight, so the end is exclusive.
TEST(Event, AllDayEvents) {
    ScopedTZ tz("Europe/Berlin");
    auto cal = OneEvent("UID:d\r\nDTSTART;VALUE=DATE:20070101\r\nDTEND;VALUE=DATE:20070102\r\n");
    auto ev = cal->Events().Item(1);
    EXPECT_TRUE(ev->IsAllDay());
    EXPECT_EQ(ev->Duration()->ToString(), "P1D");
    auto found = cal->QueryEvent(DV(2007, 1, 1), DV(2007, 1, 2));
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(Starts(*ev), S{"2007-01-01T00:00:00"});
    EXPECT_TRUE(ev->WillOccureInDay(DV(2007, 1, 1, 15)));
    EXPECT_FALSE(ev->WillOccureInDay(DV(2007, 1, 2)));

    // Without an end, or with an end equal to its start (as holiday feeds write it), an all-day
    // event lasts its day; a timed event that ends where it starts is an instant on its day.
    for (const char* text : {"UID:b\r\nDTSTART;VALUE=DATE:20070101\r\n",
                             "UID:b\r\nDTSTART;VALUE=DATE:20070101\r\nDTEND;VALUE=DATE:20070101\r\n",
                             "UID:b\r\nDTSTART;VALUE=DATE:20070101\r\nRRULE:FREQ=YEARLY;COUNT=2\r\n",
                             "UID:b\r\nDTSTART:20070101T000000\r\n", "UID:b\r\nDTSTART:20070101T000000\r\nDTEND:20070101T000000\r\n"}) {
        // Covers a missing end, an end equal to the start, a yearly rule whose second start (2008)
        // lies outside the range, and the two timed forms.
        auto bare = OneEvent(text);
        auto b = bare->Events().Item(1);
        // With no end, or an end equal to the start, DTEnd reports the start value; the all-day
        // forms still occupy their day, as the checks below show.
        EXPECT_EQ(b->DTEnd()->Value(), b->DTStart()->Value()) << text;
        EXPECT_EQ(bare->QueryEvent(DV(2007, 1, 1), DV(2007, 1, 2)).Count(), 1) << text;
        EXPECT_EQ(Starts(*b), S{"2007-01-01T00:00:00"}) << text;
        EXPECT_TRUE(b->WillOccureInDay(DV(2007, 1, 1))) << text;
        EXPECT_FALSE(b->WillOccureInDay(DV(2006, 12, 31))) << text;
        EXPECT_FALSE(b->WillOccureInDay(DV(2007, 1, 2))) << text;
        // Both neighbouring ranges only touch the event at a midnight, and neither counts. A
        // zero-length event at 00:00 is found by a range starting there but not by one ending
        // there.
        EXPECT_EQ(bare->QueryEvent(DV(2006, 12, 31), DV(2007, 1, 1)).Count(), 0) << text << ": not the day before";
        EXPECT_EQ(bare->QueryEvent(DV(2007, 1, 2), DV(2007, 1, 3)).Count(), 0) << text << ": nor the day after";
    }

    // A timed event that runs from one UTC midnight to the next is not all-day.
    auto utc = OneEvent("UID:u\r\nDTSTART:20070101T000000Z\r\nDTEND:20070102T000000Z\r\n");
    // Twenty-four hours of UTC time do not make an event all-day; the checks above tie all-day to
    // a DATE start.
    EXPECT_FALSE(utc->Events().Item(1)->IsAllDay());
}

// From 10:00Z with PT1H the end is derived as 11:00. ToString writes that DTEND and drops
// DURATION, and the reverse case derives PT1H30M from an 11:30 end.
TEST(Event, DurationAndEndDeriveEachOther) {
    ScopedTZ tz("UTC");
    auto cal = OneEvent("UID:x\r\nDTSTART:20070101T100000Z\r\nDURATION:PT1H\r\n");
    auto ev = cal->Events().Item(1);
    EXPECT_EQ(Iso(ev->DTEnd()->Value()), "2007-01-01T11:00:00");
    std::string text = ev->ToString();
    EXPECT_NE(text.find("DTEND:20070101T110000Z"), std::string::npos);
    EXPECT_EQ(text.find("DURATION"), std::string::npos);

    auto both = OneEvent("UID:y\r\nDTSTART:20070101T100000Z\r\nDTEND:20070101T113000Z\r\n");
    EXPECT_EQ(both->Events().Item(1)->Duration()->ToString(), "PT1H30M");

    // An event built only through setters derives its duration the same way: 09:00 to 10:15 gives
    // PT1H15M.
    Event e;
    e.SetDTStartValue(DV(2007, 3, 1, 9));
    e.SetDTEndValue(DV(2007, 3, 1, 10, 15));
    EXPECT_EQ(e.Duration()->ToString(), "PT1H15M");
    EXPECT_FALSE(e.IsAllDay());
    // Setting a start at exactly midnight turns it into a DATE value.
    e.SetDTStartValue(DV(2007, 3, 1));
    EXPECT_TRUE(e.DTStart()->IsDate()) << "a midnight start is a date";
}

// A default event writes CLASS:Public as its first line and no STATUS or stamps.
TEST(Event, WritingStampsNothingAndMarksStampInUtc) {
    ScopedTZ tz("Europe/Berlin");
    Event e;
    std::string text = e.ToString();
    EXPECT_EQ(text.rfind("CLASS:Public", 0), 0u);
    for (const char* name : {"STATUS", "CREATED", "LAST-MODIFIED"})
        EXPECT_EQ(text.find(name), std::string::npos) << name << " on a new event nobody marked";

    // A made item carries CREATED and LAST-MODIFIED, a changed one a fresh LAST-MODIFIED; each
    // is the current time in UTC, not local time marked Z (an hour off in Berlin).
    DateValue before = NowUTC();
    // MarkCreated sets CREATED and LAST-MODIFIED to the same current UTC instant. The tolerance
    // 2.0/86400 is two seconds, as DateValue counts in days.
    e.MarkCreated();
    text = e.ToString();
    EXPECT_NEAR(e.Created()->Value(), before, 2.0 / 86400);
    EXPECT_EQ(e.Last_Modified()->Value(), e.Created()->Value());
    // The written CREATED line is the stored value plus Z, so the stored value must already be UTC
    // for the line to be right.
    EXPECT_NE(text.find("CREATED:" + FormatBasicDateTime(ValueToFields(e.Created()->Value())) + "Z"),
              std::string::npos);
    // ToString must leave LAST-MODIFIED alone; only MarkModified refreshes it.
    e.Last_Modified()->SetValue(DV(2000, 1, 1));
    e.ToString();
    EXPECT_EQ(e.Last_Modified()->Value(), DV(2000, 1, 1)) << "a save is no change";
    e.MarkModified();
    EXPECT_NEAR(e.Last_Modified()->Value(), before, 2.0 / 86400);
    EXPECT_TRUE(e.Last_Modified()->IsUTCTime());

    // The calendar's own factory makes an item of the user's; a read one keeps what it had.
    auto cal = iCalendar::Create();
    // CreateEvent on a calendar stamps CREATED, but an event read from text gets neither stamp
    // when written.
    EXPECT_TRUE(cal->CreateEvent()->Created()->IsSet());
    auto read = OneEvent("UID:r\r\nDTSTART:20070101T100000Z\r\n")->Events().Item(1);
    text = read->ToString();
    EXPECT_EQ(text.find("CREATED"), std::string::npos);
    EXPECT_EQ(text.find("LAST-MODIFIED"), std::string::npos);
}

// Status maps to 0, 1 and 2 for the known keywords and -1 otherwise; only CANCELLED makes IsActive
// false. Keywords match in any case and are written upper case, while an unknown keyword is
// written back as read.
TEST(Event, StatusKeywords) {
    struct Case {
        const char* line;
        int status;
        bool active;
        const char* written;
    } cases[] = {
        {"STATUS:TENTATIVE", 0, true, "STATUS:TENTATIVE"},
        {"STATUS:CONFIRMED", 1, true, "STATUS:CONFIRMED"},
        {"STATUS:CANCELLED", 2, false, "STATUS:CANCELLED"},
        {"STATUS:DONE", -1, true, "STATUS:DONE"},  // unknown: no status, the line kept as read
        {"STATUS:Cancelled", 2, false, "STATUS:CANCELLED"},  // keywords ignore case
        {"SUMMARY:no status", -1, true, nullptr},  // none is written back as none
    };
    for (const Case& c : cases) {
        auto ev = OneEvent(std::string("UID:s\r\nDTSTART:20070101T100000Z\r\n") + c.line + "\r\n")->Events().Item(1);
        EXPECT_EQ(ev->Status(), c.status) << c.line;
        EXPECT_EQ(ev->IsActive(), c.active) << c.line;
        std::string text = ev->ToString();
        if (c.written) EXPECT_NE(text.find(c.written), std::string::npos) << c.line;
        else EXPECT_EQ(text.find("STATUS"), std::string::npos) << c.line;
        // find equal to rfind means STATUS appears at most once, so a kept line and a modelled
        // status are never both written.
        EXPECT_EQ(text.find("STATUS"), text.rfind("STATUS")) << c.line;
        // A status chosen replaces whatever was read, a kept keyword included.
        ev->SetStatus(CONFIRMED);
        text = ev->ToString();
        EXPECT_NE(text.find("STATUS:CONFIRMED"), std::string::npos) << c.line;
        EXPECT_EQ(text.find("STATUS"), text.rfind("STATUS")) << c.line;
    }
}

// Only one of the two rules is modelled. The rule with an unknown frequency, the rule with a
// parameter and the date-only PERIOD value must still each reappear in the text.
TEST(Event, LinesTheModelCannotHoldAreWrittenBackAsRead) {
    auto ev = OneEvent("UID:r\r\nDTSTART:20070101T100000Z\r\nRRULE:FREQ=FORTNIGHTLY;COUNT=2\r\n"
                       "RRULE;X-SRC=app:FREQ=DAILY;COUNT=2\r\nRDATE;VALUE=PERIOD:20070110/20070111\r\n")
                  ->Events()
                  .Item(1);
    ASSERT_EQ(ev->RRule().Count(), 1) << "a rule of unknown frequency is not expanded";
    std::string text = ev->ToString();
    for (const char* line : {"\r\nRRULE:FREQ=FORTNIGHTLY;COUNT=2", "\r\nRRULE;X-SRC=app:FREQ=DAILY;",
                             "\r\nRDATE;VALUE=PERIOD:20070110/20070111"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// With a DATE start labelled with a zone, P1D ends at the next midnight rather than at a time
// shifted by Denver's offset. The zone label is not written back.
TEST(Event, ADateStartIgnoresItsZone) {
    // The end derived from a date and a whole-day duration is the next day, not a time of day
    // in the zone the date was labelled with.
    ScopedTZ tz("America/Denver");
    auto cal = OneEvent("UID:d\r\nDTSTART;TZID=America/Denver;VALUE=DATE:20041125\r\nDURATION:P1D\r\n");
    auto ev = cal->Events().Item(1);
    EXPECT_EQ(Iso(ev->DTEnd()->Value()), Iso(DV(2004, 11, 26)));
    EXPECT_TRUE(ev->IsAllDay());
    cal->QueryEvent(DV(2004, 11, 24), DV(2004, 11, 28));
    EXPECT_EQ(Starts(*ev), S{Iso(DV(2004, 11, 25))});
    EXPECT_EQ(ev->ToString().find("TZID"), std::string::npos);
}

// An escaped comma stays inside one category, and the semicolon in REQUEST-STATUS is escaped when
// written.
TEST(Event, ListPropertiesKeepEachLine) {
    auto ev = OneEvent(
        "UID:l\r\nDTSTART:20070101T100000Z\r\nCATEGORIES:Work\\,Home\r\nCATEGORIES;LANGUAGE=de:Arbeit\r\n"
        "REQUEST-STATUS:2.0;Success\r\nRESOURCES:Projector\r\nCOMMENT:c\r\nCONTACT:Jim\r\n"
        "RELATED-TO:parent\r\nATTACH;FMTTYPE=text/plain:http://example.com/a.txt\r\n"
        "PRIORITY:5\r\nSEQUENCE:3\r\nGEO:37.386013;-122.082932\r\nURL:http://example.com/e\r\n"
        "CLASS:PRIVATE\r\nTRANSP:OPAQUE\r\n")->Events().Item(1);
    ASSERT_EQ(ev->Categories().Count(), 2);
    EXPECT_EQ(ev->Categories().Item(1)->Value(), "Work,Home");
    EXPECT_EQ(ev->RStatus().Item(1)->Value(), "2.0;Success");
    EXPECT_EQ(ev->Attach().Item(1)->Value(), "http://example.com/a.txt");
    EXPECT_EQ(ev->Priority(), 5);
    EXPECT_EQ(ev->GEO()->Longitude(), -122.082932);
    // A CRLF is appended before searching so the last written line matches the same pattern as the
    // others.
    std::string once = ev->ToString();
    for (const char* line : {"CATEGORIES:Work\\,Home\r\n", "CATEGORIES;LANGUAGE=de:Arbeit\r\n",
                             "REQUEST-STATUS:2.0\\;Success\r\n", "RESOURCES:Projector\r\n",
                             "ATTACH;FMTTYPE=text/plain:http://example.com/a.txt\r\n", "PRIORITY:5\r\n",
                             "SEQUENCE:3\r\n", "GEO:37.386013;-122.082932\r\n", "CLASS:PRIVATE\r\n",
                             "URL:http://example.com/e\r\n", "TRANSP:OPAQUE\r\n", "RELATED-TO:parent\r\n"})
        EXPECT_NE((once + "\r\n").find(line), std::string::npos) << line;
    auto clone = ev->Clone();
    // The clone's text must equal the original's, so escaping on write and unescaping on read
    // cancel exactly.
    EXPECT_EQ(clone->ToString(), once) << "a second reading adds no backslashes and loses nothing";
}

// Two categories on one line must not come back as one category that contains a comma.
TEST(Event, ListValuesPartAtUnescapedCommas) {
    // In the third case the text holds an escaped backslash followed by a plain comma, so the
    // comma separates and the first value ends in one backslash.
    struct Case {
        const char* line;
        std::vector<std::string> categories, resources;
    } cases[] = {
        {"CATEGORIES:Work,Home", {"Work", "Home"}, {}},
        {"CATEGORIES:Work\\,Home", {"Work,Home"}, {}},
        {"CATEGORIES:back\\\\,slash", {"back\\", "slash"}, {}},
        {"CATEGORIES;LANGUAGE=de:Arbeit,Familie", {"Arbeit", "Familie"}, {}},
        {"RESOURCES:Projector,Screen\\, large", {}, {"Projector", "Screen, large"}},
    };
    // Collects each item's Value in collection order.
    auto values = [](TextCollection& c) {
        std::vector<std::string> v;
        for (const auto& t : c) v.push_back(t->Value());
        return v;
    };
    for (const Case& c : cases) {
        auto ev = OneEvent(std::string("UID:c\r\nDTSTART:20070101T100000Z\r\n") + c.line + "\r\n")->Events().Item(1);
        EXPECT_EQ(values(ev->Categories()), c.categories) << c.line;
        EXPECT_EQ(values(ev->Resources()), c.resources) << c.line;
        // After cloning, the same split must come back, so written values are escaped again
        // wherever they contain a comma.
        auto again = ev->Clone();
        EXPECT_EQ(values(again->Categories()), c.categories) << c.line << " written back";
        EXPECT_EQ(values(again->Resources()), c.resources) << c.line << " written back";
    }
    // Values read from one line go back onto that one line with its LANGUAGE parameter, not one
    // line per value.
    auto de = OneEvent("UID:c\r\nDTSTART:20070101T100000Z\r\nCATEGORIES;LANGUAGE=de:Arbeit,Familie\r\n")->Events().Item(1);
    EXPECT_NE((de->ToString() + "\r\n").find("CATEGORIES;LANGUAGE=de:Arbeit,Familie\r\n"), std::string::npos)
        << "the values of one line go back onto it, with its parameters";
}

// For each unreadable line, parsing goes on, and SUMMARY after it is still read. Nothing partial
// reaches ExDate or RRule; the line becomes exactly one XProp that writes back verbatim.
TEST(Event, UnreadableValuesAreKeptAsWrittenAndOnlyAMissingStartFails) {
    for (const char* bad : {"PRIORITY:high", "GEO:north", "DURATION:soon", "DTSTAMP:19970901T13", "DTEND;TZID=A;TZID=B:20070101T110000",
                            "EXDATE:20070108T100000Z,2007", "RRULE:FREQ=DAILY;COUNT=x"}) {
        Event e;
        e.TryParse(std::string("UID:x\r\nDTSTART:20070101T100000Z\r\n") + bad + "\r\nSUMMARY:after\r\n");
        EXPECT_EQ(e.Summary()->Value(), "after") << bad;
        EXPECT_TRUE(e.ExDate().Empty() && e.RRule().Empty()) << bad << ": nothing half read";
        ASSERT_EQ(e.XProp().Count(), 1) << bad;
        EXPECT_EQ(e.XProp().Item(1)->ToString(), bad);
        const std::string text = e.ToString() + "\r\n";
        EXPECT_NE(text.find(std::string(bad) + "\r\n"), std::string::npos) << bad;
        // A DURATION kept as raw text must not also produce a derived DTEND.
        if (std::string(bad).rfind("DURATION", 0) == 0) {
            EXPECT_EQ(text.find("DTEND"), std::string::npos) << "no end is made up beside one kept as written";
        }
    }
    Event e;
    auto err = CatchError([&] { e.TryParse("UID:x\r\nDTSTART:2007\r\nSUMMARY:s\r\n"); });
    EXPECT_EQ(err.Number(), 777);
    EXPECT_EQ(err.Description(), "Invalid event format");
    EXPECT_EQ(err.Line(), 2);
    EXPECT_EQ(err.Property(), "DTSTART");
    EXPECT_EQ(e.UID()->Value(), "x") << "what was read stays";
}

// RDate counts 3 + 2 values and ExDate 2 + 1. Of the starts 01-08, 01-15, 01-22, 01-29, 02-05 and
// 02-12, EXDATE removes 01-15 and 01-22; 01-29 stays because its EXDATE is at 10:00:01.
TEST(Event, ExDatesAndRDates) {
    ScopedTZ tz("UTC");
    auto cal = OneEvent(
        "UID:r\r\nDTSTART:20070108T100000Z\r\nDTEND:20070108T110000Z\r\n"
        "RDATE:20070115T100000Z,20070122T100000Z,20070129T100000Z\r\n"
        "RDATE;VALUE=PERIOD:20070205T100000Z/20070205T130000Z,20070212T100000Z/PT30M\r\n"
        "EXDATE:20070115T100000Z,20070122T100000Z\r\nEXDATE:20070129T100001Z\r\n");
    auto ev = cal->Events().Item(1);
    ASSERT_EQ(ev->RDate().Count(), 5);
    ASSERT_EQ(ev->ExDate().Count(), 3);
    cal->QueryEvent(DV(2007, 1, 1), DV(2007, 3, 1));
    EXPECT_EQ(Starts(*ev), (S{"2007-01-08T10:00:00", "2007-01-29T10:00:00", "2007-02-05T10:00:00",
                              "2007-02-12T10:00:00"}))
        << "every listed EXDATE applies; one a second off removes nothing";
    // Period values occur with their own length.
    EXPECT_EQ(Iso(ev->Periods().Item(3)->EndTime()->Value()), "2007-02-05T13:00:00");
    // Periods are 1-based. Item 4 is 10:00 plus PT30M, so 10:30; item 1, the DTSTART occurrence,
    // takes the event's own one-hour length.
    EXPECT_EQ(Iso(ev->Periods().Item(4)->EndTime()->Value()), "2007-02-12T10:30:00");
    EXPECT_EQ(Iso(ev->Periods().Item(1)->EndTime()->Value()), "2007-01-08T11:00:00");
    EXPECT_TRUE(ev->WillOccureInDay(DV(2007, 2, 5)));
    EXPECT_FALSE(ev->WillOccureInDay(DV(2007, 1, 15)));

    // Each line is written back as it was read: its values together, with its parameters once.
    std::string text = ev->ToString();
    for (const char* line : {"RDATE:20070115T100000Z,20070122T100000Z,20070129T100000Z\r\n",
                             "RDATE;VALUE=PERIOD:20070205T100000Z/20070205T130000Z,20070212T100000Z/PT30M\r\n",
                             "EXDATE:20070115T100000Z,20070122T100000Z\r\n", "EXDATE:20070129T100001Z\r\n"})
        EXPECT_NE((text + "\r\n").find(line), std::string::npos) << line << text;
    // Parsing the written text again gives the same counts and identical text, so writing is
    // stable.
    auto again = OneEvent(text + "\r\n")->Events().Item(1);
    EXPECT_EQ(again->RDate().Count(), 5);
    EXPECT_EQ(again->ExDate().Count(), 3);
    EXPECT_EQ(again->ToString(), text);

    // A range that holds no occurrence: nothing returned, periods emptied.
    EXPECT_EQ(cal->QueryEvent(DV(2008, 1, 1), DV(2008, 2, 1)).Count(), 0);
    // Periods reflects only the last query, so a range with no occurrence leaves it empty.
    EXPECT_EQ(ev->Periods().Count(), 0);
}

// 15:00Z on a New York host in January (UTC-5) is 10:00 local, running to 11:00. A range from
// 11:00 or ending at 10:00 only touches it, while one ending a second before 11:00 overlaps.
TEST(Event, TimedEventsOccurOnTheHostClock) {
    ScopedTZ tz("America/New_York");
    auto cal = OneEvent("UID:t\r\nDTSTART:20070101T150000Z\r\nDTEND:20070101T160000Z\r\n");
    auto ev = cal->Events().Item(1);
    ASSERT_EQ(cal->QueryEvent(DV(2007, 1, 1), DV(2007, 1, 2)).Count(), 1);
    EXPECT_EQ(Starts(*ev), S{"2007-01-01T10:00:00"});
    // Overlap is strict at both ends.
    EXPECT_EQ(cal->QueryEvent(DV(2007, 1, 1, 11), DV(2007, 1, 2)).Count(), 0);
    EXPECT_EQ(cal->QueryEvent(DV(2007, 1, 1), DV(2007, 1, 1, 10)).Count(), 0);
    EXPECT_EQ(cal->QueryEvent(DV(2007, 1, 1, 10, 59, 59), DV(2007, 1, 1, 11)).Count(), 1);
}

// Vienna is UTC+2 on 20 October and UTC+1 on 20 November. So 12:00Z shows as 14:00 and then 13:00,
// while a floating 14:00 stays 14:00. COUNT=7 from May ends in November.
TEST(Event, ARecurringStartKeepsTheClockItWasGivenOn) {
    // In UTC the occurrences keep their UTC time across the host's change to winter time; a
    // floating start keeps its wall time on the host's clock.
    ScopedTZ tz("Europe/Vienna");
    struct Case {
        const char* start;
        const char* october;
        const char* november;
    } cases[] = {
        {"DTSTART:20050520T120000Z", "2005-10-20T14:00:00", "2005-11-20T13:00:00"},
        {"DTSTART:20050520T140000", "2005-10-20T14:00:00", "2005-11-20T14:00:00"},
    };
    for (const Case& c : cases) {
        auto cal = OneEvent(std::string("UID:m\r\n") + c.start + "\r\nDURATION:PT1H\r\nRRULE:FREQ=MONTHLY;COUNT=7\r\n");
        auto ev = cal->Events().Item(1);
        cal->QueryEvent(DV(2005, 10, 1), DV(2005, 12, 1));
        EXPECT_EQ(Starts(*ev), (S{c.october, c.november})) << c.start;
    }
}

// Clone copies the written properties, X- ones included. It does not copy the native index (7
// becomes 0), the periods or the owning calendar, and the copy's X- properties are separate from
// the original's.
TEST(Event, CloneCopiesWhatIsWrittenOnly) {
    auto cal = OneEvent("UID:c\r\nSUMMARY:Copy me\r\nDTSTART:20070101T100000Z\r\nX-VOD-ISMODIFIED:1\r\n");
    auto ev = cal->Events().Item(1);
    ev->SetNativeIndex(7);
    cal->QueryEvent(DV(2006, 1, 1), DV(2008, 1, 1));
    auto copy = ev->Clone();
    EXPECT_EQ(copy->Summary()->Value(), "Copy me");
    EXPECT_EQ(copy->GetXPropValue("X-VOD-ISMODIFIED"), "1");
    EXPECT_EQ(copy->NativeIndex(), 0);
    EXPECT_EQ(copy->Periods().Count(), 0);
    EXPECT_EQ(copy->Quillet(), nullptr);
    copy->SetXPropValue("X-VOD-ISMODIFIED", "0");
    EXPECT_EQ(ev->GetXPropValue("X-VOD-ISMODIFIED"), "1");
}

// Weekly from Monday 01-01 gives three starts up to 01-20. The query over 02-01 to 02-20 must
// build new period objects: 02-05, 02-12 and 02-19.
TEST(Event, PeriodsHeldFromAnEarlierQueryKeepTheirValues) {
    ScopedTZ tz("UTC");
    auto cal = OneEvent("UID:w\r\nDTSTART:20070101T090000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\n");
    auto ev = cal->Events().Item(1);
    cal->QueryEvent(DV(2007, 1, 1), DV(2007, 1, 20));
    ASSERT_EQ(Starts(*ev), (S{"2007-01-01T09:00:00", "2007-01-08T09:00:00", "2007-01-15T09:00:00"}));
    auto heldPeriod = ev->Periods().Item(1);
    auto heldStart = ev->Periods().Item(2)->StartTime();
    // A later query of other weeks works with objects nobody holds; what a caller kept stays as it was.
    cal->QueryEvent(DV(2007, 2, 1), DV(2007, 2, 20));
    EXPECT_EQ(Starts(*ev), (S{"2007-02-05T09:00:00", "2007-02-12T09:00:00", "2007-02-19T09:00:00"}));
    EXPECT_EQ(Iso(heldPeriod->StartTime()->Value()), "2007-01-01T09:00:00");
    EXPECT_EQ(Iso(heldStart->Value()), "2007-01-08T09:00:00");
    // No period or start from the new query may be an object held from the first one.
    for (const auto& p : ev->Periods()) {
        EXPECT_NE(p, heldPeriod);
        EXPECT_NE(p->StartTime(), heldStart);
    }
}
