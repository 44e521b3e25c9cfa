#pragma once
#include <cstdint>
#include <string>

#include "tools/gservice/ServiceState.h"

namespace gservice {

// The calendar as the service exports it ("basic.ics"): X-WR-CALNAME, one VEVENT an event in
// the order of the event feed, UID = event id + "@google.com" (an override shares its recurring
// event's UID and carries RECURRENCE-ID), CREATED and LAST-MODIFIED in UTC, and the
// X-GOOGLE-CALENDAR-CONTENT-TITLE events the service adds itself. Lines end in CR LF and are
// folded at 75 octets without splitting a character.
std::string ExportIcs(const ServiceCalendar& c, std::int64_t now);

}  // namespace gservice
