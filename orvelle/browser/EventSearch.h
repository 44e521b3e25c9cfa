#pragma once
// "Find...": the events of the shown calendars whose summary, location or description holds a
// text, whatever its case, each with the date to jump to.
#include "orvelle/core/QuilletManager.h"

#include <string>
#include <vector>

namespace orvelle {

struct TFoundEvent {
    quillet::EventPtr Event;
    int Calendar = -1;
    quillet::DateValue Date = 0;  // the start's host-local date
    std::string Summary;
};

// Sorted by date; at most `limit` results.
std::vector<TFoundEvent> FindEvents(const TQuilletManager& manager, const std::vector<bool>& shown, const std::string& text,
                                    std::size_t limit = 500);

}  // namespace orvelle
