#include "orvelle/browser/EditHistory.h"

#include <stdexcept>

namespace orvelle {

void TEditHistory::Commit(TBrowserEdit edit) {
    try {
        const std::string refusal = EditRefusal(edit.Calendar, FSyncing && FSyncing());
        if (!refusal.empty()) throw std::runtime_error(refusal);
        FManager.SaveCalendar(edit.Calendar);
    } catch (...) {
        PutSeries(*edit.Calendar, edit.Uid, edit.Before);
        FManager.FileMonitor().SkipNext = false;
        throw;
    }
    FDone.push_back(std::move(edit));
    FUndone.clear();
    FManager.Rebuild();
}

void TEditHistory::Put(const TBrowserEdit& edit, bool after) {
    if (FManager.IndexOfCalendar(edit.Calendar) < 0) throw std::runtime_error("The calendar of this change is no longer open.");
    const std::string refusal = EditRefusal(edit.Calendar, FSyncing && FSyncing());
    if (!refusal.empty()) throw std::runtime_error(refusal);
    PutSeries(*edit.Calendar, edit.Uid, after ? edit.After : edit.Before);
    try {
        FManager.SaveCalendar(edit.Calendar);
    } catch (...) {
        PutSeries(*edit.Calendar, edit.Uid, after ? edit.Before : edit.After);
        FManager.FileMonitor().SkipNext = false;
        throw;
    }
    FManager.Rebuild();
}

void TEditHistory::Undo() {
    if (!CanUndo()) return;
    Put(FDone.back(), false);
    FUndone.push_back(std::move(FDone.back()));
    FDone.pop_back();
}

void TEditHistory::Redo() {
    if (!CanRedo()) return;
    Put(FUndone.back(), true);
    FDone.push_back(std::move(FUndone.back()));
    FUndone.pop_back();
}

}  // namespace orvelle
