#pragma once
// A recorded reply of the weather stand-in, filled as the stand-in fills it on 2026-03-02 for the
// places the tests ask about.
#include "ReplyTemplate.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace orvelle {

inline std::string RecordedReply(const std::string& file) {
    struct TPlace {
        const char* Name;
        const char* Lat;
        const char* Lon;
    };
    static const std::map<std::string, TPlace> places = {
        {"station.html", {"Station 10385", "", ""}},
        {"citypage.html", {"Toronto", "", ""}},
        {"dwml.xml", {"", "40.7500", "-73.9900"}},
        {"openmeteo.json", {"", "52.52", "13.41"}},
    };
    std::ifstream in(std::string(WEATHER_REPLIES) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto at = places.find(file);
    const TPlace place = at == places.end() ? TPlace{"", "", ""} : at->second;
    return weatherstand::FillReply(text.str(), "2026-03-02", place.Name, place.Lat, place.Lon);
}

}  // namespace orvelle
