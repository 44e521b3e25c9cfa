#pragma once
// The labels of the hour lines: "9:00" on a 24-hour clock; "9:00 AM", "Noon", "3:00 PM" on a
// 12-hour one, "12:00 AM" at both midnights.
#include <string>

namespace orvelle {

std::string HourLabel(int hour, bool twelveHour);

}  // namespace orvelle
