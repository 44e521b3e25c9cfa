#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// The per-user data folder, ending with '/' (shared with the application and its log).
VANTREL_EXPORT std::string GetAppDataFolder();

// Appends one dated line to quilletlog.txt in the data folder.
VANTREL_EXPORT void WriteLog(const std::string& message);

// Position of `item` in a "|"-separated list (0-based, exact match), -1 when absent.
VANTREL_EXPORT int IndexOfItem(const std::string& list, const std::string& item);

// The item at a 0-based position of a "|"-separated list; LibraryError 9 outside the list.
VANTREL_EXPORT std::string ItemAt(const std::string& list, int index);

// Percent-encodes every byte but letters, digits and the characters of `keep`.
VANTREL_EXPORT std::string PercentEncode(const std::string& text, const char* keep);
// The reverse: false when a "%" is not followed by two hexadecimal digits.
VANTREL_EXPORT bool PercentDecode(const std::string& text, std::string& out);

}  // namespace vantrel
