// Several components of one event: revisions of it, instances that override its occurrences (one,
// or this one and the future ones), and the zones they are written in.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "quillet/iCalendar.h"

namespace quillet {
namespace {

using test::DV;
using test::Iso;
using test::Parse;
using test::ScopedTZ;

// The summaries and local starts a query of [from, to) finds, in order of start.
std::vector<std::string> Found(const iCalendarPtr& cal, DateValue from, DateValue to) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& ev : cal->QueryEvent(from, to))
        for (const auto& p : ev->Periods()) rows.emplace_back(Iso(p->StartTime()->Value()), ev->Summary()->Value());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (const auto& [at, what] : rows) out.push_back(at + " " + what);
    return out;
}

TEST(Revisions, OnlyTheNewestOfOneUidCounts) {
    ScopedTZ tz("UTC");
    auto ev = [](const std::string& summary, const std::string& more) {
        return "BEGIN:VEVENT\r\nUID:u\r\nSUMMARY:" + summary + "\r\nDTSTART:20200101T100000Z\r\n" + more + "END:VEVENT\r\n";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"the higher SEQUENCE", ev("new", "SEQUENCE:2\r\n") + ev("old", "SEQUENCE:1\r\n"), "new"},
        {"then the later LAST-MODIFIED", ev("new", "LAST-MODIFIED:20200102T000000Z\r\n") + ev("old", "LAST-MODIFIED:20200101T000000Z\r\n"), "new"},
        {"then the later DTSTAMP", ev("old", "DTSTAMP:20200101T000000Z\r\n") + ev("new", "DTSTAMP:20200102T000000Z\r\n"), "new"},
        {"then the later in the file", ev("old", "") + ev("new", ""), "new"},
        {"exact duplicates count once", ev("same", "") + ev("same", ""), "same"},
    };
    for (const Case& c : cases) {
        auto cal = Parse(c.text);
        EXPECT_EQ(Found(cal, DV(2020, 1, 1), DV(2020, 1, 2)), std::vector<std::string>{std::string("2020-01-01T10:00:00 ") + c.shown})
            << c.what;
        EXPECT_EQ(cal->Events().Count(), 2) << c.what << ": both stay";
        auto saved = iCalendar::Create();
        saved->TryParse(cal->ToString());
        EXPECT_EQ(saved->Events().Count(), 2) << c.what << ": and are saved";
    }
}

TEST(Revisions, InstancesOfTheNewestMaster) {
    ScopedTZ tz("UTC");
    const std::string master =
        "BEGIN:VEVENT\r\nUID:s\r\nSEQUENCE:2\r\nSUMMARY:series\r\nDTSTART:20200106T100000Z\r\nDURATION:PT1H\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE:20200113T100000Z\r\nEND:VEVENT\r\n";
    auto instance = [](const char* rid, const char* seq, const char* summary, const char* more = "") {
        return std::string("BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:") + rid + "\r\nSEQUENCE:" + seq + "\r\nSUMMARY:" + summary +
               "\r\nDTSTART:" + rid + "\r\nDURATION:PT1H\r\n" + more + "END:VEVENT\r\n";
    };
    auto cal = Parse(master +
                     // An occurrence the newest master excludes stays excluded.
                     instance("20200113T100000Z", "2", "excluded") +
                     // Older than the master, for an occurrence it no longer has: stale.
                     instance("20200114T100000Z", "1", "stale") +
                     // Older, but its occurrence is still there: it replaces it.
                     instance("20200120T100000Z", "1", "moved") +
                     // Two revisions of one instance: the newer counts.
                     instance("20200127T100000Z", "2", "first") + instance("20200127T100000Z", "3", "second") +
                     // A rule inside an instance does not make it a series.
                     instance("20200106T100000Z", "2", "once", "RRULE:FREQ=DAILY\r\n"));
    EXPECT_EQ(Found(cal, DV(2020, 1, 1), DV(2020, 3, 1)),
              (std::vector<std::string>{"2020-01-06T10:00:00 once", "2020-01-20T10:00:00 moved", "2020-01-27T10:00:00 second"}));
    EXPECT_EQ(cal->Events().Count(), 7) << "nothing is dropped from the file";
}

