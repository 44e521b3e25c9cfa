/*
 * Turns an hour number into its label; for example, 0 gives 12:00 AM, 12 gives Noon and 15 gives
 * 3:00 PM.
 */
#include "orvelle/browser/HourLabel.h"

namespace orvelle {

std::string HourLabel(int hour, bool twelveHour) {
    if (!twelveHour) return std::to_string(hour) + ":00";
    if (hour == 12) return "Noon";
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(shown) + (hour % 24 < 12 ? ":00 AM" : ":00 PM");
}

}  // namespace orvelle
