#pragma once
// A place chosen for the forecast, as the weather settings store it. Empty coordinates, station or
// page name leave the stored ones as they are.
#include <string>

namespace orvelle {

struct TWeatherLocation {
    std::string Server;  // the source's key (weatherserver)
    std::string Latitude;
    std::string Longitude;
    std::string Station;
    std::string Url;  // a page source's city page
    std::string CityName;
};

}  // namespace orvelle