TEST(Revisions, ThisAndFutureMovesTheLaterOccurrences) {
    ScopedTZ tz("Europe/Berlin");
    // Mondays 10:00-11:00 local; from the third on, 12:00-12:30 under another title, and the fifth
    // has an instance of its own.
    auto cal = Parse(
        "BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:weekly\r\nDTSTART;TZID=Europe/Berlin:20200106T100000\r\n"
        "DTEND;TZID=Europe/Berlin:20200106T110000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:later\r\nRECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Europe/Berlin:20200120T100000\r\n"
        "DTSTART;TZID=Europe/Berlin:20200120T120000\r\nDURATION:PT30M\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:own\r\nRECURRENCE-ID;TZID=Europe/Berlin:20200203T100000\r\n"
        "DTSTART;TZID=Europe/Berlin:20200203T090000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n");
    EXPECT_EQ(Found(cal, DV(2020, 1, 1), DV(2020, 3, 1)),
              (std::vector<std::string>{"2020-01-06T10:00:00 weekly", "2020-01-13T10:00:00 weekly", "2020-01-20T12:00:00 later",
                                        "2020-01-27T12:00:00 later", "2020-02-03T09:00:00 own", "2020-02-10T12:00:00 later"}));
    // A range that starts after the change still sees it, and its length.
    auto later = cal->Events().Item(2);
    cal->QueryEvent(DV(2020, 2, 10), DV(2020, 2, 11));
    ASSERT_EQ(later->Periods().Count(), 1);
    EXPECT_EQ(later->Periods().Item(1)->GetDuration()->Span(), 1800);
    EXPECT_TRUE(later->WillOccureInDay(DV(2020, 2, 10)));
    // The moved occurrences take the instance's alarms (it has none), not the series'.
    EXPECT_EQ(cal->QueryAlarm(DV(2020, 1, 13), DV(2020, 1, 14)).Count(), 1);
    EXPECT_EQ(cal->QueryAlarm(DV(2020, 1, 27), DV(2020, 1, 28)).Count(), 0);
}

TEST(Revisions, AllDayInstancesMatchOnEveryHost) {
    // A series of days whose instances name their day as midnight in a Windows zone.
    const std::string text =
        "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:day\r\nDTSTART;VALUE=DATE:20200414\r\nDTEND;VALUE=DATE:20200415\r\n"
        "RRULE:FREQ=DAILY;COUNT=5\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:changed\r\nRECURRENCE-ID;TZID=GMT Standard Time:20200416T000000\r\n"
        "DTSTART;VALUE=DATE:20200416\r\nDTEND;VALUE=DATE:20200417\r\nEND:VEVENT\r\n";
    for (const char* host : {"UTC", "Europe/London", "America/New_York", "Asia/Tokyo", "Pacific/Auckland"}) {
        ScopedTZ tz(host);
        auto cal = Parse(text);
        EXPECT_EQ(Found(cal, DV(2020, 4, 16), DV(2020, 4, 17)), std::vector<std::string>{"2020-04-16T00:00:00 changed"}) << host;
        EXPECT_EQ(Found(cal, DV(2020, 4, 14), DV(2020, 4, 19)).size(), 5u) << host;
    }
}

TEST(Revisions, AZoneDefinedFromALateOnsetUsesItsNamedZoneBefore) {
    ScopedTZ tz("UTC");
    const std::string zone =
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:20180325T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nDTSTART:20181028T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    auto cal = Parse(zone +
                     "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Europe/Berlin:20170701T120000\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;TZID=Europe/Berlin:20190701T120000\r\nEND:VEVENT\r\n");
    // Summer 2017 lies before the definition's first onset: Berlin kept summer time then.
    EXPECT_EQ(Iso(cal->Events().Item(1)->DTStart()->Value()), "2017-07-01T10:00:00");
    EXPECT_EQ(Iso(cal->Events().Item(2)->DTStart()->Value()), "2019-07-01T10:00:00");
}

}  // namespace
}  // namespace quillet
