#pragma once
// The changes the list windows make to calendars (delete an event or one occurrence of it, finish
// or delete a to-do), and the checks that come before any of them.
#include "orvelle/core/QuilletManager.h"

#include <string>
#include <vector>

namespace orvelle {

enum class TEditRefusal {
    None,
    Syncing,   // a synchronisation run may rewrite the file at the same moment
    ReadOnly,  // the calendar is marked read-only
    Gone       // the item is no longer in its calendar (reloaded or deleted since it was shown)
};

// Whether the item may be written now; `calendar` receives its calendar.
TEditRefusal CheckEventEdit(const quillet::EventPtr& event, bool syncing, quillet::iCalendarPtr& calendar);
TEditRefusal CheckTodoEdit(const quillet::TodoPtr& todo, bool syncing, quillet::iCalendarPtr& calendar);

// An event that happens more than once (a rule or extra dates), or one moved occurrence of such
// an event (it has a RECURRENCE-ID).
bool IsRecurring(quillet::Event& event);

// The series an event belongs to in its calendar: the event with its UID and no RECURRENCE-ID
// (null when the calendar has none), and every event with its UID.
quillet::EventPtr SeriesMaster(quillet::iCalendar& calendar, quillet::Event& event);
std::vector<quillet::EventPtr> SeriesMembers(quillet::iCalendar& calendar, quillet::Event& event);

// The EXDATE that takes out the occurrence starting at `occurrenceStart` (host-local wall time,
// or the date of an all-day event): a date for a series of dates, else a date-time with the
// series' own zone, so that it is written as the series' start is.
std::shared_ptr<quillet::Date_Time> ExDateFor(quillet::Event& series, quillet::Secs occurrenceStart);

// Takes one occurrence out of the series and marks the series modified for the next sync.
void RemoveOccurrence(quillet::Event& series, quillet::Secs occurrenceStart);

// Deletes the occurrence an event shows on a day: an EXDATE on the series for an occurrence of
// its rule; for a moved occurrence, the moved event goes and its original start is excluded, so
// the occurrence does not come back at its old time. Returns the events to take out of the list.
std::vector<quillet::EventPtr> DeleteOccurrence(quillet::iCalendar& calendar, const quillet::EventPtr& event,
                                                quillet::Secs occurrenceStart);

// Finished: 100 percent, completed, and marked modified for the next sync.
void MarkTodoDone(quillet::Todo& todo);

}  // namespace orvelle
