#pragma once
// The weather settings as the window uses them, read from the settings document with the
// defaults of an empty element, and the change of place the location dialog makes.
#include "orvelle/core/WeatherLocation.h"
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

// True when both ask for the same forecast the same way: source, place and proxy.
bool SameRequest(const TWeatherSettings& a, const TWeatherSettings& b);

// Reads the <weather> group of Settings(); never throws for a value that is empty or malformed.
TWeatherSettings ReadWeatherSettings();
// Temperatures in Celsius unless Fahrenheit says true; Centigrade decides only when Fahrenheit is
// empty or unreadable.
bool CelsiusWanted(const std::string& fahrenheit, const std::string& centigrade);
// 1-24; anything else (or an unreadable text) is brought into that range, 12 for no number.
int ClampHours(int hours);
// "True"/"true"/"1" are true; everything else false.
bool BooleanText(const std::string& text);

// What a place chosen in the location dialog stores: the source becomes one that can serve it
// (the national service only for US places while it is the source in use, else the keyless one;
// a page source for a place without coordinates), the page name stays in url.
TWeatherLocation LocationSettings(const TLocationRecord& record, const std::string& currentServerKey);
// Writes LocationSettings into the settings document (not saved here).
void ApplyLocation(const TLocationRecord& record);

}  // namespace orvelle
