#pragma once
// The text the runner sends when its run is over.
#include <string>
#include <vector>

namespace pellmor {

// What one calendar's sync left behind.
struct TCalendarOutcome {
    std::string Name;
    std::string SyncError;
    bool UpdatedByGoogle = false;
    bool UpdatedByLocal = false;
    // Why the file was not trusted (nothing was deleted at the service); empty when it was.
    std::string Attention;
    // The items both sides had changed, each with where the losing version is kept.
    std::vector<std::string> Conflicts;
};

// "True" when some calendar brought new data from the service without an error, else "False";
// then one line per calendar that changed or failed, each after CR LF, followed by a line
// "<name> needs attention: <why>;" for a file the sync did not trust and one line
// "<name> conflict: <item>;" per item both sides had changed.
std::string BuildReport(const std::vector<TCalendarOutcome>& outcomes);

// "execError:" and the description on one line.
std::string ExecErrorReport(const std::string& description);

// The text without CR and LF.
std::string OneLine(std::string text);

}  // namespace pellmor
