// Pathological but valid input: the library must end promptly, within bounded memory, and keep
// what it read. Sizes are chosen so that linear work takes a fraction of a second while work
// quadratic in the size would take many minutes and run into ctest's timeout.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "quillet/internal/ContentLines.h"
#include "quillet/internal/RecurExpansion.h"
#include "quillet/iCalendar.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// One event of the given extra lines, with a fixed start and end.
std::string OneEventText(const std::string& lines) {
    return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:h\r\nSUMMARY:outer\r\nDTSTART:20200101T100000Z\r\n"
           "DTEND:20200101T110000Z\r\n" +
           lines + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The calendar written, then read again: what a save and a load give.
iCalendarPtr Reread(const iCalendarPtr& cal) {
    auto again = iCalendar::Create();
    again->TryParse(cal->ToString());
    return again;
}

}  // namespace

// ---- long lines ------------------------------------------------------------------------------

TEST(HostileInput, TenMegabyteLinesReadAndWriteBack) {
    // 10 MB in one content line: 140,000 folded physical lines and a million escapes. Linear work
    // takes a fraction of a second; copying the line once per fold or per escape, terabytes.
    const size_t size = 10 << 20;
    std::string value;
    while (value.size() < size) value += "a,b;c\\d\r\n s\xC3\xA9\xE2\x82\xAC";
    std::string params;
    for (int i = 0; params.size() < size; ++i) params += ";X-P" + std::to_string(i % 10) + "=\"q:;,\"";
    const std::string text = OneEventText("DESCRIPTION:" + Text(value).ToString() + "\r\nX-LONG" + params +
                                          ":v\r\n" + std::string(size, 'Z') + "\r\nX-AFTER:1\r\n");

    auto check = [&](const iCalendarPtr& cal, const char* what) {
        ASSERT_EQ(cal->Events().Count(), 1) << what;
        auto ev = cal->Events().Item(1);
        EXPECT_TRUE(ev->Description()->Value() == value) << what;
        // The line without a colon is no property and is dropped; its neighbours stay.
        ASSERT_EQ(ev->XProp().Count(), 2) << what;
        EXPECT_TRUE(ev->XProp().Item(1)->Params == params) << what;
        EXPECT_EQ(ev->XProp().Item(2)->Name, "X-AFTER") << what;
    };
    auto cal = iCalendar::Create();
    cal->TryParse(text);
    check(cal, "read");
    check(Reread(cal), "written and read");

    TempDir dir;
    cal->SaveToFile(dir.File("long.ics"));
    const std::string saved = ReadFile(dir.File("long.ics"));
    size_t longest = 0;
    for (size_t pos = 0, end; pos < saved.size(); pos = end + 2) {
        end = saved.find("\r\n", pos);
        if (end == std::string::npos) end = saved.size();
        longest = std::max(longest, end - pos);
    }
    EXPECT_LE(longest, 75u);
    auto loaded = iCalendar::Create();
    loaded->LoadFromFile(dir.File("long.ics"));
    check(loaded, "saved, folded, and loaded");
}

// ---- nesting ---------------------------------------------------------------------------------

TEST(HostileInput, DeeplyNestedUnknownBlocksAreKeptWhole) {
    // Blocks the library does not model are kept as text, never descended into: depth costs no
    // stack. 100,000 levels; a property after the inner ENDs still belongs to the outer block.
    const int depth = 100000;
    std::string block;
    for (int i = 0; i < depth; ++i) block += "BEGIN:X-FOO\r\n";
    block += "X-IN:1\r\n";
    for (int i = 1; i < depth; ++i) block += "END:X-FOO\r\n";
    block += "SUMMARY:inside\r\nEND:X-FOO\r\n";
    const std::string written = block.substr(0, block.size() - 2);  // as a writer puts it, no last CRLF

    auto keptAsRead = [&](const XPropList& list, const std::string& text) {
        ASSERT_EQ(list.Count(), 1);
        EXPECT_TRUE(list.Item(1)->IsComponent);
        EXPECT_EQ(list.Item(1)->Name, "X-FOO");
        size_t at = text.find("BEGIN:X-FOO");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(text.compare(at, written.size(), written), 0);
    };
    auto top = Parse(block + "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20200101T100000Z\r\nEND:VEVENT\r\n");
    keptAsRead(top->XProp(), top->ToString());
    EXPECT_EQ(top->Events().Count(), 1);
    keptAsRead(Reread(top)->XProp(), Reread(top)->ToString());

    auto inEvent = iCalendar::Create();
    inEvent->TryParse(OneEventText(block));
    ASSERT_EQ(inEvent->Events().Count(), 1);
    auto ev = inEvent->Events().Item(1);
    EXPECT_EQ(ev->Summary()->Value(), "outer");
    keptAsRead(ev->XProp(), inEvent->ToString());
    auto again = Reread(inEvent);
    keptAsRead(again->Events().Item(1)->XProp(), again->ToString());
}

