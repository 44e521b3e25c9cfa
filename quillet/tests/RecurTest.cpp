// Recurrence rules: text forms, fields, errors and the expansion's behaviour at its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "quillet/Event.h"
#include "quillet/LibraryError.h"
#include "quillet/Recur.h"
#include "quillet/internal/RecurExpansion.h"
#include "quillet/iCalendar.h"

namespace quillet {
namespace {

using test::DV;
using test::ScopedTZ;

std::string Text(Secs v) { return FormatBasicDateTime(SecondsToFields(v)); }

// Expands `rule` from `start` (wall time) over [from, to). Without a length the occurrences are
// instants and one exactly at `from` is included.
std::vector<std::string> Occ(const std::string& rule, DateFields start, DateFields from, DateFields to,
                             Secs length = -1) {
    Recur r;
    r.TryParse(rule);
    std::vector<Secs> got;
    Secs f = FieldsToSeconds(from);
    if (length < 0) length = 0, f -= 1;
    r.ExpandSeconds(FieldsToSeconds(start), length, f, FieldsToSeconds(to), true, got);
    std::vector<std::string> out;
    for (Secs v : got) out.push_back(Text(v));
    return out;
}

std::vector<std::string> Times(std::initializer_list<const char*> v) { return {v.begin(), v.end()}; }

// ---- text forms ---------------------------------------------------------------------------

TEST(RecurText, ParseAndWriteBack) {
    ScopedTZ tz("UTC");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"FREQ=WEEKLY;BYDAY=MO,WE", "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;WKST=SU"},
        {"FREQ=DAILY;UNTIL=20070105", "FREQ=DAILY;INTERVAL=1;WKST=SU;UNTIL=20070105"},
        {"FREQ=DAILY;UNTIL=20070105T100000Z", "FREQ=DAILY;INTERVAL=1;WKST=SU;UNTIL=20070105T100000Z"},
        {"FREQ=MONTHLY;BYDAY=2MO,-1FR", "FREQ=MONTHLY;INTERVAL=1;BYDAY=2MO,-1FR;WKST=SU"},
        {"FREQ=FORTNIGHTLY;COUNT=3", "INTERVAL=1;COUNT=3;WKST=SU"},
        // Every part, given in another order, comes back in the fixed order.
        {"WKST=TH;BYSETPOS=-1;BYMONTH=3;BYWEEKNO=5;BYYEARDAY=-2;BYMONTHDAY=4;BYDAY=SU;BYHOUR=1;BYMINUTE=2;"
         "BYSECOND=3;COUNT=7;INTERVAL=2;FREQ=YEARLY",
         "FREQ=YEARLY;INTERVAL=2;COUNT=7;BYSECOND=3;BYMINUTE=2;BYHOUR=1;BYDAY=SU;BYMONTHDAY=4;BYYEARDAY=-2;"
         "BYWEEKNO=5;BYMONTH=3;BYSETPOS=-1;WKST=TH"},
        {"FREQ=DAILY;BYHOUR=9.7,-0.5", "FREQ=DAILY;INTERVAL=1;BYHOUR=9,-1;WKST=SU"},  // rounded down
        {"FREQ=DAILY;BYDAY=MO;BYDAY=1TU", "FREQ=DAILY;INTERVAL=1;BYDAY=MO,1TU;WKST=SU"},  // BYDAY appends
        {"FREQ=DAILY;BYMONTH=1;BYMONTH=2", "FREQ=DAILY;INTERVAL=1;BYMONTH=2;WKST=SU"},   // others replace
        // An unknown week start is no week start: Monday, written where it changes the occurrences.
        {"FREQ=DAILY;WKST=XX", "FREQ=DAILY;INTERVAL=1;WKST=SU"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU:", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=MO"},
        {"FREQ=DAILY;INTERVAL=0", "FREQ=DAILY;INTERVAL=1;WKST=SU"},  // 0 is no interval: the default
        // Names and keywords in any case; a part the rule does not model is kept as written.
        {"freq=daily;X-Name=a", "FREQ=DAILY;INTERVAL=1;WKST=SU;X-Name=a"},
        // An empty list item (a trailing comma) is no value.
        {"FREQ=YEARLY;BYMONTH=9,10,11,;BYDAY=MO,", "FREQ=YEARLY;INTERVAL=1;BYDAY=MO;BYMONTH=9,10,11;WKST=SU"},
        {"FREQ=DAILY;BYMONTH=1,,2", "FREQ=DAILY;INTERVAL=1;BYMONTH=1,2;WKST=SU"},
    };
    for (const auto& c : cases) {
        Recur r;
        EXPECT_TRUE(r.TryParse(c.in)) << c.in;
        EXPECT_EQ(r.ToString(), c.out) << c.in;
        if (std::string(c.out).find("WKST=") == std::string::npos) continue;  // a reread rule gains WKST=SU
        Recur again;
        again.TryParse(r.ToString());
        EXPECT_EQ(again.ToString(), c.out) << "second round of " << c.in;
    }
}

