#pragma once
// The seven dates of the week that holds a date, from Sunday or from Monday.
#include "quillet/DateValue.h"

#include <array>

namespace orvelle {

inline std::array<quillet::DateValue, 7> WeekOf(quillet::DateValue date, bool startFromSunday) {
    const quillet::DateValue day = quillet::DateOnly(date);
    const auto days = static_cast<std::int64_t>(quillet::ToSeconds(day) / quillet::kSecondsPerDay);
    const int weekday = quillet::WeekdayOfDays(days);  // 0 = Sunday
    const int back = startFromSunday ? weekday : (weekday + 6) % 7;
    std::array<quillet::DateValue, 7> out{};
    for (int i = 0; i < 7; ++i) out[i] = day + (i - back);
    return out;
}

}  // namespace orvelle
