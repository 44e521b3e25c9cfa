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
    quillet::DateValue Date = 0;  // the start's host-local date; for a series, its next occurrence's
    std::string Summary;
    bool Series = false;  // a repeating event, listed once
};

// Sorted by date; at most `limit` results. A repeating event is listed once, on the date of its
// first occurrence from today on (the manager's clock), or of its last one when none is left.
std::vector<TFoundEvent> FindEvents(const TQuilletManager& manager, const std::vector<bool>& shown, const std::string& text,
                                    std::size_t limit = 500);

}  // namespace orvelle
