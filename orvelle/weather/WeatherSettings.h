#pragma once
// The weather settings as the window uses them, read from the settings document with the
// defaults of an empty element, and the change of place the location dialog makes.
#include "orvelle/weather/WeatherHttp.h"
#include "orvelle/weather/WeatherSources.h"

#include <string>

namespace orvelle {

struct TLocationRecord;

struct TWeatherSettings {
    std::string ServerKey;  // as stored; empty for a new installation
    TWeatherSource Source = TWeatherSource::OpenMeteo;
    TWeatherPlace Place;
    std::string CityName;
    int Hours = 12;         // 1-24
    bool Celsius = false;
    TWeatherProxy Proxy;
};

constexpr int kDefaultWeatherHours = 12;

// Reads the <weather> group of Settings(); never throws for a value that is empty or malformed.
TWeatherSettings ReadWeatherSettings();
// 1-24; anything else (or an unreadable text) is brought into that range, 12 for no number.
int ClampHours(int hours);
// "True"/"true"/"1" are true; everything else false.
bool BooleanText(const std::string& text);

// The place chosen in the location dialog, written into the settings document (not saved here):
// the source becomes one that can serve it, the page name stays in url.
void ApplyLocation(const TLocationRecord& record);

}  // namespace orvelle
