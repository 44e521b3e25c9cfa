#pragma once
// The browser's edits with undo and repeat. Each edit goes through the calendars' one edit path
// (TCalendarEdit), which saves it as it is made; undoing or repeating it puts the series back as
// it stood before or after, through the same path. A refused or failed save leaves the calendar
// as it was before the attempt.
#include "orvelle/browser/BrowserEdits.h"
#include "orvelle/core/QuilletManager.h"

#include <functional>
#include <vector>

namespace orvelle {

class TEditHistory {
public:
    explicit TEditHistory(TQuilletManager& manager, std::function<bool()> syncing = {})
        : FManager(manager), FSyncing(std::move(syncing)) {}

    // New host-local times for the item's event: the event itself, or for a series the one
    // occurrence shown (Occurrence) or the series' time of day (Series). Saved at once; throws
    // (the calendar unchanged) when refused or when the save fails.
    void Move(const TCalItem& item, quillet::Secs start, quillet::Secs end, TSeriesChoice choice,
              const std::string& caption);
    // A timed "New event" in the calendar; its UID.
    std::string AddEvent(const quillet::iCalendarPtr& calendar, quillet::Secs start, quillet::Secs end);

    bool CanUndo() const { return !FDone.empty(); }
    bool CanRedo() const { return !FUndone.empty(); }
    std::string UndoCaption() const { return CanUndo() ? FDone.back().Caption : std::string(); }
    std::string RedoCaption() const { return CanRedo() ? FUndone.back().Caption : std::string(); }
    void Undo();
    void Redo();
    // Forgets every edit: another path changed the calendars, so putting an old state back could
    // undo that change too.
    void Clear() {
        FDone.clear();
        FUndone.clear();
    }

private:
    // One edit: its series as it stood before and after.
    struct TEdit {
        std::string Caption;  // what "Undo" and "Repeat" name
        quillet::iCalendarPtr Calendar;
        std::string Uid;
        std::vector<quillet::EventPtr> Before, After;
    };
    void Refuse(const quillet::iCalendarPtr& calendar) const;
    // Runs `change` on the calendar's one edit path and records the series around it.
    void Record(const std::string& caption, const quillet::iCalendarPtr& calendar, const std::string& uid,
                const std::function<void()>& change);
    // Puts one side of the edit back in place and saves.
    void Put(const TEdit& edit, bool after);

    TQuilletManager& FManager;
    std::function<bool()> FSyncing;
    std::vector<TEdit> FDone, FUndone;
};

}  // namespace orvelle
