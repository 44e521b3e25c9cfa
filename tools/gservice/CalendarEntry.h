#pragma once
#include <pugixml.hpp>
#include <string>

#include "tools/gservice/ServiceState.h"

namespace gservice {

// Appends a calendar's entry as the calendar-list feeds give it: id (ending in the calendar id),
// title, summary, Vantrel:accesslevel, Vantrel:color, Vantrel:hidden.
pugi::xml_node AppendCalendarEntry(pugi::xml_node parent, const ServiceCalendar& c, const std::string& feed,
                                   const std::string& accessLevel, bool declare = false);

// Reads a new calendar's entry: the title is required.
bool ReadCalendarEntry(pugi::xml_node entry, ServiceCalendar& c, std::string& error);

}  // namespace gservice
