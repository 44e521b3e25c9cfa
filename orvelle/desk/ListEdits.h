#pragma once
// The changes the list windows make to calendars (delete an event or one occurrence of it, finish
// or delete a to-do), and the checks that come before any of them.
#include "orvelle/core/QuilletManager.h"

#include <string>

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

// An event that happens more than once (a rule or extra dates).
bool IsRecurring(quillet::Event& event);

// The EXDATE that takes out the occurrence starting at `occurrenceStart` (host-local wall time,
// or the date of an all-day event): a date for a series of dates, else a date-time with the
// series' own zone, so that it is written as the series' start is.
std::shared_ptr<quillet::Date_Time> ExDateFor(quillet::Event& series, quillet::Secs occurrenceStart);

// Takes one occurrence out of the series and marks the series modified for the next sync.
void RemoveOccurrence(quillet::Event& series, quillet::Secs occurrenceStart);

// Finished: 100 percent, completed, and marked modified for the next sync.
void MarkTodoDone(quillet::Todo& todo);

}  // namespace orvelle