TEST(RecurText, FieldsAfterParse) {
    Recur r;
    EXPECT_TRUE(r.TryParse("FREQ=MONTHLY;INTERVAL=3;COUNT=10;BYDAY=2MO,-1FR,TH;BYMONTHDAY=1,-1;WKST=MO"));
    EXPECT_EQ(r.Frequency(), MONTHLY);
    EXPECT_EQ(r.Interval(), 3);
    EXPECT_EQ(r.Count(), 10);
    ASSERT_EQ(r.ByDay().Count(), 3);
    EXPECT_EQ(r.ByDay().Item(1)->DayOfWeek(), 2);
    EXPECT_EQ(r.ByDay().Item(1)->Num(), 2);
    EXPECT_EQ(r.ByDay().Item(2)->DayOfWeek(), 6);
    EXPECT_EQ(r.ByDay().Item(2)->Num(), -1);
    EXPECT_EQ(r.ByDay().Item(3)->DayOfWeek(), 5);
    EXPECT_EQ(r.ByDay().Item(3)->Num(), 0);
    EXPECT_EQ(r.ByMonthDay(), (IntegerCollection{1, -1}));
    EXPECT_EQ(r.Wkst(), 2);
    EXPECT_FALSE(r.pUntil()->IsSet());
}

TEST(RecurText, FrequencyNoneAndUnknown) {
    Recur none;
    EXPECT_FALSE(none.TryParse("FREQ=NONE;COUNT=2"));
    EXPECT_EQ(none.Frequency(), NONE);
    Recur unknown;
    EXPECT_TRUE(unknown.TryParse("FREQ=FORTNIGHTLY"));
    EXPECT_EQ(unknown.Frequency(), -1);
    Recur missing;
    EXPECT_TRUE(missing.TryParse("COUNT=2"));
    EXPECT_EQ(missing.Frequency(), -1);
}

TEST(RecurText, NewRuleAndRuleBuiltThroughProperties) {
    Recur r;
    EXPECT_EQ(r.Interval(), 0);
    EXPECT_EQ(r.Frequency(), NONE);
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.Wkst(), 0);
    EXPECT_EQ(r.ToString(), "FREQ=NONE;WKST=MO");
    r.SetFrequency(WEEKLY);
    DaySpecifierCollection days;
    days.Add(2, 0);
    days.Add(6, 0);
    r.SetByDay(days);
    EXPECT_EQ(r.ToString(), "FREQ=WEEKLY;BYDAY=MO,FR;WKST=MO");
    // Expanding leaves the rule as it was.
    r.Expand(DV(2024, 1, 1, 9), DV(2024, 1, 1, 10), DV(2024, 1, 1), DV(2024, 2, 1));
    EXPECT_EQ(r.ToString(), "FREQ=WEEKLY;BYDAY=MO,FR;WKST=MO");
    EXPECT_EQ(r.Interval(), 0);
}

TEST(RecurText, ReparseForgetsTheOldLimit) {
    ScopedTZ tz("UTC");
    Recur r;
    r.TryParse("FREQ=DAILY;UNTIL=20070105");
    r.TryParse("FREQ=DAILY");
    EXPECT_FALSE(r.pUntil()->IsSet());
    EXPECT_EQ(r.ToString(), "FREQ=DAILY;INTERVAL=1;WKST=SU");
    EXPECT_EQ(r.Expand(DV(2007, 1, 1), DV(2007, 1, 2), DV(2007, 1, 1), DV(2007, 1, 11)).size(), 10u);
}

