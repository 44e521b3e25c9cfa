#pragma once
#include <string>

namespace vantrel {

// A reply body as the log may keep it: the first line, at most 200 bytes, and the size, so that
// whole feeds never fill the log.
std::string LogExcerpt(const std::string& body);

}  // namespace vantrel
