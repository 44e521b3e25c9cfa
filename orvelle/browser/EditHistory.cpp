/*
 * Records each browser edit as copies of its event series taken before and after a change made
 * through TCalendarEdit. Move and AddEvent both go through Record, which checks for a refusal
 * first, so a refused calendar throws before anything is copied or changed. Undo and Redo restore
 * one side of the newest record, then move it between the done and undone stacks.
 */
#include "orvelle/browser/EditHistory.h"

#include "orvelle/core/CalendarEdit.h"

#include <stdexcept>

namespace orvelle {

void TEditHistory::Refuse(const quillet::iCalendarPtr& calendar) const {
    // Without a syncing callback, no sync is taken to be running.
    const std::string refusal = EditRefusal(calendar, FSyncing && FSyncing());
    if (!refusal.empty()) throw std::runtime_error(refusal);
}

void TEditHistory::Record(const std::string& caption, const quillet::iCalendarPtr& calendar, const std::string& uid,
                          const std::function<void()>& change) {
    Refuse(calendar);
    TEdit edit{caption, calendar, uid, CopySeries(*calendar, uid), {}};
    // If the change throws, the edit is never pushed, so the history stays as it was.
    change();
    edit.After = CopySeries(*calendar, uid);
    FDone.push_back(std::move(edit));
    // A new edit drops the undone ones: they rest on a state that is gone.
    FUndone.clear();
}

void TEditHistory::Move(const TCalItem& item, quillet::Secs start, quillet::Secs end, TSeriesChoice choice,
                        const std::string& caption) {
    if (choice == TSeriesChoice::Cancel) return;
    const quillet::iCalendarPtr calendar = item.Event ? item.Event->Quillet() : nullptr;
    if (!calendar) throw std::runtime_error("The event is no longer in a calendar.");
    TCalendarEdit edits(FManager);
    // Only an item drawn from a series' master (no recurrence ID) gets a new single occurrence; a
    // Series choice, or an item that is already an override, changes its own event.
    const bool oneOccurrence =
        choice == TSeriesChoice::Occurrence && item.Recurring && item.HasOccurrence && !item.Event->RecurID()->IsSet();
    // A series is told apart by its UID; one without a UID gets one before anything is copied.
    if (item.Event->UID()->Value().empty()) item.Event->UID()->SetValue(NewUID());
    Record(caption, calendar, item.Event->UID()->Value(), [&] {
        if (oneOccurrence) edits.AddOccurrence(OccurrenceWithTimes(item, start, end));
        else edits.ChangeEvent(item.Event, WithItemTimes(item, start, end));
    });
}

std::string TEditHistory::AddEvent(const quillet::iCalendarPtr& calendar, quillet::Secs start, quillet::Secs end) {
    if (!calendar) Refuse(calendar);
    quillet::EventPtr ev = NewTimedEvent(start, end);
    // The fresh UID is set before Record, so Before is the series under that UID as it stood
    // before the event was added.
    ev->UID()->SetValue(NewUID());
    const std::string uid = ev->UID()->Value();
    Record("New event", calendar, uid, [&] { TCalendarEdit(FManager).AddEvent(calendar, ev); });
    return uid;
}

void TEditHistory::Put(const TEdit& edit, bool after) {
    // Checked before anything is restored, so a closed calendar gets an error instead of an edit.
    if (FManager.IndexOfCalendar(edit.Calendar) < 0) throw std::runtime_error("The calendar of this change is no longer open.");
    Refuse(edit.Calendar);
    TCalendarEdit(FManager).RestoreSeries(edit.Calendar, edit.Uid, after ? edit.After : edit.Before);
}

void TEditHistory::Undo() {
    if (!CanUndo()) return;
    // Put runs before the record moves; if it throws, the edit stays on its stack and can be tried
    // again.
    Put(FDone.back(), false);
    FUndone.push_back(std::move(FDone.back()));
    FDone.pop_back();
}

void TEditHistory::Redo() {
    if (!CanRedo()) return;
    // Repeats as Undo does, restoring the After side.
    Put(FUndone.back(), true);
    FDone.push_back(std::move(FUndone.back()));
    FUndone.pop_back();
}

}  // namespace orvelle
