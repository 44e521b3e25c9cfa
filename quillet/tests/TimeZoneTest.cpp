/*
 * Exercises how zoned date-times in parsed calendars turn into UTC instants and host-local times,
 * with ScopedTZ pinning the host zone for each test. Most tests build calendar text with Calendar
 * and EventAt, parse it with a fresh iCalendar, and read instants back as ISO strings through Iso.
 * Several run the same cases twice: once naming America/New_York with no definition in the
 * calendar, and once with the kCustomEastern definition. Both runs expect identical answers, so
 * the calendar's own rules and the zone database must agree. Other tests compare IanaZone offsets
 * with the date library, read the host zone from several TZ spellings, and round-trip written zone
 * definitions.
 */
#include <gtest/gtest.h>

#include <date/tz.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "quillet/HostZone.h"
#include "quillet/TimeZone.h"
#include "quillet/ZoneRules.h"
#include "quillet/iCalendar.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// A US Eastern definition the way real files carry it: the 1987-2006 rules with UNTIL and the
// rules from 2007 on, so it has two observances of each kind.
const char* kCustomEastern =
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Custom Eastern\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "DTSTART:19870405T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;UNTIL=20060402T070000Z\r\n"
    "TZOFFSETFROM:-0500\r\n"
    "TZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\n"
    "END:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\n"
    "DTSTART:19671029T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20061029T060000Z\r\n"
    "TZOFFSETFROM:-0400\r\n"
    "TZOFFSETTO:-0500\r\n"
    "TZNAME:EST\r\n"
    "END:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "DTSTART:20070311T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\n"
    "TZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\n"
    "END:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\n"
    "DTSTART:20071104T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "TZOFFSETFROM:-0400\r\n"
    "TZOFFSETTO:-0500\r\n"
    "TZNAME:EST\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

// Zone definitions go ahead of the components. The empty default means the calendar carries no
// VTIMEZONE, so every TZID must be resolved by its name alone.
std::string Calendar(const std::string& body, const std::string& zones = "") {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zones + body + "END:VCALENDAR\r\n";
}

// dtstart is appended straight after the property name, so it must begin with ";" for parameters
// or ":" for a bare value, e.g. ";TZID=Europe/Berlin:20070101T080000" or ":20070701T100000Z". Each
// line in extra must end in CRLF, because END:VEVENT follows directly.
std::string EventAt(const std::string& dtstart, const std::string& extra = "") {
    return "BEGIN:VEVENT\r\nUID:e\r\nDTSTART" + dtstart + "\r\n" + extra + "END:VEVENT\r\n";
}

// UTC instant of a DTSTART value read in a calendar.
std::string UtcOf(const std::string& dtstart, const std::string& zones = "") {
    // A fresh calendar on every call, so nothing parsed by one probe can affect the next.
    auto cal = iCalendar::Create();
    cal->TryParse(Calendar(EventAt(dtstart), zones));
    // Items are numbered from 1, and the calendar holds exactly one event here.
    return Iso(cal->Events().Item(1)->DTStart()->Value());
}

// Collects the start of every period of every event that QueryEvent returns for from..to. The
// starts come out in host-local time: on a Berlin host, a 10:00 New York winter occurrence reads
// 16:00.
std::vector<std::string> HostStarts(const iCalendarPtr& cal, DateValue from, DateValue to) {
    std::vector<std::string> out;
    for (const auto& ev : cal->QueryEvent(from, to))
        for (const auto& p : ev->Periods()) out.push_back(Iso(p->StartTime()->Value()));
    return out;
}

}  // namespace

