#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// A reply body as the log may keep it: the first line, at most 200 bytes, and the size, so that
// whole feeds never fill the log.
VANTREL_EXPORT std::string LogExcerpt(const std::string& body);

}  // namespace vantrel
