#pragma once
#include "orvelle/core/orvelle_core_export.h"
// The rules of repeating events: which events form a series, how one occurrence is taken out or
// given a life of its own, and how a series' exceptions follow when the series moves.
#include "quillet/Event.h"
#include "quillet/iCalendar.h"

#include <memory>
#include <vector>

namespace orvelle {

// An event that happens more than once (a rule or extra dates), or one moved occurrence of such
// an event (it has a RECURRENCE-ID).
ORVELLE_CORE_EXPORT bool IsRecurring(quillet::Event& event);

// The series an event belongs to in its calendar: the event with its UID and no RECURRENCE-ID
// (null when the calendar has none), and every event with its UID.
ORVELLE_CORE_EXPORT quillet::EventPtr SeriesMaster(quillet::iCalendar& calendar, quillet::Event& event);
ORVELLE_CORE_EXPORT std::vector<quillet::EventPtr> SeriesMembers(quillet::iCalendar& calendar, quillet::Event& event);

// The EXDATE that takes out the occurrence starting at `occurrenceStart` (host-local wall time,
// or the date of an all-day event): a date for a series of dates, else a date-time with the
// series' own zone, so that it is written as the series' start is.
ORVELLE_CORE_EXPORT std::shared_ptr<quillet::Date_Time> ExDateFor(quillet::Event& series, quillet::Secs occurrenceStart);

// A stand-alone copy of one occurrence of a series: the same UID, the occurrence's start as its
// RECURRENCE-ID and its start, no rules of its own. `occurrenceStart` is host-local wall time, or
// the date of an all-day event.
ORVELLE_CORE_EXPORT quillet::EventPtr MakeOccurrenceOverride(quillet::Event& master, quillet::Secs occurrenceStart);

}  // namespace orvelle
