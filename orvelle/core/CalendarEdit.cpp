/*
 * Changes the event and to-do lists of loaded calendars and writes them to disk. CheckEventEdit
 * and CheckTodoEdit give the reason an edit is refused, and the FindEvent and FindTodo methods
 * match an item shown earlier to the one now loaded. Each change builds a whole new list and hands
 * it to Commit. Commit swaps the list in and saves the file. When the save throws, Commit puts
 * back the old list and runs any undo closures; only after a successful save does it rebuild the
 * manager. Changed or new items are cloned or supplied by the caller and stamped, so a failed save
 * leaves the listed objects as they were.
 */
#include "orvelle/core/CalendarEdit.h"

#include "orvelle/core/EventClock.h"
#include "quillet/HostZone.h"
#include "quillet/iCalendar.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace orvelle {

using quillet::EventPtr;
using quillet::TodoPtr;
using quillet::iCalendarPtr;

namespace {

// The refusals are tried in order: a null item or one without a calendar is Gone, then a running
// sync, then an item no longer in its calendar's list (Gone again), then a read-only calendar.
// `calendar` is set before any test, so a caller sees it even when the edit is refused.
template <typename Item, typename Items>
TEditRefusal Check(const std::shared_ptr<Item>& item, Items& (quillet::iCalendar::*list)(), bool syncing,
                   iCalendarPtr& calendar) {
    calendar = item ? item->Quillet() : nullptr;
    if (!item || !calendar) return TEditRefusal::Gone;
    if (syncing) return TEditRefusal::Syncing;
    const auto& items = ((*calendar).*list)().Items();
    if (std::find(items.begin(), items.end(), item) == items.end()) return TEditRefusal::Gone;
    if (calendar->IsReadOnly()) return TEditRefusal::ReadOnly;
    return TEditRefusal::None;
}

template <class Item>
bool Holds(const std::vector<std::shared_ptr<Item>>& items, const std::shared_ptr<Item>& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The modified mark and the stamps of an item this program changed.
void Stamp(quillet::Component& item, bool lastModified) {
    // New items pass false here, because MarkCreated has already marked them; edits of existing
    // items pass true.
    const auto nowUtc = quillet::NowUTC();
    item.SetXPropValue(kModifiedMark, "1");
    item.DTStamp()->SetValue(nowUtc);
    item.DTStamp()->SetIsUTCTime(true);
    if (lastModified) item.MarkModified();
}

// The item itself while it stands in a listed calendar, else the one with its UID that `same`
// accepts (the calendars were read again since it was shown).
template <class Item, class Items, class Same>
std::shared_ptr<Item> FindAgain(const TQuilletManager& manager, const std::shared_ptr<Item>& shown,
                                Items& (quillet::iCalendar::*list)(), Same same) {
    if (!shown) return nullptr;
    auto cal = shown->Quillet();
    if (cal && manager.IndexOfCalendar(cal) >= 0 && Holds(((*cal).*list)().Items(), shown)) return shown;
    const std::string uid = shown->UID()->Value();
    // Without a UID there is nothing to match by, so a shown item that left its calendar cannot be
    // found again.
    if (uid.empty()) return nullptr;
    // Calendars are searched in the manager's order and the first match wins.
    for (int i = 0; i < manager.CalendarCount(); ++i)
        for (const auto& item : (*manager.Calendar(i).*list)())
            if (item->UID()->Value() == uid && same(*item)) return item;
    return nullptr;
}

// The calendar an item stands in; an item that was taken out meanwhile cannot be changed.
template <class Item>
iCalendarPtr CalendarOf(const std::shared_ptr<Item>& item) {
    iCalendarPtr calendar = item->Quillet();
    if (!calendar) throw std::runtime_error("The item is no longer in a calendar");
    return calendar;
}

template <class Item>
std::vector<std::shared_ptr<Item>> Replaced(std::vector<std::shared_ptr<Item>> items, const std::shared_ptr<Item>& old,
                                            const std::shared_ptr<Item>& with) {
    // Every element equal to `old` is replaced in the copy; when `old` is absent the copy comes
    // back unchanged.
    std::replace(items.begin(), items.end(), old, with);
    return items;
}

template <class Item>
std::vector<std::shared_ptr<Item>> Without(std::vector<std::shared_ptr<Item>> items,
                                           const std::vector<std::shared_ptr<Item>>& gone) {
    std::erase_if(items, [&](const auto& i) { return Holds(gone, i); });
    return items;
}

}  // namespace

TEditRefusal CheckEventEdit(const EventPtr& event, bool syncing, iCalendarPtr& calendar) {
    return Check(event, &quillet::iCalendar::Events, syncing, calendar);
}

TEditRefusal CheckTodoEdit(const TodoPtr& todo, bool syncing, iCalendarPtr& calendar) {
    return Check(todo, &quillet::iCalendar::Todos, syncing, calendar);
}

// The text has the form of a random version 4 UUID: the third group always starts with 4, and the
// fourth group's top two bits are forced to 10 by the mask and the 0x8000. The generator is seeded
// once per thread.
std::string NewUID() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t a = random(), b = random();
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>(a >> 16) & 0xFFFF, static_cast<unsigned>(a) & 0xFFF,
                  static_cast<unsigned>((b >> 48) & 0x3FFF) | 0x8000,
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

// The new list takes the old one's place, the file is saved, and on any failure the old list
// (and whatever `undo` puts back) stands again.
template <class Item>
void TCalendarEdit::Commit(const iCalendarPtr& calendar, std::vector<std::shared_ptr<Item>>& items,
                           std::vector<std::shared_ptr<Item>> next, const std::function<void()>& undo) {
    // The old list is moved out rather than copied, so on failure it can be moved straight back
    // before the undo closures repair objects changed in place.
    std::vector<std::shared_ptr<Item>> before = std::move(items);
    items = std::move(next);
    try {
        FManager.SaveCalendar(calendar);
    } catch (...) {
        items = std::move(before);
        if (undo) undo();
        throw;
    }
    FManager.Rebuild();
}

template <class Item>
void TCalendarEdit::AddNew(const iCalendarPtr& calendar, std::vector<std::shared_ptr<Item>>& items,
                           const std::shared_ptr<Item>& item) {
    quillet::ZoneParseScope zones(calendar.get());
    // A UID the caller already set is kept.
    if (item->UID()->Value().empty()) item->UID()->SetValue(NewUID());
    item->SetQuillet(calendar->SelfLink());
    item->MarkCreated();
    Stamp(*item, false);
    auto next = items;
    next.push_back(item);
    Commit(calendar, items, std::move(next));
}

EventPtr TCalendarEdit::FindEvent(const EventPtr& shown) const {
    // A series master matches only a master, and a moved occurrence matches only the one with the
    // same RECURRENCE-ID seconds.
    return FindAgain(FManager, shown, &quillet::iCalendar::Events, [&](const quillet::Event& e) {
        return e.RecurID()->IsSet() == shown->RecurID()->IsSet() &&
               e.RecurID()->ValueSeconds() == shown->RecurID()->ValueSeconds();
    });
}

TodoPtr TCalendarEdit::FindTodo(const TodoPtr& shown) const {
    // Any to-do with the same UID is accepted.
    return FindAgain(FManager, shown, &quillet::iCalendar::Todos, [](const quillet::Todo&) { return true; });
}

void TCalendarEdit::AddEvent(const iCalendarPtr& calendar, const EventPtr& event) {
    AddNew(calendar, calendar->Events().Items(), event);
}

void TCalendarEdit::ChangeEvent(const EventPtr& target, const EventPtr& changed) {
    iCalendarPtr calendar = CalendarOf(target);
    quillet::ZoneParseScope zones(calendar.get());
    changed->SetQuillet(calendar->SelfLink());
    // A series that moves takes its exceptions and moved occurrences along, on its own clock.
    std::vector<std::function<void()>> undo;
    const TEventClock clock(*target->DTStart());
    // The shift is measured on the target's own clock: dragging a 09:00 start to 10:00 gives 3600,
    // and each EXDATE and each moved occurrence's RECURRENCE-ID is then moved by 3600 too.
    const quillet::Secs shift = clock.Wall(*changed->DTStart()) - clock.Wall(*target->DTStart());
    // Only a series with an RRULE or RDATE whose start really moved takes its exceptions along.
    if (shift != 0 && (changed->RRule().Count() > 0 || changed->RDate().Count() > 0)) {
        for (const auto& ex : changed->ExDate()) clock.Write(*ex, clock.Wall(*ex) + shift, ex->IsDate());
        const std::string uid = changed->UID()->Value();
        for (const auto& other : calendar->Events()) {
            if (other == target || other->UID()->Value() != uid || !other->RecurID()->IsSet()) continue;
            auto id = other->RecurID();
            // Moved occurrences stay in the list and are changed in place, so each keeps a copy of
            // its old RECURRENCE-ID for Commit to restore if the save fails.
            undo.push_back([id, saved = *id] { *id = saved; });
            clock.Write(*id, clock.Wall(*id) + shift, id->IsDate());
        }
    }
    Stamp(*changed, true);
    Commit(calendar, calendar->Events().Items(), Replaced(calendar->Events().Items(), target, changed), [&undo] {
        for (auto& u : undo) u();
    });
}

void TCalendarEdit::AddOccurrence(const EventPtr& occurrence) {
    // The occurrence must already point to its calendar, or CalendarOf throws before anything is
    // stamped.
    iCalendarPtr calendar = CalendarOf(occurrence);
    quillet::ZoneParseScope zones(calendar.get());
    Stamp(*occurrence, true);
    auto items = calendar->Events().Items();
    items.push_back(occurrence);
    Commit(calendar, calendar->Events().Items(), std::move(items));
}

void TCalendarEdit::DeleteEvent(const EventPtr& event, TDeleteScope scope, quillet::Secs occurrenceStart) {
    if (scope == TDeleteScope::Cancel) return;
    iCalendarPtr calendar = CalendarOf(event);
    auto& items = calendar->Events().Items();
    // An event that does not repeat is removed alone, whatever scope was asked for.
    if (!IsRecurring(*event)) {
        Commit(calendar, items, Without(items, {event}));
        return;
    }
    if (scope == TDeleteScope::Series) {
        Commit(calendar, items, Without(items, SeriesMembers(*calendar, *event)));
        return;
    }
    // One occurrence: an exclusion on a changed copy of the series; a moved occurrence goes too.
    std::vector<EventPtr> next = items;
    EventPtr series = event->RecurID()->IsSet() ? SeriesMaster(*calendar, *event) : event;
    // For a moved occurrence, its RECURRENCE-ID replaces the passed start: a date-only ID gives
    // ValueSeconds, others LocalSeconds. The moved copy itself leaves the list.
    if (event->RecurID()->IsSet()) {
        const quillet::Date_Time& id = *event->RecurID();
        occurrenceStart = id.IsDate() ? id.ValueSeconds() : id.LocalSeconds();
        next = Without(next, {event});
    }
    // With no series found, only the moved occurrence is removed.
    if (series) {
        // The exclusion goes on a clone, so the listed series stays untouched if the save fails.
        EventPtr excluded = series->Clone();
        excluded->SetQuillet(calendar->SelfLink());
        excluded->ExDate().Add(ExDateFor(*excluded, occurrenceStart));
        Stamp(*excluded, true);
        next = Replaced(next, series, excluded);
    }
    Commit(calendar, items, std::move(next));
}

// The copies take the places of the listed events with this UID, in order; extra copies go at the
// end, and listed events beyond the number of copies are dropped. With A,S1,B,S2 and copies
// C1,C2,C3 the result is A,C1,B,C2,C3; with only C1 it is A,C1,B.
void TCalendarEdit::RestoreSeries(const iCalendarPtr& calendar, const std::string& uid, const std::vector<EventPtr>& events) {
    std::vector<EventPtr> copies;
    for (const EventPtr& e : events) {
        EventPtr copy = e->Clone();
        copy->SetQuillet(calendar->SelfLink());
        copies.push_back(std::move(copy));
    }
    auto& items = calendar->Events().Items();
    std::vector<EventPtr> next;
    std::size_t k = 0;
    for (const EventPtr& item : items) {
        if (item->UID()->Value() != uid) next.push_back(item);
        else if (k < copies.size()) next.push_back(copies[k++]);
    }
    next.insert(next.end(), copies.begin() + static_cast<std::ptrdiff_t>(k), copies.end());
    Commit(calendar, items, std::move(next));
}

void TCalendarEdit::AddTodo(const iCalendarPtr& calendar, const TodoPtr& todo) {
    AddNew(calendar, calendar->Todos().Items(), todo);
}

void TCalendarEdit::ChangeTodo(const TodoPtr& target, const TodoPtr& changed) {
    iCalendarPtr calendar = CalendarOf(target);
    quillet::ZoneParseScope zones(calendar.get());
    changed->SetQuillet(calendar->SelfLink());
    Stamp(*changed, true);
    Commit(calendar, calendar->Todos().Items(), Replaced(calendar->Todos().Items(), target, changed));
}

void TCalendarEdit::SetTodoDone(const TodoPtr& todo) {
    iCalendarPtr calendar = CalendarOf(todo);
    // The to-do is cloned and the clone is changed, so a failed save leaves the listed to-do as it
    // was.
    TodoPtr done = todo->Clone();
    done->SetQuillet(calendar->SelfLink());
    done->SetPercent(100);
    done->SetStatus(quillet::eCOMPLETED);
    Stamp(*done, true);
    Commit(calendar, calendar->Todos().Items(), Replaced(calendar->Todos().Items(), todo, done));
}

void TCalendarEdit::DeleteTodo(const TodoPtr& todo) {
    iCalendarPtr calendar = CalendarOf(todo);
    // A deleted to-do is not stamped; it only leaves the list.
    Commit(calendar, calendar->Todos().Items(), Without(calendar->Todos().Items(), {todo}));
}

}  // namespace orvelle
