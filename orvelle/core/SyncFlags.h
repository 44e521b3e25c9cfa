#pragma once
#include "orvelle/core/orvelle_core_export.h"
// The two application-wide flags that couple synchronisation runs with the editors and the list
// windows: a run may rewrite the very files they would save.

namespace orvelle {

// The flags of the current application (TApplication); false when there is none. Setting one
// needs a current application.

// A run has been started and its report has not arrived yet.
ORVELLE_CORE_EXPORT bool Syncing();
ORVELLE_CORE_EXPORT void SetSyncing(bool on);
// An event or to-do editor is open.
ORVELLE_CORE_EXPORT bool EditorOpen();
ORVELLE_CORE_EXPORT void SetEditorOpen(bool open);

// What every write to a calendar file says while a run is under way.
inline constexpr const char* kSyncingMessage =
    "Calendar file can not be modified while syncing with Google calendar, please wait for a few minutes.";
// A save waits this long for another writer of the same file (the runner merging into it).
inline constexpr int kFileLockWaitMs = 10000;
inline constexpr const char* kFileBusyMessage =
    "The calendar file is being written by another program; your change was not saved, please try again.";

}  // namespace orvelle
