#pragma once
// What the browser asks of the calendars' one edit path (TCalendarEdit): the event a drag gives
// (the event itself, one occurrence of a series, or the series' time of day), and why a calendar
// refuses an edit now. The rules of series, overrides, stamps and saving live in TCalendarEdit.
#include "orvelle/browser/BrowserTypes.h"
#include "quillet/iCalendar.h"

#include <string>
#include <vector>

namespace orvelle {

enum class TSeriesChoice { Occurrence, Series, Cancel };

// Why the item's calendar refuses an edit now; empty when it may be changed.
std::string EditRefusal(const quillet::iCalendarPtr& calendar, bool syncing);

// Every event of one UID in one calendar (a series with its overrides), as copies.
std::vector<quillet::EventPtr> CopySeries(quillet::iCalendar& calendar, const std::string& uid);

// A changed copy of the item's event with the new host-local times. For a series (`Series`) only
// the time of day moves: the series keeps its first date.
quillet::EventPtr WithItemTimes(const TCalItem& item, quillet::Secs start, quillet::Secs end);
// A new override of the occurrence the item shows, with the new host-local times.
quillet::EventPtr OccurrenceWithTimes(const TCalItem& item, quillet::Secs start, quillet::Secs end);
// A timed "New event" without rules, on the host's zone.
quillet::EventPtr NewTimedEvent(quillet::Secs start, quillet::Secs end);

}  // namespace orvelle
