#pragma once
// What the rule pages of the event editor show, apart from any widget: a rule read into the page
// choice, and the choice written back as the rule it names.
#include "quillet/DateValue.h"
#include "quillet/Recur.h"

#include <array>
#include <memory>
#include <string>

namespace orvelle {

enum class TRepeatMode { None = 0, Daily = 1, Weekly = 2, Monthly = 3, Yearly = 4, Custom = 5 };

// The ordinal lists' entries: "First" … "Forth" are 1 … 4, "Last" is 5.
inline constexpr int kNthLast = 5;

struct TRecurChoice {
    TRepeatMode Mode = TRepeatMode::None;
    // Daily
    bool Workdays = false;
    int DailyInterval = 1;
    // Weekly; Sunday first
    int WeekInterval = 1;
    std::array<bool, 7> WeekDays{};
    // Monthly
    bool MonthByDate = true;
    int MonthDate = 1, MonthInterval1 = 1;
    int MonthNth = 1, MonthWeekday = 1, MonthInterval2 = 1;  // weekday 1 = Sunday … 7 = Saturday
    // Yearly
    bool YearByDate = true;
    int YearDateMonth = 1, YearDateDay = 1;
    int YearNth = 1, YearWeekday = 1, YearMonth = 1;
    // Range
    bool HasUntil = false;
    quillet::DateValue UntilDate = 0;  // a date, no time of day
    // A rule the pages cannot show, described in words.
    std::string CustomText;
};

// The pages prepared for a start date: its weekday, day, month and week of the month.
TRecurChoice DefaultRecurChoice(quillet::DateValue startDate);

// Reads a rule into the pages; false (with Mode Custom and CustomText) when the pages cannot hold
// it without changing its meaning. `start` is the event's start date; `untilDate` is the date of
// the rule's UNTIL on the event's clock (0 for none).
bool ReadRecurChoice(const quillet::Recur& rule, quillet::DateValue start, quillet::DateValue untilDate,
                     TRecurChoice& out);

struct TRecurWriteContext {
    quillet::DateValue Start = 0;  // the event's start date
    bool AllDay = false;
    int WeekStart = 2;  // 1 = Sunday, 2 = Monday: the user's first day of the week
    // For a timed event: the UTC instant of the end of the until day on the event's clock.
    quillet::Secs UntilEndUtc = 0;
};

// The rule a choice names; null for "None" and "Custom".
std::shared_ptr<quillet::Recur> WriteRecurChoice(const TRecurChoice& choice, const TRecurWriteContext& context);

// Plain words for a rule ("FREQ=MONTHLY;COUNT=5" → its text), for the read-only description.
std::string DescribeRecur(const quillet::Recur& rule);

}  // namespace orvelle