TEST(HostileInput, AnEventThatCannotNestEndsTheOneOpen) {
    // A VEVENT cannot lie inside a VEVENT: its BEGIN means the open event lacks its END. Both
    // load, and the lines after the inner one are kept at the calendar's level.
    auto cal = Parse("BEGIN:VEVENT\r\nUID:outer\r\nDTSTART:20200101T100000Z\r\nBEGIN:VEVENT\r\nUID:inner\r\n"
                     "END:VEVENT\r\nSUMMARY:kept\r\nEND:VEVENT\r\n");
    ASSERT_EQ(cal->Events().Count(), 2);
    EXPECT_EQ(cal->Events().Item(1)->UID()->Value(), "outer");
    EXPECT_EQ(cal->Events().Item(2)->UID()->Value(), "inner");
    EXPECT_EQ(cal->GetXPropValue("SUMMARY"), "kept");
    EXPECT_FALSE(cal->LoadWarnings().empty());
}

// ---- many properties -------------------------------------------------------------------------

TEST(HostileInput, ManyPropertiesInOneEventReadAndWriteBack) {
    // 100,000 lines of one kind: linear reading and writing takes well under a second; a search of
    // the list built so far for every line would take 10^10 steps.
    ScopedTZ tz("UTC");
    const int n = 100000;
    struct Case {
        const char* name;
        std::string (*line)(int);
        int (*count)(Event&);
    } cases[] = {
        {"X-props", [](int i) { return "X-P" + std::to_string(i % 7) + ";X-N=" + std::to_string(i) + ":v\r\n"; },
         [](Event& e) { return e.XProp().Count(); }},
        {"attendees", [](int i) { return "ATTENDEE;CN=A" + std::to_string(i) + ":mailto:a" + std::to_string(i) + "@x\r\n"; },
         [](Event& e) { return e.Attendee().Count(); }},
        {"categories", [](int i) { return "CATEGORIES:c" + std::to_string(i) + "\r\n"; },
         [](Event& e) { return e.Categories().Count(); }},
        {"rdates", [](int i) { return "RDATE:" + FormatBasicDateTime(SecondsToFields(FieldsToSeconds({2021, 1, 1}) + 60LL * i)) + "Z\r\n"; },
         [](Event& e) { return e.RDate().Count(); }},
    };
    for (const auto& c : cases) {
        std::string lines;
        for (int i = 0; i < n; ++i) lines += c.line(i);
        auto cal = iCalendar::Create();
        cal->TryParse(OneEventText(lines));
        ASSERT_EQ(cal->Events().Count(), 1) << c.name;
        EXPECT_EQ(c.count(*cal->Events().Item(1)), n) << c.name;
        const std::string text = cal->ToString();
        auto again = Reread(cal);
        EXPECT_EQ(c.count(*again->Events().Item(1)), n) << c.name;
        EXPECT_EQ(again->ToString(), text) << c.name;
    }
}

