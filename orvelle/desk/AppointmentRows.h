#pragma once
// The event list's rows for the days of a range.
#include "orvelle/core/QuilletManager.h"
#include "orvelle/desk/ListLayout.h"

#include <vector>

namespace orvelle {

// Rows for the days QueryDays returned: a header for each day that has events, one row per event
// with the occurrence it shows that day, and the closing row; relative captions ("Today",
// "Tomorrow") against `today`. At most `maxRows` rows before the closing one (0: no limit): no
// window shows more than its screen holds.
std::vector<TDeskListRow> BuildAppointmentRows(const std::vector<TEventDay>& days, quillet::DateValue today,
                                           std::size_t maxRows = 0);

// A calendar colour as stored (red in the low byte) made an opaque ARGB colour.
TColor CalendarDotColor(std::int32_t calendarColor);

}  // namespace orvelle
