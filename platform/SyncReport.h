#pragma once
#include "platform/platform_export.h"
// The report the sync runner sends to the month window when its run is over: written by the runner
// and read by the window through this one codec, so that neither picks the other's text apart.
#include <string>
#include <vector>

namespace platform {

// What one calendar's sync left behind.
struct PLATFORM_EXPORT TCalendarOutcome {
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
PLATFORM_EXPORT std::string BuildReport(const std::vector<TCalendarOutcome>& outcomes);

// "execError:" and the description on one line.
PLATFORM_EXPORT std::string ExecErrorReport(const std::string& description);

// The text without CR and LF.
PLATFORM_EXPORT std::string OneLine(std::string text);

// A report as the window reads it.
struct PLATFORM_EXPORT TReceivedReport {
    enum class EKind {
        ExecError,   // the runner failed as a whole ("execError:…")
        Updated,     // some file was rewritten with news from the service ("True")
        NotUpdated,  // nothing came from the service ("False")
        Error,       // a first line that names an error in any other way
        Unknown,     // anything else, or nothing
    };
    EKind Kind = EKind::Unknown;
    std::vector<std::string> Lines;  // every line, the first included
    std::string Rest;                // the lines after the first, each ended by CR LF
};

// The report's lines: a line ends at CR LF, a lone CR or a lone LF; no empty line after a final break.
PLATFORM_EXPORT std::vector<std::string> SplitReportLines(const std::string& text);
// Reads the text up to its first NUL byte.
PLATFORM_EXPORT TReceivedReport ReadReport(const std::string& bytes);

}  // namespace platform