TEST(HostileInput, ManyExcludedDatesAreLookedUpNotScanned) {
    // An hourly series (100,000 starts at the bound) against 200,000 EXDATE lines, every other hour:
    // comparing each start with every excluded date would take 2 * 10^10 steps.
    ScopedTZ tz("UTC");
    const Secs first = FieldsToSeconds({2020, 1, 1, 10, 0, 0});
    std::string lines = "RRULE:FREQ=HOURLY\r\n";
    for (int i = 0; i < 200000; ++i)
        lines += "EXDATE:" + FormatBasicDateTime(SecondsToFields(first + 3600LL * (2 * i + 1))) + "Z\r\n";
    // A date excludes every start of that day of a timed event.
    lines += "EXDATE;VALUE=DATE:20200102\r\n";
    auto cal = iCalendar::Create();
    cal->TryParse(OneEventText(lines));
    auto ev = cal->Events().Item(1);
    EXPECT_EQ(ev->ExDate().Count(), 200001);
    auto found = cal->QueryEvent(DV(2020, 1, 1), DV(2040, 1, 1));
    ASSERT_EQ(found.Count(), 1);
    // Of the first 100,000 hourly starts, the even hours remain, less the 12 on 2 January.
    EXPECT_EQ(ev->Periods().Count(), RecurExpansion::kMaxOccurrences / 2 - 12);
    EXPECT_EQ(Iso(ev->Periods().Item(1)->StartTime()->Value()), "2020-01-01T10:00:00");
    EXPECT_EQ(Iso(ev->Periods().Item(8)->StartTime()->Value()), "2020-01-03T00:00:00");
    EXPECT_EQ(Reread(cal)->Events().Item(1)->ExDate().Count(), 200001);
}

// ---- many values on one line -----------------------------------------------------------------

namespace {

std::string MinuteText(int i) { return FormatBasicDateTime(SecondsToFields(FieldsToSeconds({2021, 1, 1}) + 60LL * i)); }

template <typename C, typename F>
std::vector<std::string> Each(const C& c, F f) {
    std::vector<std::string> v;
    for (const auto& x : c) v.push_back(f(*x));
    return v;
}

}  // namespace

TEST(HostileInput, ALongParameterOnALineOfManyValuesIsKeptOnce) {
    // 10,000 values under a 1 MB parameter. Copied onto every value, and written again on a line
    // of its own for each, the parameter would take 10 GB to read and as much to write.
    ScopedTZ tz("UTC");
    const int n = 10000;
    std::string big;
    while (big.size() < (1 << 20)) big += "q:;,";
    const std::string quoted = ";X-P=\"" + big + "\"";
    const std::string zone(1 << 20, 'Z');
    auto dates = [](Date_TimeCollection& c) { return Each(c, [](const Date_Time& d) { return d.ValueText(); }); };
    auto texts = [](TextCollection& c) { return Each(c, [](const Text& t) { return t.Value(); }); };
    struct Case {
        const char* name;
        std::string params;
        std::string (*value)(int);
        std::function<std::vector<std::string>(Event&)> values;
        // The parameter the i-th value keeps, and what it should be.
        std::function<const std::string&(Event&, int)> kept;
        std::string expected;
    } cases[] = {
        {"RDATE", quoted, [](int i) { return MinuteText(i) + "Z"; }, [&](Event& e) { return dates(e.RDate()); },
         [](Event& e, int i) -> const std::string& { return e.RDate().Item(i)->Params(); }, quoted},
        {"EXDATE", quoted, [](int i) { return MinuteText(i) + "Z"; }, [&](Event& e) { return dates(e.ExDate()); },
         [](Event& e, int i) -> const std::string& { return e.ExDate().Item(i)->Params(); }, quoted},
        {"RDATE", ";VALUE=PERIOD;TZID=" + zone, [](int i) { return MinuteText(i) + "/PT1M"; },
         [&](Event& e) { return dates(e.RDate()); },
         [](Event& e, int i) -> const std::string& { return e.RDate().Item(i)->TZID(); }, zone},
        {"CATEGORIES", ";LANGUAGE=de" + quoted, [](int i) { return "c\\," + std::to_string(i); },
         [&](Event& e) { return texts(e.Categories()); },
         [](Event& e, int i) -> const std::string& { return e.Categories().Item(i)->Params(); }, ";LANGUAGE=de" + quoted},
        {"RESOURCES", quoted, [](int i) { return "r" + std::to_string(i); }, [&](Event& e) { return texts(e.Resources()); },
         [](Event& e, int i) -> const std::string& { return e.Resources().Item(i)->Params(); }, quoted},
    };
    for (const auto& c : cases) {
        std::string line = c.name + c.params + ":";
        for (int i = 0; i < n; ++i) line += (i ? "," : "") + c.value(i);
        const std::string input = OneEventText(line + "\r\n");
        std::vector<std::string> expected;
        for (int i = 0; i < n; ++i) {
            std::string v = c.value(i);
            if (v.find('\\') != std::string::npos) v = UnescapeText(v);
            expected.push_back(v);
        }
        auto check = [&](const iCalendarPtr& cal, const char* what) {
            ASSERT_EQ(cal->Events().Count(), 1) << c.name << " " << what;
            Event& ev = *cal->Events().Item(1);
            EXPECT_EQ(c.values(ev), expected) << c.name << " " << what;
            EXPECT_TRUE(c.kept(ev, 1) == c.expected && c.kept(ev, n) == c.expected) << c.name << " " << what;
        };
        auto cal = iCalendar::Create();
        cal->TryParse(input);
        check(cal, "read");
        const std::string text = cal->ToString();
        EXPECT_LT(text.size(), 2 * input.size()) << c.name << ": the parameter is written once, not once a value";
        auto again = iCalendar::Create();
        again->TryParse(text);
        check(again, "written and read");
        EXPECT_TRUE(again->ToString() == text) << c.name;
    }
}

