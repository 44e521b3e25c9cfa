#pragma once
// The Internet calendars of a run: each fetched from its address into its file, its outcome a
// calendar of the report like any other.
#include "platform/SyncReport.h"

#include <string>

namespace pellmor {

// A new version brought counts as an update; a refused reply is this calendar's error, with the
// reason. The address is never written to the log: it may carry a private token.
platform::TCalendarOutcome RefreshInternetEntry(const std::string& name, const std::string& address,
                                                const std::string& file);

}  // namespace pellmor
