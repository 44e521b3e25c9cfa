#pragma once
#include "quillet/quillet_export.h"

namespace quillet {

// Holds the host's zone for as long as it lives: the many conversions of one query, reading or
// writing then skip looking TZ up each time. The zone is taken when the outermost scope of the
// thread begins; a change of TZ is seen by the next one.
class QUILLET_EXPORT HostZoneScope {
public:
    HostZoneScope();
    ~HostZoneScope();
    HostZoneScope(const HostZoneScope&) = delete;
    HostZoneScope& operator=(const HostZoneScope&) = delete;
};

}  // namespace quillet
