#pragma once
// The recorded replies of the four forecast sources are templates: the stand-in fills them with
// dates from today, and the weather tests with a fixed day, so both read the one folder.
#include <string>

namespace weatherstand {

// A template with {{D0}}..{{D8}} (dates from today), {{W0}}..{{W8}} (their weekday names),
// {{NAME}}, {{LAT}} and {{LON}} filled in.
std::string FillReply(const std::string& text, const std::string& today, const std::string& name, const std::string& lat,
                      const std::string& lon);

// Today's local date, yyyy-MM-dd (WEATHERSTAND_TODAY overrides it).
std::string Today();

}  // namespace weatherstand
