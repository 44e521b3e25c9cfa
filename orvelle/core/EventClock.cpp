/*
 * Converts an event's times between their stored form and wall time on one zone, and finds the
 * host's zone name. A TEventClock takes its zone once, from the start value or else the host. Wall
 * then reads any of the event's values as wall seconds, and Write stores edited wall seconds back.
 * A caller therefore reads with Wall, changes the wall time and writes with Write on the same
 * clock. HostZoneName tries TZ first, then the /etc/localtime link, then /etc/timezone.
 */
#include "orvelle/core/EventClock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orvelle {

using quillet::Secs;

TEventClock::TEventClock(const quillet::Date_Time& start) : FZone(start.Zone()) {
    // A start without a TZID (floating, UTC or a date) still gets a zone here, so Wall, ToUTC and
    // Write have one to convert with.
    if (!FZone) FZone = quillet::HostZoneRules();
}

Secs TEventClock::Wall(const quillet::Date_Time& value) const {
    // Dates and floating times already hold wall seconds and pass through unchanged; a UTC value
    // or a zoned time is turned into this clock's wall time.
    if (value.IsDate() || (value.KeepsWallTime() && !value.IsUTCTime())) return value.ValueSeconds();
    return FZone->ToWall(value.ValueSeconds());
}

Secs TEventClock::ToUTC(Secs wall) const { return FZone->ToUTC(wall); }

void TEventClock::Write(quillet::Date_Time& value, Secs wall, bool date) const {
    if (date) {
        // Floors to midnight, negative values included: for wall = -3600 the inner % gives -3600,
        // adding 86400 and taking % again gives 82800, so the value becomes -86400, the day
        // before.
        value.SetValueSeconds(wall - ((wall % quillet::kSecondsPerDay) + quillet::kSecondsPerDay) % quillet::kSecondsPerDay);
        value.SetIsDate(true);
        value.SetIsUTCTime(false);
        value.SetKeepsWallTime(false);
        return;
    }
    // Read before SetIsDate clears it, for the UTC choice at the end.
    const bool wasDate = value.IsDate();
    value.SetIsDate(false);
    if (value.KeepsWallTime() && !value.IsUTCTime()) {
        value.SetValueSeconds(wall);  // a floating time stays floating
        return;
    }
    value.SetValueSeconds(FZone->ToUTC(wall));
    // A date turned into a time without a zone is written in UTC, which means the same instant.
    if (wasDate && value.TZID().empty()) value.SetIsUTCTime(true);
}

std::string HostZoneName() {
    auto valid = [](std::string name) -> std::string {
        if (!name.empty() && name.front() == ':') name.erase(0, 1);
        return !name.empty() && quillet::IanaZone(name) ? name : std::string();
    };
    // A set TZ decides alone: when it names no known zone the result is empty, and the system
    // files are not consulted.
    if (const char* tz = std::getenv("TZ")) {
        std::string name = valid(tz);
        if (name.empty() && *tz) {
            // A zoneinfo path names its zone by what follows "zoneinfo/".
            std::string path = tz;
            auto pos = path.find("zoneinfo/");
            // pos + 9 skips the nine characters of "zoneinfo/".
            if (pos != std::string::npos) name = valid(path.substr(pos + 9));
        }
        return name;
    }
    std::error_code ec;
    // With no link (a missing or plain file) ec is set and the search goes on to /etc/timezone.
    auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    if (!ec) {
        auto pos = target.find("zoneinfo/");
        if (pos != std::string::npos) {
            std::string name = valid(target.substr(pos + 9));
            if (!name.empty()) return name;
        }
    }
    std::ifstream in("/etc/timezone");
    std::string line;
    // Only the first line counts; a missing file leaves getline false and the name empty.
    if (std::getline(in, line)) return valid(line);
    return {};
}

}  // namespace orvelle
