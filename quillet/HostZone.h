#pragma once
#include "quillet/DateValue.h"

namespace quillet {

// Conversions between the host's local wall time and UTC, with the rules in force on that date.
DateValue LocalToUTC(DateValue local);
DateValue UTCToLocal(DateValue utc);
Secs LocalToUTCSeconds(Secs local);
Secs UTCToLocalSeconds(Secs utc);

// The host's offset from UTC, in seconds east, at a UTC instant and now.
int HostOffsetAt(Secs utc);
int HostOffsetNow();

// Holds the host's zone for as long as it lives: the many conversions of one query, reading or
// writing then skip looking TZ up each time. The zone is taken when the outermost scope of the
// thread begins; a change of TZ is seen by the next one.
class HostZoneScope {
public:
    HostZoneScope();
    ~HostZoneScope();
    HostZoneScope(const HostZoneScope&) = delete;
    HostZoneScope& operator=(const HostZoneScope&) = delete;
};

// Current host-local and UTC date and time as date values.
DateValue NowLocal();
DateValue NowUTC();

}  // namespace quillet