TEST(RecurText, ZonedUntilWritesWallTime) {
    ScopedTZ tz("Europe/Berlin");
    Recur r;
    r.TryParse("FREQ=DAILY;UNTIL=20070105T100000");
    // A floating limit is host-local wall time; it is written back floating, as read.
    EXPECT_EQ(r.ToString(), "FREQ=DAILY;INTERVAL=1;WKST=SU;UNTIL=20070105T100000");
    auto until = std::make_shared<Date_Time>();
    until->TryParse("TZID=Europe/Berlin;DATE=20070105T100000");
    r.SetpUntil(until);
    EXPECT_EQ(r.ToString(), "FREQ=DAILY;INTERVAL=1;WKST=SU;UNTIL=20070105T100000");
}

TEST(RecurText, ParseErrors) {
    // A rule of another calendar scale, or with a part that is no NAME=VALUE, cannot be expanded
    // as written: it is refused rather than read as some other rule.
    const char* bad[] = {"FREQ=DAILY;COUNT=x", "FREQ=DAILY;INTERVAL=", "FREQ=YEARLY;RSCALE=CHINESE",
                         "FREQ=YEARLY;SKIP=FORWARD", "FREQ=DAILY;C\x01", "FREQ=DAILY;BY MONTH=1",
                         "FREQ=DAILY;UNTIL=2007", "FREQ=DAILY;UNTIL=20070230", "FREQ=DAILY;BYDAY=M",
                         "FREQ=DAILY;BYHOUR=1e99"};
    for (const char* text : bad) {
        Recur r;
        try {
            r.TryParse(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.Number(), kErrFormat) << text;
            EXPECT_EQ(e.Description(), "Invalid Recur format") << text;
        }
    }
    // Parts read before the failure stay set.
    Recur r;
    EXPECT_THROW(r.TryParse("FREQ=WEEKLY;COUNT=3;INTERVAL=zz;BYMONTH=4"), LibraryError);
    EXPECT_EQ(r.Frequency(), WEEKLY);
    EXPECT_EQ(r.Count(), 3);
    EXPECT_TRUE(r.ByMonth().Empty());
}

TEST(RecurText, DaySpecifier) {
    struct Case {
        const char* in;
        int num, dow;
        const char* out;
    } cases[] = {{"2MO", 2, 2, "2MO"}, {"-1FR", -1, 6, "-1FR"}, {"TH", 0, 5, "TH"}, {"+3SA", 3, 7, "3SA"},
                 {"SU", 0, 1, "SU"},   {"mo", 0, 0, "DF"},    {"1XX", 1, 0, "1DF"}, {"ABMO", 0, 2, "MO"}};
    for (const auto& c : cases) {
        DaySpecifier d;
        d.TryParse(c.in);
        EXPECT_EQ(d.Num(), c.num) << c.in;
        EXPECT_EQ(d.DayOfWeek(), c.dow) << c.in;
        EXPECT_EQ(d.ToString(), c.out) << c.in;
    }
    DaySpecifier d;
    try {
        d.TryParse("M");
        ADD_FAILURE() << "no error";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.Number(), kErrFormat);
        EXPECT_EQ(e.Description(), "Invalid DaySpecifier format");
    }
    EXPECT_EQ(DaySpecifier().DayOfWeek(), 0);
    DaySpecifier reset;
    reset.Reset();
    EXPECT_EQ(reset.DayOfWeek(), -1);
    EXPECT_THROW(reset.ToString(), LibraryError);
}

TEST(RecurText, WritingOutOfRangeFieldsFails) {
    auto expectSubscript = [](const Recur& r) {
        try {
            r.ToString();
            ADD_FAILURE() << "no error";
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.Number(), kErrSubscript);
        }
    };
    Recur freq;
    freq.SetFrequency(8);
    expectSubscript(freq);
    Recur wkst;
    wkst.SetWkst(8);
    expectSubscript(wkst);
    Recur day;
    day.ByDay().Add(9, 0);
    expectSubscript(day);
}

TEST(RecurText, ExpandingAnInvalidFrequencyFails) {
    struct Case {
        int freq;
        long number;
    } cases[] = {{-1, kErrSubscript}, {8, kErrSubscript}, {NONE, kErrInvalidArgument}};
    for (const auto& c : cases) {
        Recur r;
        r.SetFrequency(c.freq);
        try {
            r.Expand(DV(2024, 1, 1), DV(2024, 1, 2), DV(2024, 1, 1), DV(2024, 2, 1));
            ADD_FAILURE() << "no error for " << c.freq;
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.freq;
        }
    }
}

// ---- expansion ----------------------------------------------------------------------------