// 10:00 New York seen from Berlin: six hours later, except in the weeks when only one of the
// two zones keeps daylight time.
TEST(TimeZones, NewYorkTimesOnABerlinHost) {
    // Worked case for 15 March: New York has been on EDT since 11 March, so 10:00 is 14:00 UTC.
    // Berlin stays on CET until 25 March, so the same instant reads 15:00 there, an hour less than
    // the usual six-hour gap. On 1 November the gap narrows again, because Berlin has already left
    // summer time and New York has not.
    ScopedTZ tz("Europe/Berlin");
    struct Case {
        const char* date;
        const char* utc;
        const char* berlin;
    } cases[] = {
        {"20070104", "2007-01-04T15:00:00", "2007-01-04T16:00:00"},  // both standard
        {"20070315", "2007-03-15T14:00:00", "2007-03-15T15:00:00"},  // New York moved, Berlin not yet
        {"20070322", "2007-03-22T14:00:00", "2007-03-22T15:00:00"},
        {"20070329", "2007-03-29T14:00:00", "2007-03-29T16:00:00"},  // both daylight
        {"20070705", "2007-07-05T14:00:00", "2007-07-05T16:00:00"},
        {"20071101", "2007-11-01T14:00:00", "2007-11-01T15:00:00"},  // Berlin back, New York not yet
        {"20071108", "2007-11-08T15:00:00", "2007-11-08T16:00:00"},
    };
    for (const Case& c : cases) {
        for (const std::string& zones : {std::string(), std::string(kCustomEastern)}) {
            // A TZID naming a zone the calendar does not define must be found by name. Custom
            // Eastern exists only through the definition passed in zones.
            const std::string tzid = zones.empty() ? "America/New_York" : "Custom Eastern";
            auto cal = iCalendar::Create();
            cal->TryParse(Calendar(EventAt(";TZID=" + tzid + ":" + c.date + "T100000"), zones));
            const auto& start = cal->Events().Item(1)->DTStart();
            // Value() is the UTC instant and localtime() is the same instant on the Berlin host.
            // Each failure message names the zone and the date.
            EXPECT_EQ(Iso(start->Value()), c.utc) << tzid << " " << c.date;
            EXPECT_EQ(Iso(start->localtime()), c.berlin) << tzid << " " << c.date;
        }
    }
}

// UNTIL 20070405T140000Z is exactly 10:00 EDT on 5 April, and that last occurrence is still
// expected. EXDATE drops 22 March. The 15 March start reads 15:00 rather than 16:00 because New
// York has changed its clocks and Berlin has not.
TEST(TimeZones, WeeklyZonedMeetingKeepsItsOwnWallTime) {
    ScopedTZ tz("Europe/Berlin");
    for (const std::string& zones : {std::string(), std::string(kCustomEastern)}) {
        const std::string tzid = zones.empty() ? "America/New_York" : "Custom Eastern";
        auto cal = iCalendar::Create();
        cal->TryParse(Calendar(EventAt(";TZID=" + tzid + ":20070301T100000",
                                       "DTEND;TZID=" + tzid + ":20070301T110000\r\n"
                                       "RRULE:FREQ=WEEKLY;UNTIL=20070405T140000Z\r\n"
                                       "EXDATE;TZID=" + tzid + ":20070322T100000\r\n"),
                               zones));
        EXPECT_EQ(HostStarts(cal, DV(2007, 2, 1), DV(2007, 5, 1)),
                  (std::vector<std::string>{"2007-03-01T16:00:00", "2007-03-08T16:00:00", "2007-03-15T15:00:00",
                                            "2007-03-29T16:00:00", "2007-04-05T16:00:00"}))
            << tzid;
        auto ev = cal->Events().Item(1);
        // Five occurrences: 1, 8, 15 and 29 March, and 5 April.
        ASSERT_EQ(ev->Periods().Count(), 5);
        // Item 3 is the 15 March occurrence, whose host-local start moved by an hour. Its length
        // must still be the one hour between DTSTART and DTEND.
        EXPECT_EQ(ev->Periods().Item(3)->GetDuration()->AllSeconds(), 3600);
    }
}

// Honolulu sits ten hours behind UTC. An 08:00 Berlin start in winter is 07:00 UTC, which reads
// 21:00 on the previous day there. UNTIL equals the third occurrence's instant exactly, so three
// starts are expected.
TEST(TimeZones, UntilIsAnInstantWhateverTheHost) {
    // On a host far west of the zone, UNTIL must still be compared as the same instant.
    ScopedTZ tz("Pacific/Honolulu");
    auto cal = iCalendar::Create();
    cal->TryParse(Calendar(EventAt(";TZID=Europe/Berlin:20070101T080000",
                                   "RRULE:FREQ=DAILY;UNTIL=20070103T070000Z\r\n")));
    EXPECT_EQ(HostStarts(cal, DV(2006, 12, 1), DV(2007, 2, 1)),
              (std::vector<std::string>{"2006-12-31T21:00:00", "2007-01-01T21:00:00", "2007-01-02T21:00:00"}));
}

