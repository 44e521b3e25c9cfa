#pragma once
#include "orvelle/core/orvelle_core_export.h"
// Which events fall on which days, answered from an index of each calendar instead of a walk over
// all of its events: events that happen once sorted by start, series by the window their
// occurrences can fall in, overriding instances on their own. A query costs what its days show.
#include "quillet/DateValue.h"
#include "quillet/Event.h"
#include "quillet/iCalendar.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orvelle {

// One occurrence of an event, host-local (the dates of an all-day event): [Start, End).
struct ORVELLE_CORE_EXPORT TOccurrenceSpan {
    quillet::Secs Start = 0, End = 0;
};

// One day and its events: all-day events first in calendar order, then timed events by start time
// of day; Spans[i] is the occurrence of Events[i] that touches the day.
struct ORVELLE_CORE_EXPORT TEventDay {
    quillet::DateValue Day = 0;
    std::vector<quillet::EventPtr> Events;
    std::vector<TOccurrenceSpan> Spans;
};

class ORVELLE_CORE_EXPORT TOccurrenceIndex {
public:
    TOccurrenceIndex();
    ~TOccurrenceIndex();
    TOccurrenceIndex(const TOccurrenceIndex&) = delete;
    TOccurrenceIndex& operator=(const TOccurrenceIndex&) = delete;

    // The days from..to (host-local, both included, the last one whole) of `calendars`, taken in
    // the order given, as quillet::QueryEventDays lists them. A calendar's index is made at its
    // first query; an event changed in place is seen at the next query as long as it was among
    // those its previous query found (edits made through the manager drop the index anyway).
    std::vector<TEventDay> Days(const std::vector<quillet::iCalendarPtr>& calendars, quillet::DateValue from,
                                quillet::DateValue to);

    // Drops what is known of every calendar, or of one (it was read again or edited).
    void Clear();
    void Forget(const quillet::iCalendar* calendar);
    // After an edit: forgets the ranges asked for, and the calendars whose events are no longer the
    // objects indexed (an edit replaces the event it changes).
    void Refresh(const std::vector<quillet::iCalendarPtr>& calendars);
    // Builds a calendar's index now (a loader calls it before handing the calendar over).
    void Prepare(const quillet::iCalendarPtr& calendar);

    struct TCalendarIndex;

private:
    struct TCachedRange;
    TCalendarIndex& IndexOf(const quillet::iCalendarPtr& calendar);
    std::unordered_map<const quillet::iCalendar*, std::unique_ptr<TCalendarIndex>> FIndex;
    std::list<TCachedRange> FRanges;  // the latest queries, newest first
};

}  // namespace orvelle