TEST(RecurExpand, RulesTheOldEngineGotWrong) {
    struct Case {
        const char* rule;
        DateFields start;
        std::vector<std::string> want;  // over January to March 2026 (start 2026-01-01 unless given)
    };
    const DateFields jan1{2026, 1, 1, 9, 0, 0};
    const std::vector<Case> cases = {
        {"FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;COUNT=6", {2026, 1, 2, 9, 0, 0},
         Times({"20260102T090000", "20260105T090000", "20260106T090000", "20260107T090000", "20260108T090000",
                "20260109T090000"})},
        {"FREQ=MONTHLY;BYDAY=FR;COUNT=6", {2026, 1, 2, 9, 0, 0},
         Times({"20260102T090000", "20260109T090000", "20260116T090000", "20260123T090000", "20260130T090000",
                "20260206T090000"})},
        {"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", {2026, 2, 13, 9, 0, 0}, Times({"20260213T090000", "20260313T090000"})},
        {"FREQ=YEARLY;BYMONTHDAY=1", jan1, Times({"20260101T090000", "20260201T090000", "20260301T090000"})},
        {"FREQ=MONTHLY", {2026, 1, 31, 9, 0, 0}, Times({"20260131T090000", "20260331T090000"})},
        {"FREQ=HOURLY;COUNT=3", jan1, Times({"20260101T090000", "20260101T100000", "20260101T110000"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Occ(c.rule, c.start, {2026, 1, 1}, {2026, 4, 1}), c.want) << c.rule;
    // Day 100 is 9 April in a leap year.
    EXPECT_EQ(Occ("FREQ=YEARLY;BYYEARDAY=100", {2027, 4, 10, 9, 0, 0}, {2027, 1, 1}, {2029, 1, 1}),
              Times({"20270410T090000", "20280409T090000"}));
}

// The classes where libical departs from the RFC (see the oracle test), with the RFC's result.
TEST(RecurExpand, WhereLibicalDeparts) {
    struct Case {
        const char* rule;
        DateFields start;
        DateFields to;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        // a. BYSETPOS over each day's and each week's set.
        {"FREQ=DAILY;BYHOUR=6,7;BYSETPOS=-1", {2026, 1, 1, 7, 0, 0}, {2026, 1, 4},
         Times({"20260101T070000", "20260102T070000", "20260103T070000"})},
        {"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", {2026, 1, 2, 9, 0, 0}, {2026, 1, 24},
         Times({"20260102T090000", "20260109T090000", "20260116T090000", "20260123T090000"})},
        // b. Negative BYMONTHDAY limits at DAILY.
        {"FREQ=DAILY;BYMONTHDAY=-1", {2026, 1, 31, 9, 0, 0}, {2026, 5, 1},
         Times({"20260131T090000", "20260228T090000", "20260331T090000", "20260430T090000"})},
        // c. BYHOUR limits the interval's grid.
        {"FREQ=HOURLY;INTERVAL=5;BYHOUR=9,10,11,12,13,14,15,16,17", {2017, 1, 1, 0, 0, 0}, {2017, 1, 3},
         Times({"20170101T000000", "20170101T100000", "20170101T150000", "20170102T110000", "20170102T160000"})},
        {"FREQ=MINUTELY;BYMINUTE=0,59;BYHOUR=23", {2026, 3, 15, 7, 45, 0}, {2026, 3, 16},
         Times({"20260315T074500", "20260315T230000", "20260315T235900"})},
        // d. Week numbers reaching into the neighbouring year.
        {"FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU", {2024, 12, 29, 9, 0, 0}, {2028, 1, 3},
         Times({"20241229T090000", "20251228T090000", "20270103T090000", "20280102T090000"})},
        {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,TU", {2025, 12, 29, 9, 0, 0}, {2028, 1, 5},
         Times({"20251229T090000", "20251230T090000", "20270104T090000", "20270105T090000", "20280103T090000",
                "20280104T090000"})},
        // e. The first period of a WEEKLY rule is the week (from WKST) that holds DTSTART.
        {"FREQ=WEEKLY;INTERVAL=4;BYDAY=SU", {2020, 11, 3, 9, 0, 0}, {2020, 12, 7},
         Times({"20201103T090000", "20201108T090000", "20201206T090000"})},
    };
    for (const auto& c : cases) EXPECT_EQ(Occ(c.rule, c.start, c.start, c.to), c.want) << c.rule;
}

TEST(RecurExpand, WeekStartDefaultsToMondayWhenTheTextHasNone) {
    // Tuesday 5 August 1997; with weeks from Monday the Sunday 10 August is in the first week.
    const DateFields start{1997, 8, 5, 9, 0, 0};
    EXPECT_EQ(Occ("FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU", start, start, {1998, 1, 1}),
              Times({"19970805T090000", "19970810T090000", "19970819T090000", "19970824T090000"}));
    Recur r;
    r.SetFrequency(WEEKLY);
    r.SetInterval(2);
    r.SetCount(4);
    r.ByDay().Add(3, 0);
    r.ByDay().Add(1, 0);
    r.SetWkst(1);  // Sunday, chosen through the property
    std::vector<Secs> got;
    r.ExpandSeconds(FieldsToSeconds(start), 0, FieldsToSeconds(start) - 1, FieldsToSeconds({1998, 1, 1}), true, got);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(Text(got[1]), "19970817T090000");
}

TEST(RecurExpand, CountAndUntil) {
    const DateFields start{2007, 1, 1, 0, 0, 0};
    // COUNT counts from the start, skipped months do not count.
    EXPECT_EQ(Occ("FREQ=MONTHLY;BYMONTHDAY=31;COUNT=3", start, start, {2010, 1, 1}),
              Times({"20070101T000000", "20070131T000000", "20070331T000000"}));
    // A query after the last counted occurrence yields nothing.
    EXPECT_TRUE(Occ("FREQ=DAILY;COUNT=3", start, {2007, 1, 10}, {2007, 2, 1}).empty());
    // UNTIL is inclusive; a date limit admits the whole day.
    EXPECT_EQ(Occ("FREQ=DAILY;UNTIL=20070103", {2007, 1, 1, 9, 0, 0}, start, {2008, 1, 1}),
              Times({"20070101T090000", "20070102T090000", "20070103T090000"}));
    // A start that the rule does not generate is still the first occurrence and counts.
    EXPECT_EQ(Occ("FREQ=MONTHLY;BYMONTHDAY=15;COUNT=2", {2007, 1, 2, 9, 0, 0}, start, {2008, 1, 1}),
              Times({"20070102T090000", "20070115T090000"}));
}

TEST(RecurExpand, ACountedSeriesIsWorkedOutAgainAfterAnEdit) {
    // Where a counted series ends is remembered between queries; every edit of the rule, its
    // start or its lists must be seen by the next query.
    Recur r;
    r.TryParse("FREQ=DAILY;COUNT=3");
    const Secs start = FieldsToSeconds({2007, 1, 1, 9, 0, 0});
    const Secs from = FieldsToSeconds({2007, 1, 10}), to = FieldsToSeconds({2007, 2, 1});
    auto count = [&](Secs s) {
        std::vector<Secs> got;
        r.ExpandSeconds(s, 3600, from, to, true, got);
        return got.size();
    };
    EXPECT_EQ(count(start), 0u);
    r.SetCount(20);
    EXPECT_EQ(count(start), 11u);  // 10 to 20 January
    EXPECT_EQ(count(start + 5 * kSecondsPerDay), 16u);  // a later start moves the end too
    r.ByDay().Add(std::make_shared<DaySpecifier>(2, 0));  // Mondays only: 20 of them reach into May
    EXPECT_EQ(count(start), 3u);  // 15, 22 and 29 January
    r.SetFrequency(WEEKLY);
    EXPECT_EQ(count(start), 3u);
    r.SetInterval(2);
    EXPECT_EQ(count(start), 2u);  // 15 and 29 January
}

TEST(RecurExpand, UntilIsAnInstantOnTheEventsClock) {
    ScopedTZ tz("America/New_York");
    // 14:00 UTC is 09:00 in New York in winter: the 09:00 occurrence on the 3rd is the last.
    EXPECT_EQ(Occ("FREQ=DAILY;UNTIL=20070103T140000Z", {2007, 1, 1, 9, 0, 0}, {2007, 1, 1}, {2008, 1, 1}),
              Times({"20070101T090000", "20070102T090000", "20070103T090000"}));
    EXPECT_EQ(Occ("FREQ=DAILY;UNTIL=20070103T135959Z", {2007, 1, 1, 9, 0, 0}, {2007, 1, 1}, {2008, 1, 1}).size(), 2u);
}

TEST(RecurExpand, OverlapWithTheRange) {
    // A two-hour occurrence that began at 23:30 the day before is still running at `from`.
    EXPECT_EQ(Occ("FREQ=DAILY", {2026, 1, 1, 23, 30, 0}, {2026, 1, 5}, {2026, 1, 6}, 2 * 3600),
              Times({"20260104T233000", "20260105T233000"}));
    // A zero-length occurrence exactly at `from` does not overlap, one exactly at `to` neither.
    EXPECT_EQ(Occ("FREQ=DAILY", {2026, 1, 1}, {2026, 1, 5}, {2026, 1, 7}, 0), Times({"20260106T000000"}));
    // Jumping ahead gives the same occurrences as walking from the start.
    const DateFields start{2001, 3, 31, 8, 0, 0};
    for (const char* rule : {"FREQ=MONTHLY;BYMONTHDAY=31", "FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,SU",
                             "FREQ=YEARLY;BYWEEKNO=1,53;BYDAY=TH", "FREQ=DAILY;INTERVAL=7",
                             "FREQ=HOURLY;INTERVAL=17", "FREQ=YEARLY;INTERVAL=3;BYMONTH=2;BYDAY=-1MO"}) {
        auto all = Occ(rule, start, start, {2030, 1, 1});
        auto tail = Occ(rule, start, {2025, 6, 1}, {2030, 1, 1});
        std::vector<std::string> expect;
        for (const auto& s : all)
            if (s >= "20250601T000000") expect.push_back(s);
        EXPECT_EQ(tail, expect) << rule;
        EXPECT_FALSE(tail.empty()) << rule;
    }
}

TEST(RecurExpand, WholeDayItemsIgnoreTimeParts) {
    Recur r;
    r.TryParse("FREQ=DAILY;BYHOUR=9,17;COUNT=3");
    std::vector<Secs> got;
    const Secs s = FieldsToSeconds({2026, 1, 1});
    r.ExpandSeconds(s, kSecondsPerDay, s, s + 30 * kSecondsPerDay, true, got, true);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(Text(got[2]), "20260103T000000");
}

TEST(RecurExpand, EveryExpansionEndsPromptly) {
    const DateFields start{2000, 1, 1, 9, 0, 0};
    struct Case {
        const char* rule;
        size_t expect;  // occurrences (the start included)
    } cases[] = {
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=31", 1},
        {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", 1},
        {"FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4,6,9,11", 1},
        {"FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", 1},
        {"FREQ=WEEKLY;BYDAY=5MO", 1 + 52 * 8000},  // an ordinal at WEEKLY counts as every Monday …
        {"FREQ=DAILY;INTERVAL=0;COUNT=5", 5},
        {"FREQ=DAILY;INTERVAL=-3;COUNT=5", 5},
        {"FREQ=SECONDLY", RecurExpansion::kMaxOccurrences},
        {"FREQ=MINUTELY;BYSECOND=60", 1},
        {"FREQ=YEARLY;INTERVAL=400;BYMONTH=2;BYMONTHDAY=29", 21},  // 2000 + 400k is always a leap year
    };
    for (const auto& c : cases) {
        auto got = Occ(c.rule, start, start, {9999, 12, 31});
        if (c.expect > 1000) EXPECT_GE(got.size(), std::min(c.expect, RecurExpansion::kMaxOccurrences)) << c.rule;
        else EXPECT_EQ(got.size(), c.expect) << c.rule;
        EXPECT_LE(got.size(), RecurExpansion::kMaxOccurrences) << c.rule;
    }
    // From 2001 every 400 years never meets a leap year: one empty period proves it.
    EXPECT_EQ(Occ("FREQ=YEARLY;INTERVAL=400;BYMONTH=2;BYMONTHDAY=29", {2001, 2, 1}, {2001, 1, 1}, {9999, 1, 1}).size(), 1u);
    // A counted sub-daily rule far from its start stops at the examination bound.
    auto far = Occ("FREQ=SECONDLY;COUNT=2000000000", {1970, 1, 1}, {2030, 1, 1}, {2030, 1, 2});
    EXPECT_TRUE(far.empty());
}

TEST(RecurExpand, FirstPeriodStart) {
    Recur monthly;
    monthly.TryParse("FREQ=MONTHLY;INTERVAL=2");
    // From 31 January every other month: the period that can reach 10 May is May.
    EXPECT_EQ(monthly.FirstPeriodStart(DV(2026, 1, 31, 9), DV(2026, 1, 31, 10), DV(2026, 5, 10)), DV(2026, 5, 31, 9));
    EXPECT_EQ(monthly.FirstPeriodStart(DV(2026, 1, 31, 9), DV(2026, 1, 31, 10), DV(2026, 4, 10)), DV(2026, 5, 31, 9));
    Recur yearly;
    yearly.TryParse("FREQ=YEARLY");
    EXPECT_EQ(yearly.FirstPeriodStart(DV(2024, 2, 29), DV(2024, 3, 1), DV(2026, 6, 1)), DV(2026, 2, 28));
    // A start after `from` is its own first period.
    EXPECT_EQ(yearly.FirstPeriodStart(DV(2030, 1, 1), DV(2030, 1, 2), DV(2026, 6, 1)), DV(2030, 1, 1));
}

// ---- the editor's rule shapes ---------------------------------------------------------------

TEST(RecurEditorShapes, ProduceWhatTheirNamesSay) {
    struct Case {
        const char* name;
        const char* rule;
        DateFields start;
        DateFields to;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"workdays", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", {2026, 1, 8, 8, 0, 0}, {2026, 1, 14},
         Times({"20260108T080000", "20260109T080000", "20260112T080000", "20260113T080000"})},
        {"every 2 weeks on Tuesday and Friday", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,FR", {2026, 1, 6, 8, 0, 0},
         {2026, 2, 1}, Times({"20260106T080000", "20260109T080000", "20260120T080000", "20260123T080000"})},
        {"day 31 of every 2 months", "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31", {2026, 1, 31, 8, 0, 0},
         {2027, 1, 1}, Times({"20260131T080000", "20260331T080000", "20260531T080000", "20260731T080000"})},
        {"second Wednesday of every month", "FREQ=MONTHLY;BYDAY=WE;BYSETPOS=2", {2026, 1, 14, 8, 0, 0},
         {2026, 4, 1}, Times({"20260114T080000", "20260211T080000", "20260311T080000"})},
        {"last Friday of every month", "FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", {2026, 1, 30, 8, 0, 0},
         {2026, 5, 1}, Times({"20260130T080000", "20260227T080000", "20260327T080000", "20260424T080000"})},
        {"last day of every month", "FREQ=MONTHLY;BYMONTHDAY=-1", {2024, 1, 31, 8, 0, 0}, {2024, 4, 1},
         Times({"20240131T080000", "20240229T080000", "20240331T080000"})},
        {"every year on 29 February", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", {2024, 2, 29, 8, 0, 0},
         {2033, 1, 1}, Times({"20240229T080000", "20280229T080000", "20320229T080000"})},
        {"every year on the fourth Thursday of November", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH",
         {2025, 11, 27, 8, 0, 0}, {2028, 1, 1},
         Times({"20251127T080000", "20261126T080000", "20271125T080000"})},
        {"every year on the last Monday of May", "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO", {2025, 5, 26, 8, 0, 0},
         {2028, 1, 1}, Times({"20250526T080000", "20260525T080000", "20270531T080000"})},
    };
    for (const auto& c : cases) EXPECT_EQ(Occ(c.rule, c.start, c.start, c.to), c.want) << c.name;
}

// ---- occurrences of events ------------------------------------------------------------------

std::vector<std::string> Occurrences(const EventPtr& ev) {
    std::vector<std::string> out;
    for (const auto& p : ev->Periods()) out.push_back(Text(p->StartTime()->ValueSeconds()));
    return out;
}

EventPtr ParseEvent(const std::string& lines) {
    auto ev = Event::Create();
    ev->TryParse(lines);
    return ev;
}

TEST(RecurEvents, ExclusionsAdditionsAndOrder) {
    ScopedTZ tz("Europe/Berlin");
    struct Case {
        const char* name;
        const char* lines;
        std::vector<std::string> want;  // over 1 to 15 January 2026
    };
    const std::vector<Case> cases = {
        {"EXRULE excludes what it generates", "DTSTART:20260101T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n"
         "EXRULE:FREQ=WEEKLY;BYDAY=SA,SU",
         Times({"20260101T090000", "20260102T090000", "20260105T090000", "20260106T090000", "20260107T090000",
                "20260108T090000", "20260109T090000", "20260112T090000", "20260113T090000", "20260114T090000"})},
        {"EXRULE does not take the start unless it generates it",
         "DTSTART:20260101T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEXRULE:FREQ=MONTHLY;BYMONTHDAY=2",
         Times({"20260101T090000", "20260103T090000"})},
        {"every EXDATE value of a line", "DTSTART:20260101T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
         "EXDATE:20260102T090000,20260104T090000",
         Times({"20260101T090000", "20260103T090000", "20260105T090000"})},
        {"EXDATE one second off removes nothing", "DTSTART:20260101T090000\r\nDURATION:PT1H\r\n"
         "RRULE:FREQ=DAILY;COUNT=2\r\nEXDATE:20260102T090001",
         Times({"20260101T090000", "20260102T090000"})},
        {"a date EXDATE removes that day of a timed event", "DTSTART:20260101T090000\r\nDURATION:PT1H\r\n"
         "RRULE:FREQ=DAILY;COUNT=3\r\nEXDATE;VALUE=DATE:20260102",
         Times({"20260101T090000", "20260103T090000"})},
        {"RDATE adds, equal starts once, ascending", "DTSTART:20260105T090000\r\nDURATION:PT1H\r\n"
         "RRULE:FREQ=WEEKLY;COUNT=2\r\nRRULE:FREQ=DAILY;INTERVAL=7;COUNT=2\r\nRDATE:20260103T090000,20260105T090000",
         Times({"20260103T090000", "20260105T090000", "20260112T090000"})},
        {"EXRULE also removes an RDATE", "DTSTART:20260105T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=1\r\n"
         "RDATE:20260110T090000\r\nEXRULE:FREQ=DAILY;BYDAY=SA",
         Times({"20260105T090000"})},
        {"an EXRULE without a frequency excludes nothing", "DTSTART:20260105T090000\r\nDURATION:PT1H\r\n"
         "RRULE:FREQ=DAILY;COUNT=2\r\nEXRULE:COUNT=2",
         Times({"20260105T090000", "20260106T090000"})},
        {"all-day, UNTIL equal to a start is inclusive", "DTSTART;VALUE=DATE:20260101\r\nDTEND;VALUE=DATE:20260102\r\n"
         "RRULE:FREQ=DAILY;UNTIL=20260105",
         Times({"20260101T000000", "20260102T000000", "20260103T000000", "20260104T000000", "20260105T000000"})},
    };
    for (const auto& c : cases) {
        auto ev = ParseEvent(c.lines);
        ev->ComputePeriods(DV(2026, 1, 1), DV(2026, 1, 15));
        EXPECT_EQ(Occurrences(ev), c.want) << c.name;
    }
}

TEST(RecurEvents, RecurrenceIdReplacesTheMastersOccurrence) {
    ScopedTZ tz("Europe/Berlin");
    auto cal = iCalendar::Create();
    cal->TryParse(
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:m\r\nDTSTART:20260105T090000\r\nDURATION:PT1H\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
        // The instance names the second occurrence by its instant in UTC and moves it.
        "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:20260112T080000Z\r\nDTSTART:20260113T100000\r\n"
        "DURATION:PT1H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto found = cal->QueryEvent(DV(2026, 1, 1), DV(2026, 2, 1));
    ASSERT_EQ(cal->Events().Count(), 2);
    auto master = cal->Events().Item(1);
    auto instance = cal->Events().Item(2);
    EXPECT_EQ(Occurrences(master), Times({"20260105T090000", "20260119T090000"}));
    EXPECT_EQ(Occurrences(instance), Times({"20260113T100000"}));
    EXPECT_TRUE(master->WillOccureInDay(DV(2026, 1, 19)));
    EXPECT_FALSE(master->WillOccureInDay(DV(2026, 1, 12)));
    EXPECT_GE(found.Count(), 2);
}

}  // namespace
}  // namespace quillet

TEST(RecurText, ARuleWithoutWeekStartReadsBackTheSame) {
    // Written with the week start it expands with wherever the week start changes occurrences.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=MO"},
        {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "FREQ=YEARLY;INTERVAL=1;BYDAY=MO;BYWEEKNO=20;WKST=MO"},
        {"FREQ=WEEKLY;BYDAY=MO", "FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;WKST=SU"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU"},
    };
    for (const Case& c : cases) {
        quillet::Recur r;
        ASSERT_TRUE(r.TryParse(c.in));
        EXPECT_EQ(r.ToString(), c.out) << c.in;
    }
}
