#pragma once
// The four forecast sources: the key each is stored under in the settings (its service's host
// name), where its requests go, and the request URL built from validated settings.
#include <string>

namespace orvelle {

enum class TWeatherSource { Nws, Wunderground, WeatherOffice, OpenMeteo, Unknown };

extern const char* const NwsSourceKey;
extern const char* const WundergroundSourceKey;
extern const char* const WeatherOfficeSourceKey;
extern const char* const OpenMeteoSourceKey;

// An empty key is a new installation's: the keyless daily source.
TWeatherSource SourceOfKey(const std::string& key);
const char* KeyOfSource(TWeatherSource source);
// The section of HtmlConfig.xml that configures the source's parser.
const char* SectionOfSource(TWeatherSource source);
// Days the window shows for the source: 7 for the coordinate sources, 5 for the page sources.
int DaysShown(TWeatherSource source);
bool UsesCoordinates(TWeatherSource source);

// Scheme and host the source's requests go to, without a trailing slash. The real service by
// default; ORVELLE_WEATHER_<NWS|WUNDERGROUND|WEATHEROFFICE|OPENMETEO>_URL, else ORVELLE_WEATHER_URL,
// points them elsewhere (the stand-in of the tests and the demo).
std::string SourceBaseUrl(TWeatherSource source);

// What a request is built from: the weather settings as stored.
struct TWeatherPlace {
    std::string Latitude = "0.00";
    std::string Longitude = "0.00";
    std::string Station = "58362";
    std::string Url = "on-143";
};

struct TBuiltUrl {
    std::string Url;    // empty when nothing can be fetched
    std::string Error;  // why, when Url is empty
};

// today is the local date as yyyy-MM-dd. Coordinates must be decimal numbers within ±90 and ±180,
// a station letters, digits, '_' or '-', a page name two letters, '-' and digits.
TBuiltUrl BuildWeatherUrl(TWeatherSource source, const TWeatherPlace& place, const std::string& today);

// Whole decimal text of a coordinate, or nothing.
bool ParseCoordinate(const std::string& text, double limit, double& value);

}  // namespace orvelle
