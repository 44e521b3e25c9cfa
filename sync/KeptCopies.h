#pragma once
// What a sync keeps aside so that nothing is lost: the losing side of a conflict, and the local
// file as it was before a run that did not trust it.
#include <ctime>
#include <string>
#include <string_view>

namespace synccore {

// Writes `<folder>/conflicts/<time>-<key>.ics` (the folder made when missing) with both versions
// of the item (an event's own lines are wrapped in a VEVENT), each marked X-ORVELLE-CONFLICT-SIDE "local" or "server" and the winner's with
// X-ORVELLE-CONFLICT-WINNER "1". Returns the file's path; throws std::runtime_error when it
// cannot be written.
std::string KeepConflict(const std::string& folder, const std::string& key, std::string_view localText,
                         std::string_view remoteText, bool localWins, std::time_t now);

// Copies `file` to `<file>.before-sync-<time>` beside it and returns that path; throws
// std::runtime_error when it cannot.
std::string KeepCopyBeside(const std::string& file, std::time_t now);

}  // namespace synccore
