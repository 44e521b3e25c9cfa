#include "orvelle/desk/ListEdits.h"

#include "quillet/HostZone.h"

#include <algorithm>

namespace orvelle {

namespace {

template <typename Item, typename Items>
TEditRefusal Check(const std::shared_ptr<Item>& item, Items& (quillet::iCalendar::*list)(), bool syncing,
                   quillet::iCalendarPtr& calendar) {
    calendar = item ? item->Quillet() : nullptr;
    if (!item || !calendar) return TEditRefusal::Gone;
    if (syncing) return TEditRefusal::Syncing;
    const auto& items = ((*calendar).*list)().Items();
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

bool IsRecurring(quillet::Event& event) { return !event.RRule().Empty() || !event.RDate().Empty(); }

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
