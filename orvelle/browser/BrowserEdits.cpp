/*
 * Builds the changed event copies that browser drags hand to the edit path, and the message that
 * says why a calendar may not be edited now. Times arrive as host-local wall seconds and are
 * written as UTC instants. Every result is a clone or a newly made event, never the item's own
 * event.
 */
#include "orvelle/browser/BrowserEdits.h"

#include "orvelle/core/EventClock.h"
#include "orvelle/core/EventSeries.h"
#include "orvelle/core/SyncFlags.h"
#include "quillet/HostZone.h"

#include <stdexcept>

namespace orvelle {

using quillet::Secs;
using quillet::kSecondsPerDay;

namespace {

// Start of the day that holds wall. The double modulo keeps the remainder non-negative for
// negative times: -3600 gives a remainder of 82800 and a day start of -86400.
Secs DayOf(Secs wall) { return wall - ((wall % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; }

// Host-local wall times written as instants, so each value keeps its own zone.
void WriteTimes(quillet::Event& ev, Secs start, Secs end) {
    ev.DTStart()->SetValueSeconds(quillet::LocalToUTCSeconds(start));
    ev.DTEnd()->SetValueSeconds(quillet::LocalToUTCSeconds(end));
}

}  // namespace

std::string EditRefusal(const quillet::iCalendarPtr& calendar, bool syncing) {
    if (!calendar) return "Choose a calendar in the list first.";
    if (calendar->IsReadOnly()) return "The calendar \"" + calendar->Name() + "\" is read-only.";
    if (syncing) return kSyncingMessage;
    return {};
}

std::vector<quillet::EventPtr> CopySeries(quillet::iCalendar& calendar, const std::string& uid) {
    std::vector<quillet::EventPtr> out;
    for (const auto& ev : calendar.Events())
        if (ev->UID()->Value() == uid) out.push_back(ev->Clone());
    return out;
}

quillet::EventPtr WithItemTimes(const TCalItem& item, Secs start, Secs end) {
    quillet::EventPtr changed = item.Event->Clone();
    // An event with a RecurID set takes the times as given, like a plain event.
    if (item.Recurring && !changed->RecurID()->IsSet()) {
        // The whole series: its own first start keeps its date and takes the new time of day.
        const Secs oldLocal = changed->DTStart()->LocalSeconds();
        // Example: the series starts at 09:00 on its first day and the drag proposes 14:30 on
        // another day. newLocal is that first day plus 52200 seconds, and the dragged length end -
        // start is kept.
        const Secs newLocal = DayOf(oldLocal) + (start - DayOf(start));
        WriteTimes(*changed, newLocal, newLocal + (end - start));
    } else {
        WriteTimes(*changed, start, end);
    }
    return changed;
}

quillet::EventPtr OccurrenceWithTimes(const TCalItem& item, Secs start, Secs end) {
    auto calendar = item.Event->Quillet();
    // The override needs the owning calendar's link, so an event no longer in a calendar cannot
    // get one.
    if (!calendar) throw std::runtime_error("The event is no longer in a calendar.");
    quillet::EventPtr one = MakeOccurrenceOverride(*item.Event, item.OccurrenceStart);
    one->SetQuillet(calendar->SelfLink());
    WriteTimes(*one, start, end);
    return one;
}

quillet::EventPtr NewTimedEvent(Secs start, Secs end) {
    auto ev = quillet::Event::Create();
    ev->Summary()->SetValue("New event");
    const std::string zone = HostZoneName();
    ev->DTStart()->SetTZID(zone);
    ev->DTEnd()->SetTZID(zone);
    WriteTimes(*ev, start, end);
    return ev;
}

}  // namespace orvelle
