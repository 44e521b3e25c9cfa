#pragma once
#include "quillet/quillet_export.h"
#include "quillet/DateValue.h"

namespace quillet {

// Conversions between the host's local wall time and UTC, with the rules in force on that date.
QUILLET_EXPORT DateValue LocalToUTC(DateValue local);
QUILLET_EXPORT DateValue UTCToLocal(DateValue utc);
QUILLET_EXPORT Secs LocalToUTCSeconds(Secs local);
QUILLET_EXPORT Secs UTCToLocalSeconds(Secs utc);

// The host's offset from UTC, in seconds east, at a UTC instant and now.
QUILLET_EXPORT int HostOffsetAt(Secs utc);
QUILLET_EXPORT int HostOffsetNow();

// Current host-local and UTC date and time as date values.
QUILLET_EXPORT DateValue NowLocal();
QUILLET_EXPORT DateValue NowUTC();

}  // namespace quillet
