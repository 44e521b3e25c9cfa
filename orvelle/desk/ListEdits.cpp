/*
 * Checks whether a list window may change an event or to-do, then makes the change in the
 * calendar's object model. Series lookups match events by UID and by whether a RECURRENCE-ID is
 * set. DeleteOccurrence relies on SeriesMaster and RemoveOccurrence, and RemoveOccurrence builds
 * its EXDATE through ExDateFor. Each change that writes also sets X-VOD-ISMODIFIED to 1.
 */
#include "orvelle/desk/ListEdits.h"

#include "quillet/HostZone.h"

#include <algorithm>

namespace orvelle {

namespace {

// `list` is the member that returns the calendar's events or to-dos, so one template serves both.
// Refusals come in this order: Gone for a missing item or calendar, Syncing, Gone for an item no
// longer in the list, then ReadOnly. `calendar` is set before any refusal except for a null item.
template <typename Item, typename Items>
TEditRefusal Check(const std::shared_ptr<Item>& item, Items& (quillet::iCalendar::*list)(), bool syncing,
                   quillet::iCalendarPtr& calendar) {
    calendar = item ? item->Quillet() : nullptr;
    if (!item || !calendar) return TEditRefusal::Gone;
    if (syncing) return TEditRefusal::Syncing;
    const auto& items = ((*calendar).*list)().Items();
    // Membership compares shared pointers, so only this very object counts, not an equal copy.
    if (std::find(items.begin(), items.end(), item) == items.end()) return TEditRefusal::Gone;
    if (calendar->IsReadOnly()) return TEditRefusal::ReadOnly;
    return TEditRefusal::None;
}

}  // namespace

TEditRefusal CheckEventEdit(const quillet::EventPtr& event, bool syncing, quillet::iCalendarPtr& calendar) {
    return Check(event, &quillet::iCalendar::Events, syncing, calendar);
}

TEditRefusal CheckTodoEdit(const quillet::TodoPtr& todo, bool syncing, quillet::iCalendarPtr& calendar) {
    return Check(todo, &quillet::iCalendar::Todos, syncing, calendar);
}

bool IsRecurring(quillet::Event& event) {
    return !event.RRule().Empty() || !event.RDate().Empty() || event.RecurID()->IsSet();
}

namespace {

std::string UidOf(const quillet::Event& event) { return event.UID() ? event.UID()->Value() : std::string(); }

}  // namespace

quillet::EventPtr SeriesMaster(quillet::iCalendar& calendar, quillet::Event& event) {
    // An event without RECURRENCE-ID is its own master; shared_from_this needs the event to be
    // owned by a shared_ptr.
    if (!event.RecurID()->IsSet()) return std::static_pointer_cast<quillet::Event>(event.shared_from_this());
    const std::string uid = UidOf(event);
    if (uid.empty()) return nullptr;
    for (const auto& e : calendar.Events())
        if (!e->RecurID()->IsSet() && UidOf(*e) == uid) return e;
    return nullptr;
}

std::vector<quillet::EventPtr> SeriesMembers(quillet::iCalendar& calendar, quillet::Event& event) {
    const std::string uid = UidOf(event);
    std::vector<quillet::EventPtr> members;
    // The event itself is matched by address, so with an empty UID the result is just the event,
    // when it is in the calendar.
    for (const auto& e : calendar.Events())
        if (e.get() == &event || (!uid.empty() && UidOf(*e) == uid)) members.push_back(e);
    return members;
}

std::vector<quillet::EventPtr> DeleteOccurrence(quillet::iCalendar& calendar, const quillet::EventPtr& event,
                                                quillet::Secs occurrenceStart) {
    if (!event->RecurID()->IsSet()) {
        // The event stays in the list, so nothing is returned for removal.
        RemoveOccurrence(*event, occurrenceStart);
        return {};
    }
    if (quillet::EventPtr master = SeriesMaster(calendar, *event)) {
        const quillet::Date_Time& id = *event->RecurID();
        // The moved occurrence's RECURRENCE-ID gives its original start, read as LocalSeconds like
        // occurrenceStart, or as the date value for a date; without a master, only the moved event
        // is removed.
        RemoveOccurrence(*master, id.IsDate() ? id.ValueSeconds() : id.LocalSeconds());
    }
    return {event};
}

std::shared_ptr<quillet::Date_Time> ExDateFor(quillet::Event& series, quillet::Secs occurrenceStart) {
    const quillet::Date_Time& start = *series.DTStart();
    auto x = std::make_shared<quillet::Date_Time>();
    if (series.IsAllDay() || start.IsDate()) {
        x->SetIsDate(true);
        x->SetValueSeconds(occurrenceStart);
        return x;
    }
    if (start.KeepsWallTime() && !start.IsUTCTime()) {
        // A floating start stays floating: the same wall time on every clock.
        x->SetKeepsWallTime(true);
        x->SetValueSeconds(occurrenceStart);
        return x;
    }
    if (auto cal = series.Quillet()) x->SetQuillet(cal->SelfLink());
    x->SetTZID(start.TZID());
    x->SetIsUTCTime(start.IsUTCTime());
    // Unlike the two cases above, the value goes through LocalToUTCSeconds rather than being
    // stored as given; the calendar link, TZID and UTC flag come from the series' start.
    x->SetValueSeconds(quillet::LocalToUTCSeconds(occurrenceStart));
    return x;
}

void RemoveOccurrence(quillet::Event& series, quillet::Secs occurrenceStart) {
    series.ExDate().Add(ExDateFor(series, occurrenceStart));
    series.SetXPropValue("X-VOD-ISMODIFIED", "1");
}

void MarkTodoDone(quillet::Todo& todo) {
    todo.SetPercent(100);
    todo.SetStatus(quillet::eCOMPLETED);
    todo.SetXPropValue("X-VOD-ISMODIFIED", "1");
}

}  // namespace orvelle
