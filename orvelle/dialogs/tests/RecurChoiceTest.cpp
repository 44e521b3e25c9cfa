/*
 * Tests the two-way mapping between recurrence rules and the repeat dialog's choice structure.
 * ReadRecurChoice fills a TRecurChoice from a parsed rule and a start day, and returns false with
 * Custom mode and the rule's text when no page can show the rule. WriteRecurChoice builds a rule
 * from a choice and a TRecurWriteContext holding the start, the all-day flag and the UTC end of
 * the until day. The tests compare written rules part by part, expand them to check their first
 * days, and read them back to check that the mode survives.
 */
#include "orvelle/dialogs/RecurChoice.h"

#include "quillet/DaySpecifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace orvelle;
using quillet::DateValue;
using quillet::FieldsToValue;

namespace {

// Midnight of the given day: hour, minute and second are all zero.
DateValue Day(int y, int m, int d) { return FieldsToValue({y, m, d, 0, 0, 0}); }

// The parts of a rule's text in a fixed order. INTERVAL=1 means what no INTERVAL means, and the week
// start matters only where the expected rule names one.
std::set<std::string> Parts(const std::string& text, const std::string& expected) {
    // A set, so the order in which the writer emits parts does not affect the comparison.
    std::set<std::string> parts;
    size_t at = 0;
    // Using <= takes the part after the last ';' as well. An empty text gives one empty part, the
    // same on both sides of a comparison.
    while (at <= text.size()) {
        size_t e = text.find(';', at);
        if (e == std::string::npos) e = text.size();
        std::string p = text.substr(at, e - at);
        // Example: "FREQ=DAILY;INTERVAL=1;WKST=MO" checked against "FREQ=DAILY" gives just
        // {"FREQ=DAILY"}, but against an expected rule containing WKST=MO it keeps "WKST=MO".
        if (p != "INTERVAL=1" && !(p.starts_with("WKST=") && expected.find("WKST=") == std::string::npos)) parts.insert(p);
        at = e + 1;
    }
    return parts;
}

// TryParse's result is not checked here, so each test's assertions on the loaded choice show
// whether the text was taken.
quillet::Recur Rule(const std::string& text) {
    quillet::Recur r;
    r.TryParse(text);
    return r;
}

TEST(RecurChoiceTest, RulesThePagesHoldLoadAsTheirPage) {
    const DateValue start = Day(2026, 3, 13);  // a Friday, the second of its month
    TRecurChoice c;

    // The same choice object is reused across the reads below, so each read has to set the fields
    // it is checked on. The third argument is 0 here, and it returns as UntilDate in the last
    // read.
    ASSERT_TRUE(ReadRecurChoice(Rule("FREQ=MONTHLY"), start, 0, c));
    EXPECT_EQ(c.Mode, TRepeatMode::Monthly);
    EXPECT_TRUE(c.MonthByDate);
    // The rule names no day of the month, so the start's day 13 is taken.
    EXPECT_EQ(c.MonthDate, 13);

    ASSERT_TRUE(ReadRecurChoice(Rule("FREQ=YEARLY"), start, 0, c));
    EXPECT_EQ(c.Mode, TRepeatMode::Yearly);
    EXPECT_TRUE(c.YearByDate);
    EXPECT_EQ(c.YearDateMonth, 3);
    EXPECT_EQ(c.YearDateDay, 13);

    ASSERT_TRUE(ReadRecurChoice(Rule("FREQ=MONTHLY;BYDAY=-1FR"), start, 0, c));
    EXPECT_FALSE(c.MonthByDate);
    // BYDAY=-1FR maps to kNthLast. Weekdays are numbered with Sunday as 1, so Friday is 6, Tuesday
    // 3 and Monday 2, as in the cases further down.
    EXPECT_EQ(c.MonthNth, kNthLast);
    EXPECT_EQ(c.MonthWeekday, 6);

    // A plain FR narrowed by BYSETPOS=2 also loads as the second Friday, and INTERVAL=3 goes to
    // MonthInterval2.
    ASSERT_TRUE(ReadRecurChoice(Rule("FREQ=MONTHLY;BYDAY=FR;BYSETPOS=2;INTERVAL=3"), start, 0, c));
    EXPECT_EQ(c.MonthNth, 2);
    EXPECT_EQ(c.MonthInterval2, 3);

    // Weekly on the five workdays is shown on the daily page as its workdays option.
    ASSERT_TRUE(ReadRecurChoice(Rule("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"), start, 0, c));
    EXPECT_EQ(c.Mode, TRepeatMode::Daily);
    EXPECT_TRUE(c.Workdays);

    // The boxes show the rule's days only, not the start's weekday as well.
    ASSERT_TRUE(ReadRecurChoice(Rule("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE"), start, Day(2026, 6, 1), c));
    EXPECT_EQ(c.Mode, TRepeatMode::Weekly);
    EXPECT_EQ(c.WeekInterval, 2);
    // Index 0 is Sunday, so MO,WE set indices 1 and 3, and Friday at index 5, the start's weekday,
    // stays false.
    EXPECT_EQ(c.WeekDays, (std::array<bool, 7>{false, true, false, true, false, false, false}));
    EXPECT_TRUE(c.HasUntil);
    EXPECT_EQ(c.UntilDate, Day(2026, 6, 1));
}

TEST(RecurChoiceTest, RulesThePagesCannotHoldAreCustom) {
    const DateValue start = Day(2026, 3, 13);
    for (const char* text : {"FREQ=DAILY;COUNT=5", "FREQ=MONTHLY;BYDAY=MO,TU;BYSETPOS=1,-1",
                             "FREQ=MONTHLY;BYMONTH=3,6;BYMONTHDAY=1", "FREQ=DAILY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR",
                             "FREQ=YEARLY;INTERVAL=2", "FREQ=MONTHLY;BYDAY=5MO", "FREQ=HOURLY",
                             "FREQ=WEEKLY;BYDAY=1MO"}) {
        // A fresh choice for each rule, so Custom and CustomText can only come from this read.
        TRecurChoice c;
        EXPECT_FALSE(ReadRecurChoice(Rule(text), start, 0, c)) << text;
        EXPECT_EQ(c.Mode, TRepeatMode::Custom) << text;
        EXPECT_FALSE(c.CustomText.empty()) << text;
    }
}

// Each choice writes the rule whose expansion gives the days its name promises.
TEST(RecurChoiceTest, EachChoiceWritesItsRuleAndItsDays) {
    const DateValue start = Day(2026, 1, 13);  // Tuesday, the second Tuesday
    // name labels failures, set changes a default choice, rule is the text expected from
    // WriteRecurChoice, and first lists the leading days of the expansion.
    struct Case {
        const char* name;
        std::function<void(TRecurChoice&)> set;
        const char* rule;
        std::vector<DateValue> first;
    } cases[] = {
        {"every 3 days", [](TRecurChoice& c) { c.Mode = TRepeatMode::Daily; c.DailyInterval = 3; },
         "FREQ=DAILY;INTERVAL=3", {Day(2026, 1, 13), Day(2026, 1, 16), Day(2026, 1, 19)}},
        {"workdays", [](TRecurChoice& c) { c.Mode = TRepeatMode::Daily; c.Workdays = true; },
         "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", {Day(2026, 1, 13), Day(2026, 1, 14), Day(2026, 1, 15), Day(2026, 1, 16), Day(2026, 1, 19)}},
        {"every 2 weeks on Tuesday and Thursday",
         [](TRecurChoice& c) {
             c.Mode = TRepeatMode::Weekly;
             c.WeekInterval = 2;
             c.WeekDays = {false, false, true, false, true, false, false};
         },
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;WKST=MO", {Day(2026, 1, 13), Day(2026, 1, 15), Day(2026, 1, 27), Day(2026, 1, 29)}},
        {"day 31 of every month",
         [](TRecurChoice& c) { c.Mode = TRepeatMode::Monthly; c.MonthDate = 31; },
         "FREQ=MONTHLY;BYMONTHDAY=31", {Day(2026, 1, 13), Day(2026, 1, 31), Day(2026, 3, 31)}},
        {"second Tuesday of every 2 months",
         [](TRecurChoice& c) { c.Mode = TRepeatMode::Monthly; c.MonthByDate = false; c.MonthNth = 2; c.MonthWeekday = 3; c.MonthInterval2 = 2; },
         "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU", {Day(2026, 1, 13), Day(2026, 3, 10), Day(2026, 5, 12)}},
        {"last Friday of every month",
         [](TRecurChoice& c) { c.Mode = TRepeatMode::Monthly; c.MonthByDate = false; c.MonthNth = kNthLast; c.MonthWeekday = 6; },
         "FREQ=MONTHLY;BYDAY=-1FR", {Day(2026, 1, 13), Day(2026, 1, 30), Day(2026, 2, 27), Day(2026, 3, 27)}},
        {"every 29 February",
         [](TRecurChoice& c) { c.Mode = TRepeatMode::Yearly; c.YearDateMonth = 2; c.YearDateDay = 29; },
         "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", {Day(2026, 1, 13), Day(2028, 2, 29), Day(2032, 2, 29)}},
        {"last Monday of May every year",
         [](TRecurChoice& c) { c.Mode = TRepeatMode::Yearly; c.YearByDate = false; c.YearNth = kNthLast; c.YearWeekday = 2; c.YearMonth = 5; },
         "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO", {Day(2026, 1, 13), Day(2026, 5, 25), Day(2027, 5, 31)}},
    };
    for (const Case& k : cases) {
        // Starting from the defaults for the start day, only the fields a case sets differ.
        TRecurChoice c = DefaultRecurChoice(start);
        k.set(c);
        TRecurWriteContext ctx;
        ctx.Start = start;
        ctx.AllDay = true;
        auto r = WriteRecurChoice(c, ctx);
        ASSERT_TRUE(r) << k.name;
        // Both sides go through Parts with the expected rule, so part order, INTERVAL=1 and an
        // unasked WKST do not matter. The two-weekly case requires WKST=MO.
        EXPECT_EQ(Parts(r->ToString(), k.rule), Parts(k.rule, k.rule)) << k.name << ": " << r->ToString();
        // A one-day event from the start, expanded up to 2033. Each expected list begins with the
        // start itself. For day 31 this gives 13 Jan, then 31 Jan, then 31 Mar, because February
        // has no 31st.
        auto days = r->Expand(start, start + 1, start, Day(2033, 1, 1));
        ASSERT_GE(days.size(), k.first.size()) << k.name;
        for (size_t i = 0; i < k.first.size(); ++i) EXPECT_EQ(days[i], k.first[i]) << k.name << " #" << i;
        // And read back, the pages show what was chosen.
        TRecurChoice back;
        // Only the mode is compared, since the read may fill fields the write ignored.
        EXPECT_TRUE(ReadRecurChoice(*r, start, 0, back)) << k.name;
        EXPECT_EQ(back.Mode, c.Mode) << k.name;
    }
}

TEST(RecurChoiceTest, UntilIncludesItsDay) {
    const DateValue start = Day(2026, 1, 13);
    TRecurChoice c = DefaultRecurChoice(start);
    c.Mode = TRepeatMode::Daily;
    c.HasUntil = true;
    c.UntilDate = Day(2026, 1, 15);
    TRecurWriteContext ctx;
    ctx.Start = start;
    ctx.AllDay = true;
    // All-day: UNTIL is the bare date; the next check confirms that no time follows it.
    EXPECT_NE(WriteRecurChoice(c, ctx)->ToString().find("UNTIL=20260115"), std::string::npos);
    EXPECT_EQ(WriteRecurChoice(c, ctx)->ToString().find("UNTIL=20260115T"), std::string::npos);

    ctx.AllDay = false;
    // Timed: the context supplies the end of the until day in UTC. 23:59:59 at UTC+1 is 22:59:59Z.
    ctx.UntilEndUtc = quillet::ToSeconds(FieldsToValue({2026, 1, 15, 22, 59, 59}));  // 23:59:59 in UTC+1
    auto r = WriteRecurChoice(c, ctx);
    EXPECT_NE(r->ToString().find("UNTIL=20260115T225959Z"), std::string::npos) << r->ToString();
    // DateValue counts days, so 9.0/24 is 09:00 and 1.0/24 is one hour.
    const DateValue nineAm = start + 9.0 / 24;
    auto days = r->Expand(nineAm, nineAm + 1.0 / 24, start, Day(2026, 2, 1));
    // 13, 14 and 15 January. The 15th at 09:00 local falls before 22:59:59Z, so the until day
    // itself is included.
    EXPECT_EQ(days.size(), 3u);
}

}  // namespace
