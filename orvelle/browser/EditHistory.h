#pragma once
// The browser's undo and redo: each edit is saved through the calendar manager as it is made, and
// undoing or repeating it puts the series' texts back and saves again. A save that fails leaves
// the calendar as it was before the attempt.
#include "orvelle/browser/BrowserEdits.h"
#include "orvelle/core/QuilletManager.h"

#include <functional>
#include <vector>

namespace orvelle {

class TEditHistory {
public:
    explicit TEditHistory(TQuilletManager& manager, std::function<bool()> syncing = {})
        : FManager(manager), FSyncing(std::move(syncing)) {}

    // Saves the edit's calendar and records the edit; throws (with the calendar put back) when
    // the save fails.
    void Commit(TBrowserEdit edit);
    bool CanUndo() const { return !FDone.empty(); }
    bool CanRedo() const { return !FUndone.empty(); }
    std::string UndoCaption() const { return CanUndo() ? FDone.back().Caption : std::string(); }
    std::string RedoCaption() const { return CanRedo() ? FUndone.back().Caption : std::string(); }
    void Undo();
    void Redo();
    // Forgets every edit: another path changed the calendars, so putting an old text back could
    // undo that change too.
    void Clear() {
        FDone.clear();
        FUndone.clear();
    }

private:
    // Puts one side of the edit in place and saves; on failure the other side goes back.
    void Put(const TBrowserEdit& edit, bool after);

    TQuilletManager& FManager;
    std::function<bool()> FSyncing;
    std::vector<TBrowserEdit> FDone, FUndone;
};

}  // namespace orvelle
