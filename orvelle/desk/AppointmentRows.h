#pragma once
// The event list's rows for the days of a range: a header for each day that has events, then one
// line per event, and what each line refers to.
#include "orvelle/core/QuilletManager.h"
#include "orvelle/desk/DeskForm.h"

#include <vector>

namespace orvelle {

// The event a line shows and the occurrence of it on the line's day. The occurrence is taken when
// the rows are built: later queries (the month window's among them) recompute the event's periods.
struct TAppointmentItem {
    quillet::EventPtr Event;
    quillet::DateValue Day = 0;
    quillet::Secs OccurrenceStart = 0;  // host-local wall time, or the date of an all-day event
    bool HasOccurrence = false;
};

struct TAppointmentRows {
    std::vector<TDeskRow> Rows;
    std::vector<TAppointmentItem> Items;  // one per row; a header or the closing row has no Event
};

// Rows for the days QueryDays returned; relative captions ("Today", "Tomorrow") against `today`.
// The references are the events' indices in the manager's event list. At most `maxRows` rows
// before the closing one (0: no limit): no window shows more than its screen holds.
TAppointmentRows BuildAppointmentRows(const std::vector<TEventDay>& days, const TQuilletManager& manager,
                                      quillet::DateValue today, std::size_t maxRows = 0);

// A calendar colour as stored (red in the low byte) made an opaque ARGB colour.
TColor CalendarDotColor(std::int32_t calendarColor);

// The event's occurrence that touches the day (host-local), from the periods its last query
// computed; null when it has none there.
const quillet::Period* OccurrencePeriodOn(const quillet::Event& ev, quillet::DateValue day);

}  // namespace orvelle
