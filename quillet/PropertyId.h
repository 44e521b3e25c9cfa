#pragma once
#include <cstdint>

namespace quillet {

// The iCalendar properties and components the library models. Their names and the kinds of their
// values are spelled once, in the library's table of names (internal/PropertyTable.h).
enum class PropertyId : std::uint8_t {
    // Properties of events and to-dos
    Class, Created, LastModified, DTStamp, RecurrenceId, DTStart, DTEnd, Due, Completed, Percent,
    Description, Location, Summary, Transp, UID, Geo, Organizer, Url, Priority, Sequence, Status,
    Duration, Attach, Attendee, Categories, Comment, Contact, RequestStatus, RelatedTo, Resources,
    ExDate, RDate, ExRule, RRule,
    // of alarms, zones and free/busy components, and of the calendar itself
    Action, Trigger, Repeat, TZID, TZUrl, TZName, TZOffsetFrom, TZOffsetTo, FreeBusy, Version,
    CalScale, Method, ProdID,
    // Components
    VEvent, VTodo, VJournal, VFreeBusy, VTimeZone, VAlarm, Standard, Daylight,
    // Any other name
    Other
};

}  // namespace quillet
