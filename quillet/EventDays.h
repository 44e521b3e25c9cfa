#pragma once
#include "quillet/quillet_export.h"
// The days of a range with the events that occur on each: what a month grid or an event list shows.
#include <vector>

#include "quillet/DateValue.h"
#include "quillet/Event.h"
#include "quillet/iCalendar.h"

namespace quillet {

// One day and its events: all-day events first in query order, then timed events by start time of
// day, equal times in query order.
struct QUILLET_EXPORT EventDay {
    DateValue Day = 0;
    std::vector<EventPtr> Events;
};

// The days vFromDate..vToDate (host-local; both days included, the last one whole) of `calendars`,
// each with the events that occur on it as Event::WillOccureInDay decides. Calendars are taken in
// the order given, each with its events before the instances that override them, as QueryEvent
// takes them; afterwards every event found holds its occurrences in the range in Periods.
// Meant to be called again and again as a window pages: what an event that happens once spans is
// remembered by its calendar between queries, and an event edited in place is seen at the next.
QUILLET_EXPORT std::vector<EventDay> QueryEventDays(const std::vector<iCalendarPtr>& calendars, DateValue vFromDate,
                                     DateValue vToDate);

}  // namespace quillet