TEST(TimeZones, LookupOrder) {
    // With a UTC host, an unknown TZID that falls back to host time reads as plain UTC: 10:00
    // gives 10:00.
    ScopedTZ tz("UTC");
    // The calendar's own definition wins over an IANA zone of the same name.
    const std::string fixedBerlin =
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    // The definition fixes +03:00 all year, so 10:00 gives 07:00 UTC, not the 08:00 that summer
    // time in the database would give.
    EXPECT_EQ(UtcOf(";TZID=Europe/Berlin:20070701T100000", fixedBerlin), "2007-07-01T07:00:00");
    // A definition without observances says nothing; the name still does.
    EXPECT_EQ(UtcOf(";TZID=Europe/Berlin:20070701T100000",
                    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nEND:VTIMEZONE\r\n"),
              "2007-07-01T08:00:00");
    // Windows zone names, quoted display names, and a path-prefixed TZID that ends in an IANA name
    // must all resolve. For example, Kolkata at +05:30 turns 10:00 into 04:30 UTC, and Tokyo at
    // +09:00 turns it into 01:00. The display names carry their quotes because the parameter value
    // holds commas and a colon.
    struct Case {
        const char* tzid;
        const char* utc;
    } cases[] = {
        {"Europe/Berlin", "2007-07-01T08:00:00"},
        {"W. Europe Standard Time", "2007-07-01T08:00:00"},
        {"Eastern Standard Time", "2007-07-01T14:00:00"},
        {"\"(UTC-05:00) Eastern Time (US & Canada)\"", "2007-07-01T14:00:00"},
        {"\"(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi\"", "2007-07-01T04:30:00"},
        {"Tokyo Standard Time", "2007-07-01T01:00:00"},
        {"/example.org/20050126_1/America/New_York", "2007-07-01T14:00:00"},
        {"Nowhere Standard Time", "2007-07-01T10:00:00"},  // unknown: host-local
    };
    for (const Case& c : cases) EXPECT_EQ(UtcOf(std::string(";TZID=") + c.tzid + ":20070701T100000"), c.utc) << c.tzid;

    // This nests inside the UTC ScopedTZ. Destruction runs in reverse order, so berlin restores
    // UTC first and tz then restores the original TZ.
    ScopedTZ berlin("Europe/Berlin");
    // The same unknown name now falls back to Berlin summer time, +02:00, giving 08:00 UTC. The
    // floating value without TZID does the same. A trailing Z bypasses the host entirely.
    EXPECT_EQ(UtcOf(";TZID=Nowhere Standard Time:20070701T100000"), "2007-07-01T08:00:00");
    EXPECT_EQ(UtcOf(":20070701T100000"), "2007-07-01T08:00:00") << "floating: host-local";
    EXPECT_EQ(UtcOf(":20070701T100000Z"), "2007-07-01T10:00:00");
}

// RFC 5545 3.3.5: a skipped local time takes the offset before the gap, a repeated one the first.
TEST(TimeZones, OffsetsAgreeWithTheZoneDatabaseAtEveryChange) {
    // Offsets come from a table built once per zone; at each change, a second either side, and
    // outside the table's years they must be the database's own answer.
    const Secs unixDay0 = FieldsToSeconds({1970, 1, 1});
    for (const char* name : {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(name);
        ZoneRulesPtr rules = IanaZone(name);
        ASSERT_TRUE(rules);
        const date::time_zone* tz = date::locate_zone(name);
        auto expected = [&](Secs utc) {
            // sys_info::offset is in seconds east of UTC, e.g. 7200 for Berlin in summer, which
            // matches the unit that OffsetAt returns.
            return static_cast<int>(tz->get_info(date::sys_seconds(std::chrono::seconds(utc - unixDay0))).offset.count());
        };
        // These four probes lie outside 1900..2199, where the answers must still match the
        // database.
        std::vector<Secs> probes = {FieldsToSeconds({1850, 6, 1}), FieldsToSeconds({1900, 1, 1}) - 1,
                                    FieldsToSeconds({2199, 12, 31, 23, 59, 59}), FieldsToSeconds({2250, 7, 1})};
        // The loop walks from one change to the next through sys_info::end and probes a second
        // before, at, and after each change. Lord_Howe adds half-hour shifts, and Kolkata a
        // half-hour offset.
        for (Secs t = FieldsToSeconds({1900, 1, 1}); t < FieldsToSeconds({2200, 1, 1});) {
            auto info = tz->get_info(date::sys_seconds(std::chrono::seconds(t - unixDay0)));
            Secs end = info.end.time_since_epoch().count() + unixDay0;
            // The loop stops once the next change falls in 2200 or later. It also stops when end
            // does not advance, as for UTC, which has a single span with no changes; otherwise the
            // loop would never end.
            if (end >= FieldsToSeconds({2200, 1, 1}) || end <= t) break;
            probes.insert(probes.end(), {end - 1, end, end + 1});
            t = end;
        }
        // ASSERT stops at the first mismatch in this zone, and the message shows the offending
        // instant.
        for (Secs p : probes) ASSERT_EQ(rules->OffsetAt(p), expected(p)) << FormatIsoDateTime(SecondsToFields(p));
    }
}

TEST(TimeZones, GapAndOverlap) {
    // Tokyo has no daylight saving, so the host zone cannot affect these conversions.
    ScopedTZ tz("Asia/Tokyo");
    struct Case {
        const char* local;
        const char* utc;
        const char* written;
    } cases[] = {
        {"20070311T023000", "2007-03-11T07:30:00", "20070311T033000"},  // does not exist
        {"20071104T013000", "2007-11-04T05:30:00", "20071104T013000"},  // occurs twice: EDT
        {"20071104T020000", "2007-11-04T07:00:00", "20071104T020000"},
        {"20070311T013000", "2007-03-11T06:30:00", "20070311T013000"},
    };
    for (const Case& c : cases) {
        for (const std::string& zones : {std::string(), std::string(kCustomEastern)}) {
            const std::string tzid = zones.empty() ? "America/New_York" : "Custom Eastern";
            auto cal = iCalendar::Create();
            cal->TryParse(Calendar(EventAt(";TZID=" + tzid + ":" + c.local), zones));
            const auto& start = cal->Events().Item(1)->DTStart();
            EXPECT_EQ(Iso(start->Value()), c.utc) << tzid << " " << c.local;
            // A property's ToString yields its parameters and value without the property name, so
            // the expected text starts with ";TZID=".
            EXPECT_EQ(start->ToString(), ";TZID=" + tzid + ":" + c.written) << tzid << " " << c.local;
        }
    }
}

TEST(TimeZones, HostZoneFromTZ) {
    // These are four spellings of Berlin: a bare name, a colon-prefixed name, a colon-prefixed
    // path to a compiled zone file, and a POSIX rule with UTC+1 standard time and summer time from
    // the last Sunday of March to the last Sunday of October.
    for (const char* host : {"Europe/Berlin", ":Europe/Berlin", ":/usr/share/zoneinfo/Europe/Berlin",
                             "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        ScopedTZ tz(host);
        EXPECT_EQ(Iso(LocalToUTC(DV(2007, 1, 10, 12))), "2007-01-10T11:00:00") << host;
        EXPECT_EQ(Iso(LocalToUTC(DV(2007, 7, 10, 12))), "2007-07-10T10:00:00") << host;
        EXPECT_EQ(Iso(UTCToLocal(DV(2007, 7, 10, 10))), "2007-07-10T12:00:00") << host;
        // 02:30 on 25 March falls in Berlin's gap and takes the earlier offset, +1: 02:30-1h gives
        // 01:30 UTC. 02:30 on 28 October occurs twice and takes the first offset, +2, giving 00:30
        // UTC.
        EXPECT_EQ(Iso(LocalToUTC(DV(2007, 3, 25, 2, 30))), "2007-03-25T01:30:00") << host << ": gap";
        EXPECT_EQ(Iso(LocalToUTC(DV(2007, 10, 28, 2, 30))), "2007-10-28T00:30:00") << host << ": overlap";
        EXPECT_EQ(HostOffsetAt(ToSeconds(DV(2007, 7, 10))), 7200) << host;
    }
}

TEST(TimeZones, GetLocalOffset) {
    struct Case {
        const char* host;
        const char* offset;
    } cases[] = {{"Asia/Kolkata", "+05:30"}, {"UTC", "+00:00"}, {"IST-5:30", "+05:30"}, {"<-0330>3:30", "-03:30"}};
    // One default-constructed zone is asked in every case. Its answer therefore follows the host
    // TZ at the time of the call, not at construction.
    TimeZone any;
    for (const Case& c : cases) {
        ScopedTZ tz(c.host);
        EXPECT_EQ(any.GetLocalOffset(), c.offset) << c.host;
        // LocalTimeZone's current observance must carry the same offset, formatted with a colon.
        EXPECT_EQ(LocalTimeZone()->CurrentTimeZoneInfo()->TZOffsetTo()->ToColonString(), c.offset) << c.host;
    }
    {
        // Newfoundland keeps -03:30 in winter and -02:30 in summer.
        ScopedTZ tz("America/St_Johns");
        EXPECT_EQ(TimeZone::GetLocalOffsetAt(DV(2026, 1, 15)), "-03:30");
        EXPECT_EQ(TimeZone::GetLocalOffsetAt(DV(2026, 7, 15)), "-02:30");
    }
    ScopedTZ tz("Europe/Berlin");
    EXPECT_EQ(TimeZone::GetLocalOffsetAt(DV(2026, 1, 15)), "+01:00");
    EXPECT_EQ(TimeZone::GetLocalOffsetAt(DV(2026, 7, 15)), "+02:00");
    // Now, daylight saving included, against the zone database directly.
    auto info = date::locate_zone("Europe/Berlin")->get_info(std::chrono::system_clock::now());
    EXPECT_EQ(any.GetLocalOffset(), info.offset.count() == 7200 ? "+02:00" : "+01:00");
    // The local zone's TZID is the current abbreviation, e.g. CET or CEST.
    EXPECT_EQ(LocalTimeZone()->TZID(), info.abbrev);
}

TEST(TimeZones, ZonedLinesAndDefinitionsRoundTrip) {
    // The Berlin definition adds a parameter on TZNAME, a COMMENT and an RDATE list; each of these
    // must survive writing.
    const std::string zones = std::string(kCustomEastern) +
                              "BEGIN:VTIMEZONE\r\n"
                              "TZID:Europe/Berlin\r\n"
                              "X-LIC-LOCATION:Europe/Berlin\r\n"
                              "BEGIN:STANDARD\r\n"
                              "DTSTART:19701025T030000\r\n"
                              "TZNAME;LANGUAGE=de:MEZ\r\n"
                              "TZOFFSETFROM:+0200\r\n"
                              "TZOFFSETTO:+0100\r\n"
                              "COMMENT:winter\r\n"
                              "RDATE:19801026T030000,19811025T030000\r\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                              "END:STANDARD\r\n"
                              "BEGIN:DAYLIGHT\r\n"
                              "DTSTART:19700329T020000\r\n"
                              "TZNAME:MESZ\r\n"
                              "TZOFFSETFROM:+0100\r\n"
                              "TZOFFSETTO:+0200\r\n"
                              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                              "END:DAYLIGHT\r\n"
                              "END:VTIMEZONE\r\n";
    // Every TZID form must be written back as it was given, including the quoted Windows name and
    // America/New_York, which has no definition in the calendar.
    const std::vector<std::string> zoned = {
        "DTSTART;TZID=Custom Eastern:20070311T013000",
        "DTEND;TZID=Europe/Berlin:20071028T023000",
        "EXDATE;TZID=America/New_York:20070318T013000",
        "RDATE;TZID=\"W. Europe Standard Time\":20070401T090000",
    };
    // Kolkata matches no zone in the calendar, so any instant resolved against the host would come
    // out differently.
    ScopedTZ tz("Asia/Kolkata");
    auto cal = iCalendar::Create();
    cal->TryParse(Calendar(EventAt(";TZID=Custom Eastern:20070311T013000",
                                   "DTEND;TZID=Europe/Berlin:20071028T023000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
                                   "EXDATE;TZID=America/New_York:20070318T013000\r\n"
                                   "RDATE;TZID=\"W. Europe Standard Time\":20070401T090000\r\n"),
                           zones));
    // Only the two VTIMEZONE blocks count. Resolving names like America/New_York adds no
    // definition to the calendar.
    ASSERT_EQ(cal->TimeZones().Count(), 2);
    const std::string text = cal->ToString();
    for (const auto& line : zoned) EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << "\n" << text;

    // Every observance comes back, standard blocks before daylight ones, in the fixed line order.
    const std::string berlinOut =
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nX-LIC-LOCATION:Europe/Berlin\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZNAME;LANGUAGE=de:MEZ\r\nTZOFFSETFROM:+0200\r\n"
        "TZOFFSETTO:+0100\r\nCOMMENT:winter\r\nRDATE:19801026T030000,19811025T030000\r\n"
        "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10;WKST=SU\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZNAME:MESZ\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3;WKST=SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    EXPECT_NE(text.find(berlinOut), std::string::npos) << text;
    // The input order is daylight 1987, standard 1967, daylight 2007, standard 2007. The expected
    // output puts the standards first in their input order, then the daylights. Each search starts
    // at the zone's TZID, so it stays within that block.
    const size_t eastern = text.find("TZID:Custom Eastern");
    ASSERT_NE(eastern, std::string::npos);
    EXPECT_LT(text.find("DTSTART:19671029T020000", eastern), text.find("DTSTART:20071104T020000", eastern));
    EXPECT_LT(text.find("DTSTART:20071104T020000", eastern), text.find("DTSTART:19870405T020000", eastern));
    EXPECT_LT(text.find("DTSTART:19870405T020000", eastern), text.find("DTSTART:20070311T020000", eastern));

    // Written text reads back to the same instants and the same text.
    auto again = iCalendar::Create();
    // Parsing the written text and writing again must give identical text, so the written form is
    // a fixed point.
    again->TryParse(text);
    EXPECT_EQ(again->ToString(), text);
    EXPECT_EQ(again->Events().Item(1)->DTStart()->Value(), cal->Events().Item(1)->DTStart()->Value());
    EXPECT_EQ(again->Events().Item(1)->DTEnd()->Value(), cal->Events().Item(1)->DTEnd()->Value());
}

TEST(TimeZones, ObservanceModel) {
    ScopedTZ tz("Europe/Berlin");
    auto cal = iCalendar::Create();
    cal->TryParse(Calendar(EventAt(";TZID=Custom Eastern:20070101T100000"), kCustomEastern));
    auto zone = cal->TimeZones().Item(1);
    // All four blocks are kept, even though Standard() and Daylight() each expose only one of
    // them.
    ASSERT_EQ(zone->Observances().size(), 4u);
    // The last block of each kind.
    EXPECT_EQ(Iso(zone->Standard()->DTStart()->Value()), "2007-11-04T02:00:00");
    EXPECT_EQ(Iso(zone->Daylight()->DTStart()->Value()), "2007-03-11T02:00:00");
    EXPECT_EQ(zone->Daylight()->TZOffsetTo()->ToString(), "-0400");
    EXPECT_EQ(zone->Daylight()->TZName().Item(1)->Value(), "EDT");

    // The onset moved into the current year, month, day and time of DTSTART kept.
    const DateFields now = ValueToFields(NowLocal());
    // The day stays 4 in every year, so the onset keeps DTSTART's month, day and time rather than
    // recomputing the rule's first Sunday.
    const DateFields onset = ValueToFields(zone->Standard()->OccurDate());
    EXPECT_EQ(onset.year, now.year);
    EXPECT_EQ(onset.month, 11);
    EXPECT_EQ(onset.day, 4);
    EXPECT_EQ(onset.hour, 2);
    auto current = zone->CurrentTimeZoneInfo();
    EXPECT_TRUE(current == zone->Standard() || current == zone->Daylight());
    // The zone info found for the event's DTSTART is the same object as the zone's current
    // observance.
    EXPECT_EQ(cal->Events().Item(1)->DTStart()->GetTimeZoneInfo(), current);

    // Standard only: Standard answers, and the missing daylight onset reads 1 January 1900.
    TimeZone only;
    // TZOFFSETFROM carries seconds, +013000, and is written back as +0130.
    only.TryParse("TZID:X\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+013000\r\n"
                  "TZOFFSETTO:+0530\r\nRRULE:FREQ=YEARLY;INTERVAL=1;WKST=SU\r\nEND:STANDARD");
    EXPECT_EQ(only.CurrentTimeZoneInfo(), only.Standard());
    // Daylight() still returns an object on a zone that has no daylight block. Its onset is the 1
    // January 1900 placeholder.
    EXPECT_EQ(only.Daylight()->OccurDate(), FieldsToValue({1900, 1, 1, 0, 0, 0}));
    EXPECT_EQ(only.ToString(),
              "TZID:X\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0130\r\n"
              "TZOFFSETTO:+0530\r\nRRULE:FREQ=YEARLY;INTERVAL=1;WKST=SU\r\nEND:STANDARD");

    // An observance whose onset or offset cannot be read is of no use: the zone keeps it as
    // written and goes on.
    TimeZone bad;
    // The observance has no DTSTART and an unreadable offset. It becomes one unmodelled entry,
    // complete with its BEGIN and END lines, and parsing continues past it.
    bad.TryParse("TZID:Y\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:abc\r\nEND:STANDARD\r\nLAST-MODIFIED:20200101T000000Z");
    EXPECT_EQ(bad.TZID(), "Y");
    EXPECT_TRUE(bad.Last_Modified()->IsSet()) << "lines after it are read";
    ASSERT_EQ(bad.XProp().Count(), 1);
    EXPECT_EQ(bad.XProp().Item(1)->ToString(), "BEGIN:STANDARD\r\nTZOFFSETFROM:abc\r\nEND:STANDARD");
    TimeZoneInfo empty;
    // Writing an observance requires a DTSTART; one that lacks it raises a LibraryError with this
    // description.
    EXPECT_EQ(CatchError([&] { (void)empty.ToString(); }).Description(), "must input DTStart property");
    auto broken = iCalendar::Create();
    broken->TryParse(Calendar("", "BEGIN:VTIMEZONE\r\nTZID:Z\r\nBEGIN:DAYLIGHT\r\nDTSTART:x\r\n"
                                  "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n"));
    // Inside a calendar, a zone with an unreadable observance is still counted. A load warning is
    // recorded, and the block is written back verbatim.
    ASSERT_EQ(broken->TimeZones().Count(), 1);
    EXPECT_FALSE(broken->LoadWarnings().empty());
    EXPECT_NE(broken->ToString().find("BEGIN:DAYLIGHT\r\nDTSTART:x\r\nEND:DAYLIGHT"), std::string::npos);

    // A zone created in code is written back and used.
    auto made = iCalendar::Create();
    // CreateTimeZone attaches the zone to the calendar. Standard() hands out an observance to fill
    // even on a fresh zone.
    auto z = made->CreateTimeZone();
    z->SetTZID("Made");
    z->Standard()->DTStart()->TryParse("19700101T000000");
    z->Standard()->TZOffsetFrom()->TryParse("+0400");
    z->Standard()->TZOffsetTo()->TryParse("+0400");
    // After the calendar's own text is parsed back into it, exactly one zone named Made is
    // expected.
    made->TryParse(made->ToString() + "");
    ASSERT_EQ(made->TimeZones().Count(), 1);
    EXPECT_EQ(made->TimeZones().Item(1)->TZID(), "Made");
}
