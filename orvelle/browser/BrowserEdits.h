#pragma once
// The browser's edits of events: new times for a dragged event (the whole series or one occurrence
// of it), a new event, and the texts that put a series back exactly as it was. Every rule about
// series, occurrences and the modified mark that the browser uses lives in this one file.
#include "orvelle/browser/BrowserTypes.h"
#include "quillet/iCalendar.h"

#include <string>
#include <utility>
#include <vector>

namespace orvelle {

enum class TSeriesChoice { Occurrence, Series, Cancel };

// The events of one UID in one calendar, each with its position among the calendar's events.
using TSeriesTexts = std::vector<std::pair<int, std::string>>;

// One edit, before and after, as text: undo and redo put either side back exactly.
struct TBrowserEdit {
    std::string Caption;  // what "Undo" and "Repeat" name
    quillet::iCalendarPtr Calendar;
    std::string Uid;
    TSeriesTexts Before, After;
};

TSeriesTexts CaptureSeries(quillet::iCalendar& calendar, const std::string& uid);
// Replaces every event of the UID with the events the texts hold, at their positions.
void PutSeries(quillet::iCalendar& calendar, const std::string& uid, const TSeriesTexts& texts);

// Why the item's calendar refuses an edit now; empty when it may be changed.
std::string EditRefusal(const quillet::iCalendarPtr& calendar, bool syncing);

// Gives the item's event (or, for Occurrence, a new override of the occurrence it shows) the new
// host-local times. For Series only the time of day moves: the series keeps its dates, and its
// excluded dates and moved occurrences move along. The change is made in memory only.
TBrowserEdit ApplyItemTimes(const TCalItem& item, quillet::Secs start, quillet::Secs end, TSeriesChoice choice,
                            const std::string& caption);
// A timed "New event" in the calendar, without rules, on the host's zone.
TBrowserEdit AddNewEvent(const quillet::iCalendarPtr& calendar, quillet::Secs start, quillet::Secs end);

}  // namespace orvelle
