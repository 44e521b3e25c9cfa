#pragma once
// The clock an event's times are shown and edited on: the zone of its start's TZID, else the
// host's. Writing a time keeps its TZID and chooses between a date and a date-time by the
// all-day flag alone, never by the time of day.
#include "orvelle/core/orvelle_core_export.h"
#include "quillet/Date_Time.h"
#include "quillet/ZoneRules.h"

#include <string>

namespace orvelle {

class ORVELLE_CORE_EXPORT TEventClock {
public:
    // The clock of a start value (its TZID's zone, else the host's).
    explicit TEventClock(const quillet::Date_Time& start);
    TEventClock() : TEventClock(quillet::Date_Time()) {}

    // Wall time of a value on this clock; a date's own day.
    quillet::Secs Wall(const quillet::Date_Time& value) const;
    quillet::Secs ToUTC(quillet::Secs wall) const;

    // Writes `wall` into `value` as a DATE or as a date-time of this clock, keeping its TZID.
    void Write(quillet::Date_Time& value, quillet::Secs wall, bool date) const;

private:
    quillet::ZoneRulesPtr FZone;
};

// The host's IANA zone name, for the TZID of a new event; empty when the host's zone has none.
ORVELLE_CORE_EXPORT std::string HostZoneName();

}  // namespace orvelle
