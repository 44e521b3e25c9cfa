#pragma once
#include "quillet/quillet_export.h"
#include "quillet/Collection.h"
#include "quillet/EventDays.h"
#include "quillet/iCalendar.h"

namespace quillet {

// Several calendars queried as one.
class QUILLET_EXPORT iCalendarCollection : public Collection<iCalendar> {
public:
    EventCollection QueryEvent(DateValue vFromDate, DateValue vToDate) {
        EventCollection result;
        for (const auto& cal : *this) cal->QueryEventInto(result, vFromDate, vToDate);
        return result;
    }
    // The days vFromDate..vToDate with their events, as QueryEventDays gives them.
    std::vector<EventDay> QueryEventDays(DateValue vFromDate, DateValue vToDate) const {
        return quillet::QueryEventDays(Items(), vFromDate, vToDate);
    }
};

}  // namespace quillet
