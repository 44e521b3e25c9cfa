#pragma once
// The items a view shows: every event of the shown calendars on every day of a range, with the
// times of the occurrence that falls on that day.
#include "orvelle/browser/BrowserTypes.h"
#include "orvelle/core/QuilletManager.h"

#include <vector>

namespace orvelle {

// `shown[i]` says whether the manager's calendar i is shown (missing entries: not shown).
std::vector<TCalItem> LoadCalItems(const TQuilletManager& manager, const std::vector<bool>& shown, quillet::DateValue first,
                                   quillet::DateValue last);

}  // namespace orvelle
