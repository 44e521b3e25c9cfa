// The days of a range with their events, as the month grid and the event list ask for them.
#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "quillet/EventDays.h"
#include "quillet/iCalendarCollection.h"

using namespace quillet;
using namespace quillet::test;

namespace {

iCalendarPtr Calendar(const std::string& body) {
    auto cal = iCalendar::Create();
    cal->TryParse("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + body + "END:VCALENDAR\r\n");
    return cal;
}

// Weekly series with one occurrence moved and one excluded, a single timed event, an all-day event
// over three days and an event in another zone, over the change to summer time.
const char* kMixed =
    "BEGIN:VEVENT\r\nUID:series\r\nDTSTART;TZID=Europe/Berlin:20260316T100000\r\nDURATION:PT1H\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=6\r\nEXDATE;TZID=Europe/Berlin:20260406T100000\r\nSUMMARY:series\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:series\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260323T100000\r\n"
    "DTSTART;TZID=Europe/Berlin:20260324T070000\r\nDURATION:PT1H\r\nSUMMARY:moved\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:single\r\nDTSTART:20260329T080000Z\r\nDTEND:20260329T090000Z\r\nSUMMARY:single\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:allday\r\nDTSTART;VALUE=DATE:20260323\r\nDTEND;VALUE=DATE:20260326\r\n"
    "SUMMARY:allday\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:ny\r\nDTSTART;TZID=America/New_York:20260324T000000\r\nDURATION:PT30M\r\n"
    "SUMMARY:ny\r\nEND:VEVENT\r\n";

std::vector<std::string> Summaries(const std::vector<EventPtr>& events) {
    std::vector<std::string> out;
    for (const auto& ev : events) out.push_back(ev->Summary()->Value());
    return out;
}

}  // namespace

TEST(EventDays, AgreeWithQueryEventAndWillOccureInDay) {
    ScopedTZ tz("Europe/Berlin");
    auto a = Calendar(kMixed);
    auto b = Calendar("BEGIN:VEVENT\r\nUID:other\r\nDTSTART;VALUE=DATE:20260324\r\nSUMMARY:other\r\nEND:VEVENT\r\n");
    const DateValue from = DV(2026, 3, 14), to = DV(2026, 4, 12);
    // Asked twice: the second answer comes from what the calendars remember of the first.
    for (int pass = 0; pass < 2; ++pass) {
        auto days = QueryEventDays({a, b}, from, to);
        ASSERT_EQ(days.size(), 30u);
        iCalendarCollection both;
        both.Add(a);
        both.Add(b);
        auto found = both.QueryEvent(from, to + 1);
        for (size_t d = 0; d < days.size(); ++d) {
            EXPECT_EQ(days[d].Day, from + static_cast<double>(d));
            std::vector<EventPtr> expected;
            for (const auto& ev : found)
                if (ev->WillOccureInDay(days[d].Day)) expected.push_back(ev);
            // All-day events first in query order, then timed ones by their start time of day.
            std::stable_sort(expected.begin(), expected.end(), [](const EventPtr& x, const EventPtr& y) {
                if (x->IsAllDay() != y->IsAllDay()) return x->IsAllDay();
                auto tod = [](const EventPtr& e) {
                    return static_cast<long long>(ToSeconds(e->DTStart()->localtime())) % kSecondsPerDay;
                };
                return !x->IsAllDay() && tod(x) < tod(y);
            });
            EXPECT_EQ(Summaries(days[d].Events), Summaries(expected)) << Iso(days[d].Day) << " pass " << pass;
        }
        // The day the occurrence moved to, spelled out.
        EXPECT_EQ(Summaries(days[10].Events), (std::vector<std::string>{"allday", "other", "ny", "moved"}));
        EXPECT_TRUE(days[9].Events.size() == 1 && days[9].Events[0]->Summary()->Value() == "allday")
            << "the moved occurrence is gone from its own day";
        EXPECT_TRUE(days[23].Events.empty()) << "the excluded occurrence";
    }
}

TEST(EventDays, SeeEditsAndReloadsBetweenQueries) {
    ScopedTZ tz("Europe/Berlin");
    auto cal = Calendar("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20260310T100000Z\r\nDTEND:20260310T110000Z\r\n"
                     "SUMMARY:x\r\nEND:VEVENT\r\n");
    const DateValue from = DV(2026, 3, 9);
    auto on = [&](int day) { return QueryEventDays({cal}, from, from + 6)[day].Events.size(); };
    EXPECT_EQ(on(1), 1u);
    // Moved in place to the next day: the remembered bounds must not hide it there.
    cal->Events().Item(1)->SetDTStartValue(DV(2026, 3, 11, 10));
    cal->Events().Item(1)->SetDTEndValue(DV(2026, 3, 11, 11));
    EXPECT_EQ(on(1), 0u);
    EXPECT_EQ(on(2), 1u);
    // The same text read again with another zone: same raw times, another day.
    cal->TryParse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART;TZID=Pacific/Auckland:20260311T100000\r\n"
                  "DTEND;TZID=Pacific/Auckland:20260311T110000\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(on(2), 0u);
    EXPECT_EQ(on(1), 1u) << "10:00 in Auckland is the evening before in Berlin";
    EXPECT_TRUE(QueryEventDays({cal}, from + 1, from).empty()) << "an empty range";
}
