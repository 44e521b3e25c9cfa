#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

#include "quillet/DateValue.h"

namespace vantrel {

// Times kept in files and logs in one fixed form, "yyyy-mm-dd hh:nn:ss", so that a file written
// under one locale reads back under another.
VANTREL_EXPORT std::string FormatSyncTime(quillet::DateValue v);
// Reads that form (a "T" instead of the blank and anything after the seconds are accepted);
// 0 when the text is not such a time.
VANTREL_EXPORT quillet::DateValue ParseSyncTime(const std::string& text);

}  // namespace vantrel
