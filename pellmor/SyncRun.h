#pragma once
// One run over the calendar list: every Google calendar of callist.xml is synchronised with its
// local file, and every Internet calendar fetched from its address.
#include "platform/SyncReport.h"

#include <string>
#include <vector>

namespace pellmor {

// Reads `listPath`, synchronises its "GooglePrivate" entries with the account of the last private
// entry and `password`, its "GooglePublic" entries without any account, and refreshes its
// "Internet" entries from their `Link`. The outcomes are in the list's order. Throws std::runtime_error (or the library's error) when the run cannot be made.
std::vector<platform::TCalendarOutcome> SyncCalendarList(const std::string& listPath, const std::string& password);

}  // namespace pellmor
