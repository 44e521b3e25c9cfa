#pragma once
// The decisions of one sync, made from the record of the last sync and what each side holds now.
// Pure: the backend gathers the two sides, asks for the plan, and carries it out.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sync/SyncRecord.h"

namespace synccore {

// One local item as the backend found it.
struct LocalItem {
    std::string Hash;         // ContentHash of the item now
    bool Modified = false;    // carries the modified mark
    std::int64_t Changed = 0; // its LAST-MODIFIED in UTC seconds, 0 when it has none
};

// One item at the server.
struct RemoteItem {
    std::string Tag;          // its version tag now
    std::int64_t Changed = 0; // the server's time of its last change, UTC seconds
};

enum class Action {
    Nothing,
    Send,         // the local item goes to the server (a change, or a new item)
    Fetch,        // the server's item is merged into the local one (or added)
    DeleteHere,   // the local item goes: the server deleted it
    DeleteThere,  // the server's item goes: it was deleted here
    Forget,       // gone on both sides: only the record forgets it
};

struct Decision {
    std::string Key;
    Action What = Action::Nothing;
    // Both sides changed it (or one changed and the other deleted it): the loser is kept aside
    // and the report names the item.
    bool Conflict = false;
};

// Why a calendar must not lose items at the server in this run.
struct Safety {
    bool LoadedWithWarnings = false;
    std::string Warning;  // the first warning, for the report
};

struct Plan {
    std::vector<Decision> Decisions;  // in key order
    // Non-empty: nothing is deleted at the server, and the run reports the calendar as needing
    // attention with this reason. Items the record holds that are missing here are fetched back.
    std::string Attention;
    int Count(Action a) const;
    const Decision* Find(const std::string& key) const;
};

// How far the local item count may fall since the last sync before the run stops trusting the
// file: more than this many items …
inline constexpr size_t kFewItems = 5;
// … or more than this share of the record.
inline constexpr double kShareLost = 0.25;

// `firstSync`: no record exists yet; an item on both sides is then linked, not sent twice.
Plan MakePlan(const SyncRecord& record, const std::map<std::string, LocalItem>& local,
              const std::map<std::string, RemoteItem>& remote, const Safety& safety);

}  // namespace synccore
