#pragma once
#include "orvelle/core/orvelle_core_export.h"
// The one way a window changes a calendar. Editors, list windows and the browser gather what the
// user wants and hand it here; this unit applies the calendar's rules (a series that moves takes
// its exceptions along, one occurrence becomes an override or an exclusion, the modified mark and
// the time stamps for the next sync) and saves through the calendar manager, which alone writes
// the file, refuses while a sync runs and keeps its own file watcher from reading our save back.
//
// Every change is made on copies that take the originals' places only once the file is saved:
// when an operation throws (the sync guard's message, a failed write), the calendar holds what
// it held before. After a save the manager rebuilds its lists and tells its listeners.
//
// How a caller moves an event (a drag in the browser, say):
//     quillet::EventPtr moved = shown->Clone();
//     clock.Write(*moved->DTStart(), newStart, allDay);   // TEventClock of shown's start
//     clock.Write(*moved->DTEnd(), newEnd, allDay);
//     edits.ChangeEvent(shown, moved);                    // a series' exceptions follow
// and only one occurrence of a series:
//     quillet::EventPtr one = MakeOccurrenceOverride(*series, occurrenceStart);
//     ... set its times as above ...
//     edits.AddOccurrence(one);
#include "orvelle/core/EventSeries.h"
#include "orvelle/core/QuilletManager.h"
#include "quillet/Todo.h"

namespace orvelle {

// The X-property that tells the next sync an item was changed here.
inline constexpr const char* kModifiedMark = "X-VOD-ISMODIFIED";

enum class TEditRefusal {
    None,
    Syncing,   // a synchronisation run may rewrite the file at the same moment
    ReadOnly,  // the calendar is marked read-only
    Gone       // the item is no longer in its calendar (reloaded or deleted since it was shown)
};

// Whether the item may be written now; `calendar` receives its calendar.
ORVELLE_CORE_EXPORT TEditRefusal CheckEventEdit(const quillet::EventPtr& event, bool syncing,
                                                quillet::iCalendarPtr& calendar);
ORVELLE_CORE_EXPORT TEditRefusal CheckTodoEdit(const quillet::TodoPtr& todo, bool syncing,
                                               quillet::iCalendarPtr& calendar);

// What a delete of a repeating event takes: the one occurrence shown, or the whole series.
enum class TDeleteScope { Occurrence, Series, Cancel };

class ORVELLE_CORE_EXPORT TCalendarEdit {
public:
    explicit TCalendarEdit(TQuilletManager& manager) : FManager(manager) {}

    // The item as it stands in the manager's calendars now: the same object, else (the calendars
    // were read again meanwhile) the one with its UID (and, for an event, its RECURRENCE-ID);
    // null when it is gone.
    quillet::EventPtr FindEvent(const quillet::EventPtr& shown) const;
    quillet::TodoPtr FindTodo(const quillet::TodoPtr& shown) const;

    // A new event into `calendar`; it gets a UID when it has none.
    void AddEvent(const quillet::iCalendarPtr& calendar, const quillet::EventPtr& event);
    // `changed` (a changed clone of `target`) takes target's place in target's calendar. When a
    // series' start moves, its EXDATEs and the RECURRENCE-IDs of its overrides move with it.
    void ChangeEvent(const quillet::EventPtr& target, const quillet::EventPtr& changed);
    // A new override of one occurrence (see MakeOccurrenceOverride) beside its series, in the
    // calendar the override names.
    void AddOccurrence(const quillet::EventPtr& occurrence);
    // Deletes an event. For a repeating one, Occurrence takes out only the occurrence starting at
    // `occurrenceStart` (host-local wall time, or the date of an all-day event): an EXDATE on the
    // series, or, for a moved occurrence, the override goes and its original start is excluded so
    // it does not come back at its old time. Series takes the series and its overrides.
    void DeleteEvent(const quillet::EventPtr& event, TDeleteScope scope = TDeleteScope::Series,
                     quillet::Secs occurrenceStart = 0);

    // Puts a series back as it stood (undo and repeat): every event with `uid` in `calendar` gives
    // way to copies of `events`, each taking the place of the one before it in the calendar, the
    // rest after them. Nothing is stamped: the events are exactly those given.
    void RestoreSeries(const quillet::iCalendarPtr& calendar, const std::string& uid,
                       const std::vector<quillet::EventPtr>& events);

    void AddTodo(const quillet::iCalendarPtr& calendar, const quillet::TodoPtr& todo);
    void ChangeTodo(const quillet::TodoPtr& target, const quillet::TodoPtr& changed);
    // Finished: 100 percent, completed.
    void SetTodoDone(const quillet::TodoPtr& todo);
    void DeleteTodo(const quillet::TodoPtr& todo);

private:
    template <class Item>
    void AddNew(const quillet::iCalendarPtr& calendar, std::vector<std::shared_ptr<Item>>& items,
                const std::shared_ptr<Item>& item);
    template <class Item>
    void Commit(const quillet::iCalendarPtr& calendar, std::vector<std::shared_ptr<Item>>& items,
                std::vector<std::shared_ptr<Item>> next, const std::function<void()>& undo = {});

    TQuilletManager& FManager;
};

// A new random UID (RFC 4122 version 4 form).
ORVELLE_CORE_EXPORT std::string NewUID();

}  // namespace orvelle