TEST(HostileInput, ValuesAClientAddsOrChangesGetLinesOfTheirOwn) {
    ScopedTZ tz("UTC");
    auto cal = iCalendar::Create();
    cal->TryParse(OneEventText("RRULE:FREQ=DAILY;COUNT=4\r\nEXDATE;X-A=1:20200102T100000Z,20200103T100000Z\r\n"
                               "CATEGORIES;LANGUAGE=de:a,b\r\n"));
    auto ev = cal->Events().Item(1);
    // The editor excludes one more occurrence, adds a category and relabels another.
    auto added = std::make_shared<Date_Time>();
    added->SetValueSeconds(FieldsToSeconds({2020, 1, 4, 10, 0, 0}));
    added->SetIsUTCTime(true);
    ev->ExDate().Add(added);
    ev->Categories().Add("c");
    ev->Categories().Item(1)->SetParams(";LANGUAGE=en");
    const std::string text = cal->ToString();
    for (const char* line : {"EXDATE;X-A=1:20200102T100000Z,20200103T100000Z\r\n", "EXDATE:20200104T100000Z\r\n",
                             "CATEGORIES;LANGUAGE=en:a\r\n", "CATEGORIES;LANGUAGE=de:b\r\n", "CATEGORIES:c\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    auto again = iCalendar::Create();
    again->TryParse(text);
    auto back = again->Events().Item(1);
    EXPECT_EQ(back->ExDate().Count(), 3);
    EXPECT_EQ(Each(back->Categories(), [](const Text& t) { return t.Value() + t.Params(); }),
              (std::vector<std::string>{"a;LANGUAGE=en", "b;LANGUAGE=de", "c"}));
    again->QueryEvent(DV(2020, 1, 1), DV(2020, 1, 10));
    ASSERT_EQ(back->Periods().Count(), 1) << "every exclusion, the added one too, applies";
    EXPECT_EQ(Iso(back->Periods().Item(1)->StartTime()->Value()), "2020-01-01T10:00:00");
    EXPECT_EQ(again->ToString(), text);
}

TEST(HostileInput, DatesOfOneValueLinesNeverJoinAListLine) {
    // Lines of one value with the same zone are read into shared parameters; a save must still
    // give each EXDATE line back as its own, and dates a client copies from DTSTART and DTEND
    // into the exclusions each a line of their own.
    ScopedTZ tz("UTC");
    auto cal = iCalendar::Create();
    cal->TryParse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Europe/Berlin:20200101T100000\r\n"
                  "DTEND;TZID=Europe/Berlin:20200101T110000\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
                  "EXDATE;TZID=Europe/Berlin:20200102T100000\r\nEXDATE;TZID=Europe/Berlin:20200103T100000\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
    auto ev = cal->Events().Item(1);
    ev->ExDate().Add(std::make_shared<Date_Time>(*ev->DTStart()));
    ev->ExDate().Add(std::make_shared<Date_Time>(*ev->DTEnd()));
    const std::string text = cal->ToString();
    for (const char* line : {"DTSTART;TZID=Europe/Berlin:20200101T100000\r\n", "DTEND;TZID=Europe/Berlin:20200101T110000\r\n",
                             "EXDATE;TZID=Europe/Berlin:20200102T100000\r\n", "EXDATE;TZID=Europe/Berlin:20200103T100000\r\n",
                             "EXDATE;TZID=Europe/Berlin:20200101T100000\r\n", "EXDATE;TZID=Europe/Berlin:20200101T110000\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    auto again = iCalendar::Create();
    again->TryParse(text);
    EXPECT_EQ(again->Events().Item(1)->ExDate().Count(), 4);

    // A value shifted from one of a list line's values still belongs on that line.
    auto listed = iCalendar::Create();
    listed->TryParse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:y\r\nDTSTART:20200101T100000Z\r\n"
                     "RRULE:FREQ=DAILY;COUNT=5\r\nEXDATE:20200102T100000Z,20200103T100000Z\r\n"
                     "END:VEVENT\r\nEND:VCALENDAR\r\n");
    auto series = listed->Events().Item(1);
    Duration day;
    day.SetPositive(true);
    day.SetDays(1);
    series->ExDate().Add(series->ExDate().Item(2)->Add(day));
    EXPECT_NE(listed->ToString().find("EXDATE:20200102T100000Z,20200103T100000Z,20200104T100000Z\r\n"),
              std::string::npos)
        << listed->ToString();
}

// ---- recurrence ------------------------------------------------------------------------------

TEST(HostileInput, AllDaySubDailyRulesVisitOnlyMidnights) {
    // A whole-day item keeps the midnight starts of a sub-daily rule. Every 13 seconds meets
    // midnight every 13th day; 100,000 such days (the bound) span 3,560 years, which walked second
    // by second would be 10^11 steps.
    struct Case {
        const char* rule;
        int toYear;
        int expect;
        int daysApart;
    } cases[] = {
        {"FREQ=SECONDLY;INTERVAL=13", 9999, static_cast<int>(RecurExpansion::kMaxOccurrences), 13},
        {"FREQ=MINUTELY;COUNT=2147483647", 2030, 3653, 1},
        {"FREQ=HOURLY;BYMINUTE=0,30;BYSETPOS=-1", 2030, 3653, 1},  // minutes do not apply to days
    };
    for (const auto& c : cases) {
        auto cal = Parse(std::string("BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20200101\r\nDTEND;VALUE=DATE:20200102\r\nRRULE:") + c.rule +
                         "\r\nEND:VEVENT\r\n");
        auto ev = cal->Events().Item(1);
        ev->ComputePeriods(DV(2020, 1, 1), DV(c.toYear, 1, 1));
        ASSERT_EQ(ev->Periods().Count(), c.expect) << c.rule;
        EXPECT_EQ(ev->Periods().Item(2)->StartTime()->Value() - ev->Periods().Item(1)->StartTime()->Value(),
                  c.daysApart)
            << c.rule;
    }
}

namespace {

// Starts a rule generates from 2020-01-01 09:00 up to the year `toYear`, the first start only when
// the rule itself yields it.
std::vector<Secs> Generated(const std::string& rule, int toYear = 2030) {
    Recur r;
    r.TryParse(rule);
    const Secs s = FieldsToSeconds({2020, 1, 1, 9, 0, 0});
    std::vector<Secs> out;
    r.ExpandSeconds(s, 0, s - 1, FieldsToSeconds({toYear, 1, 1, 0, 0, 0}), false, out);
    return out;
}

std::string Numbers(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

}  // namespace

TEST(HostileInput, ThousandsOfSetPositionsSelectByIndex) {
    // 5,000 positions from each end; positions naming every member keep the whole set.
    const std::string all = ";BYSETPOS=" + Numbers(1, 5000) + "," + Numbers(-5000, -1);
    const std::string monthly = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,-1,-2";
    const std::vector<Secs> plain = Generated(monthly);
    ASSERT_GT(plain.size(), 1000u);
    EXPECT_EQ(Generated(monthly + all), plain);
    // From the second on: every month less its first member.
    std::vector<Secs> tail;
    for (size_t i = 1; i < plain.size(); ++i)
        if (SecondsToFields(plain[i]).month == SecondsToFields(plain[i - 1]).month) tail.push_back(plain[i]);
    EXPECT_EQ(Generated(monthly + ";BYSETPOS=" + Numbers(2, 5000)), tail);
    const std::string yearly = "FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU";
    EXPECT_EQ(Generated(yearly + all).size(), 3653u);  // every day
    EXPECT_EQ(Generated(yearly + all), Generated(yearly));
    // A position named from both ends is taken once.
    EXPECT_EQ(Generated("FREQ=MONTHLY;BYMONTHDAY=1;BYSETPOS=1,-1").size(), 120u);

    Recur r;
    r.TryParse(monthly + all);
    ASSERT_EQ(r.BySetPos().Count(), 10000);
    Recur again;
    again.TryParse(r.ToString());
    EXPECT_EQ(again.BySetPos(), r.BySetPos());
    EXPECT_EQ(again.ByDay().Count(), 5);
}

TEST(HostileInput, SetPositionsNeverBuildOrWalkWhatTheyDoNotSelect) {
    const std::string h = Numbers(0, 23), m = Numbers(0, 59);
    // Every second of every day of the year is one set of 31.6 million starts (a quarter GB built);
    // the last of each until 9999 is 8,000 such sets.
    auto last = Generated("FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=" + h + ";BYMINUTE=" + m +
                              ";BYSECOND=" + m + ";BYSETPOS=-1",
                          9999);
    ASSERT_EQ(last.size(), 7979u);  // 2020 to 9998
    EXPECT_EQ(FormatIsoDateTime(SecondsToFields(last.back())), "9998-12-31T23:59:59");
    // A second's set has one member, so a second position never selects: the walk ends at the
    // bound on starts examined instead of visiting 2.5 * 10^11 seconds.
    EXPECT_TRUE(Generated("FREQ=SECONDLY;BYSETPOS=2", 9999).empty());
    // A list of month days thousands long is the set of its values.
    std::string repeated = Numbers(1, 31);
    for (int i = 0; i < 100; ++i) repeated += "," + Numbers(1, 31);
    EXPECT_EQ(Generated("FREQ=MONTHLY;BYMONTHDAY=" + repeated), Generated("FREQ=DAILY"));
}

TEST(HostileInput, EndlessSubDailyRulesAnswerAQueryWithTheBoundsWorth) {
    // A one-second event every second or minute without end, asked for ten years: the query returns
    // the first 100,000 starts in the range (the bound on starts returned), in a fraction of a second.
    ScopedTZ tz("UTC");
    const size_t bound = RecurExpansion::kMaxOccurrences;
    struct Case {
        const char* start;
        const char* rule;
        int fromYear;
        size_t expect;
        const char* first;
    } cases[] = {
        {"DTSTART:20200101T000000Z", "FREQ=SECONDLY", 2020, bound, "2020-01-01T00:00:00"},
        // Far from the start too: margins the zone's clock needs do not use up the bound.
        {"DTSTART:20200101T000000Z", "FREQ=SECONDLY", 2025, bound, "2025-01-01T00:00:00"},
        {"DTSTART;TZID=Europe/Berlin:20200101T000000", "FREQ=MINUTELY", 2025, bound, "2025-01-01T00:00:00"},
        {"DTSTART:20200101T000000", "FREQ=SECONDLY;BYMINUTE=0,15,30,45;BYSECOND=0,10,20,30,40,50", 2025, bound,
         "2025-01-01T00:00:00"},
        {"DTSTART:20200101T000000Z", "FREQ=SECONDLY;COUNT=2147483647", 2020, bound, "2020-01-01T00:00:00"},
        // A counted series is counted from its start, and the bound of 5,000,000 starts examined
        // ends that count 58 days in: years later nothing is known to remain.
        {"DTSTART:20200101T000000Z", "FREQ=SECONDLY;COUNT=2147483647", 2025, 0, ""},
    };
    for (const auto& c : cases) {
        auto cal = Parse(std::string("BEGIN:VEVENT\r\nUID:s\r\nDURATION:PT1S\r\n") + c.start + "\r\nRRULE:" + c.rule +
                         "\r\nEND:VEVENT\r\n");
        auto found = cal->QueryEvent(DV(c.fromYear, 1, 1), DV(c.fromYear + 10, 1, 1));
        const std::string what = std::string(c.start) + " " + c.rule + " from " + std::to_string(c.fromYear);
        if (c.expect == 0) {
            EXPECT_EQ(found.Count(), 0) << what;
            continue;
        }
        ASSERT_EQ(found.Count(), 1) << what;
        const auto& periods = found.Item(1)->Periods();
        ASSERT_EQ(static_cast<size_t>(periods.Count()), c.expect) << what;
        EXPECT_EQ(Iso(periods.Item(1)->StartTime()->Value()), c.first) << what;
    }
}

// ---- numbers at their limits -----------------------------------------------------------------

TEST(HostileInput, AnEndNoDateCanNameIsWrittenAsItsDuration) {
    // The largest durations put the end 1.9 million years out, or before the year 1: written as
    // a date, the saved calendar would not read back.
    ScopedTZ tz("UTC");
    const char* cases[] = {
        "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20200101T000000Z\r\nDURATION:P99999999W\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:00010101T000000Z\r\nDURATION:-PT1S\r\nEND:VEVENT\r\n",
        "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;TZID=Europe/Berlin:99991231T220000\r\nDURATION:PT3H\r\nEND:VEVENT\r\n",
        "BEGIN:VTODO\r\nUID:d\r\nDTSTART:20200101T000000Z\r\nDURATION:P99999999DT99999999H99999999M99999999S\r\nEND:VTODO\r\n",
    };
    for (const char* c : cases) {
        auto cal = Parse(c);
        const std::string text = cal->ToString();
        EXPECT_NE(text.find("\r\nDURATION:"), std::string::npos) << c;
        auto again = iCalendar::Create();
        ASSERT_NO_THROW(again->TryParse(text)) << c;
        EXPECT_EQ(again->ToString(), text) << c;
        if (cal->Events().Count() == 1)
            EXPECT_EQ(again->Events().Item(1)->DTEnd()->ValueSeconds(), cal->Events().Item(1)->DTEnd()->ValueSeconds()) << c;
        else
            EXPECT_EQ(again->Todos().Item(1)->Due()->ValueSeconds(), cal->Todos().Item(1)->Due()->ValueSeconds()) << c;
    }
    // An end a date can name is still written as one.
    auto near = Parse("BEGIN:VEVENT\r\nUID:e\r\nDTSTART:99991231T220000Z\r\nDURATION:PT1H\r\nEND:VEVENT\r\n");
    EXPECT_NE(near->ToString().find("\r\nDTEND:99991231T230000Z"), std::string::npos);
}

TEST(HostileInput, RulesWithNumbersAtTheirLimitsExpandPromptly) {
    ScopedTZ tz("UTC");
    struct Case {
        const char* start;
        const char* rule;
        DateValue from, to;
        int expect;
    } cases[] = {
        // Every 2^31 - 1 seconds is every 68 years; the next period of the others lies past 9999.
        {"20200101T000000", "FREQ=SECONDLY;INTERVAL=2147483647", DV(2020, 1, 1), DV(9999, 12, 31), 118},
        {"20200106T000000", "FREQ=WEEKLY;INTERVAL=2147483647;BYDAY=MO,TU", DV(2020, 1, 1), DV(9999, 12, 31), 2},
        {"20200101T000000", "FREQ=YEARLY;INTERVAL=2147483647;COUNT=2147483647", DV(2020, 1, 1), DV(9999, 12, 31), 1},
        // The calendar's first and last days.
        {"00010101T000000", "FREQ=DAILY", DV(9999, 12, 1), DV(9999, 12, 31), 30},
        {"99991231T230000", "FREQ=SECONDLY", DV(9999, 12, 31), DV(9999, 12, 31, 23, 59, 59), 3599},
        {"99991231T230000", "FREQ=MINUTELY;COUNT=2147483647", DV(9999, 12, 31), DV(9999, 12, 31, 23, 59, 59), 60},
    };
    for (const auto& c : cases) {
        auto cal = Parse(std::string("BEGIN:VEVENT\r\nUID:n\r\nDURATION:PT1S\r\nDTSTART:") + c.start + "\r\nRRULE:" +
                         c.rule + "\r\nEND:VEVENT\r\n");
        auto ev = cal->Events().Item(1);
        ev->ComputePeriods(c.from, c.to);
        EXPECT_EQ(ev->Periods().Count(), c.expect) << c.start << " " << c.rule;
        EXPECT_EQ(Reread(cal)->Events().Item(1)->RRule().Item(1)->ToString(), ev->RRule().Item(1)->ToString()) << c.rule;
    }
}

TEST(HostileInput, AZoneOfManyDenseObservancesStaysSmall) {
    // 2,000 observances, each changing the offset every second: 100,000 changes apiece would be
    // 200 million (11 GB, a minute to build); the definition keeps a bounded number.
    ScopedTZ tz("UTC");
    std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Dense\r\n";
    for (int i = 0; i < 2000; ++i)
        zone += "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nTZNAME:D" +
                std::to_string(i) + "\r\nRRULE:FREQ=SECONDLY\r\nEND:STANDARD\r\n";
    zone += "END:VTIMEZONE\r\n";
    auto cal = Parse(zone + "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Dense:20200101T000000\r\nEND:VEVENT\r\n");
    EXPECT_EQ(Iso(cal->Events().Item(1)->DTStart()->GetUTC()), "2019-12-31T23:00:00");
    auto again = Reread(cal);
    EXPECT_EQ(again->TimeZones().Item(1)->Observances().size(), 2000u);
    EXPECT_EQ(Iso(again->Events().Item(1)->DTStart()->GetUTC()), "2019-12-31T23:00:00");
}

TEST(HostileInput, ManyInstancesOfOneSeriesAreTakenOutOfItInOneGo) {
    // 200,000 instances (RECURRENCE-ID) of an hourly series, every other hour: each looking for its
    // master among all events and for its occurrence among the 87,662 periods would be 6 * 10^10
    // steps, minutes; linear work, well under a second.
    ScopedTZ tz("UTC");
    const Secs first = FieldsToSeconds({2020, 1, 1, 10, 0, 0});
    std::string text = "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20200101T100000\r\nDTEND:20200101T110000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\n";
    for (int i = 0; i < 200000; ++i) {
        const Secs rid = first + 7200LL * i;
        text += "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:" + FormatBasicDateTime(SecondsToFields(rid)) + "\r\nDTSTART:" +
                FormatBasicDateTime(SecondsToFields(rid + 1800)) + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    }
    auto cal = Parse(text);
    auto found = cal->QueryEvent(DV(2020, 1, 1), DV(2030, 1, 1));
    auto master = cal->Events().Item(1);
    // 87,662 hours from 10:00 on 1 January 2020 to 2030: the odd ones stay with the master, the
    // even ones are instances.
    EXPECT_EQ(master->Periods().Count(), 43831);
    EXPECT_EQ(Iso(master->Periods().Item(1)->StartTime()->Value()), "2020-01-01T11:00:00");
    EXPECT_EQ(found.Count(), 1 + 43831);

    // The same as one instance at a time, the way a caller working event by event gets it. A date
    // names the first occurrence of its day still there; two equal instances are one revision
    // given twice, and take one.
    const char* small =
        "BEGIN:VEVENT\r\nUID:s\r\nDTSTART:20200101T000000\r\nDTEND:20200101T003000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:20200101T050000\r\nDTSTART:20200105T000000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID;VALUE=DATE:20200102\r\nDTSTART:20200105T000000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID;VALUE=DATE:20200102\r\nDTSTART:20200105T000000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:20200102T000000\r\nDTSTART:20200105T000000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:20200103T010000\r\nDTSTART:20200105T000000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:other\r\nRECURRENCE-ID:20200103T020000\r\nDTSTART:20200105T000000\r\nEND:VEVENT\r\n";
    auto starts = [](const EventPtr& ev) {
        std::vector<std::string> out;
        for (const auto& p : ev->Periods()) out.push_back(Iso(p->StartTime()->Value()));
        return out;
    };
    auto batch = Parse(small);
    batch->QueryEvent(DV(2020, 1, 1), DV(2020, 1, 4));
    auto single = Parse(small);
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& ev : single->Events())
            if (ev->RecurID()->IsSet() == (pass == 1)) ev->ComputePeriods(DV(2020, 1, 1), DV(2020, 1, 4));
    const auto kept = starts(batch->Events().Item(1));
    EXPECT_EQ(kept, starts(single->Events().Item(1)));
    ASSERT_EQ(kept.size(), 72u - 3u);
    EXPECT_EQ(kept[5], "2020-01-01T06:00:00");
    EXPECT_EQ(kept[23], "2020-01-02T01:00:00");
    EXPECT_EQ(kept[46], "2020-01-03T00:00:00");
    EXPECT_EQ(kept[47], "2020-01-03T02:00:00");
}
