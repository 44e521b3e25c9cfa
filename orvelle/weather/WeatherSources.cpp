/*
 * Maps each forecast source to the key it is stored under, the section that configures its parser,
 * and the base URL its requests go to, then builds a request URL from the place settings.
 * SourceOfKey and KeyOfSource round-trip over the four known sources, and an empty key also reads
 * as the keyless coordinate source. BuildWeatherUrl takes the base from SourceBaseUrl and checks
 * only the field its source needs: coordinates, station or page name. It returns either a URL or
 * an error text, never both. Every settings value is percent-encoded through libcurl before it
 * enters the path or query.
 */
#include "orvelle/weather/WeatherSources.h"

#include "util/Text.h"

#include <curl/curl.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>

namespace orvelle {

// SourceOfKey compares against these keys exactly, so a different case or a trailing slash makes a
// stored key Unknown.
const char* const NwsSourceKey = "www.weather.gov";
const char* const WundergroundSourceKey = "www.wunderground.com";
const char* const WeatherOfficeSourceKey = "www.weatheroffice.gc.ca";
const char* const OpenMeteoSourceKey = "api.open-meteo.com";

TWeatherSource SourceOfKey(const std::string& key) {
    // An empty key is taken as the coordinate source, so settings that name no source still fetch
    // a forecast.
    if (key.empty() || key == OpenMeteoSourceKey) return TWeatherSource::OpenMeteo;
    if (key == NwsSourceKey) return TWeatherSource::Nws;
    if (key == WundergroundSourceKey) return TWeatherSource::Wunderground;
    if (key == WeatherOfficeSourceKey) return TWeatherSource::WeatherOffice;
    return TWeatherSource::Unknown;
}

const char* KeyOfSource(TWeatherSource source) {
    switch (source) {
        case TWeatherSource::Nws: return NwsSourceKey;
        case TWeatherSource::Wunderground: return WundergroundSourceKey;
        case TWeatherSource::WeatherOffice: return WeatherOfficeSourceKey;
        case TWeatherSource::OpenMeteo: return OpenMeteoSourceKey;
        case TWeatherSource::Unknown: break;
    }
    // Only Unknown reaches here, and it gets an empty key.
    return "";
}

const char* SectionOfSource(TWeatherSource source) {
    switch (source) {
        case TWeatherSource::Nws: return "weather";
        case TWeatherSource::Wunderground: return "wunderground";
        case TWeatherSource::WeatherOffice: return "weatheroffice";
        case TWeatherSource::OpenMeteo: return "openmeteo";
        case TWeatherSource::Unknown: break;
    }
    return "";
}

// The day count follows UsesCoordinates: 7 for the two coordinate sources, 5 for the station and
// city-page sources.
int DaysShown(TWeatherSource source) { return UsesCoordinates(source) ? 7 : 5; }

bool UsesCoordinates(TWeatherSource source) {
    return source == TWeatherSource::Nws || source == TWeatherSource::OpenMeteo;
}

namespace {

// An unset variable and one set to empty both give "", and SourceBaseUrl treats both as absent.
std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string Encode(const std::string& text) {
    // The escaped copy is released with curl_free through the unique_ptr, and a null result
    // becomes an empty string.
    std::unique_ptr<char, decltype(&curl_free)> out(curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size())),
                                                    &curl_free);
    return out ? std::string(out.get()) : std::string();
}


}  // namespace

std::string SourceBaseUrl(TWeatherSource source) {
    const char* own = nullptr;
    const char* real = nullptr;
    switch (source) {
        case TWeatherSource::Nws: own = "ORVELLE_WEATHER_NWS_URL"; real = "https://www.weather.gov"; break;
        case TWeatherSource::Wunderground:
            own = "ORVELLE_WEATHER_WUNDERGROUND_URL";
            real = "https://www.wunderground.com";
            break;
        case TWeatherSource::WeatherOffice:
            own = "ORVELLE_WEATHER_WEATHEROFFICE_URL";
            real = "https://weather.gc.ca";
            break;
        case TWeatherSource::OpenMeteo:
            own = "ORVELLE_WEATHER_OPENMETEO_URL";
            real = "https://api.open-meteo.com";
            break;
        case TWeatherSource::Unknown: return {};
    }
    std::string url = Environment(own);
    if (url.empty()) url = Environment("ORVELLE_WEATHER_URL");
    if (url.empty()) url = real;
    return WithoutTrailingSlash(url);
}

bool ParseCoordinate(const std::string& text, double limit, double& value) {
    // Optional sign, then one to three integer digits with an optional fraction, or a bare
    // fraction, padded by spaces. The whole text must match, so "" or "40&format=x" fail before
    // strtod runs.
    static const std::regex number(R"(\s*[-+]?(\d{1,3}(\.\d*)?|\.\d+)\s*)");
    if (!std::regex_match(text, number)) return false;
    value = std::strtod(text.c_str(), nullptr);
    // The limit is inclusive: latitude 90 and longitude -180 pass, 91 or -180.5 fail.
    return std::isfinite(value) && std::fabs(value) <= limit;
}

TBuiltUrl BuildWeatherUrl(TWeatherSource source, const TWeatherPlace& place, const std::string& today) {
    const std::string base = SourceBaseUrl(source);
    // Fills lat and lon only on success and then returns an empty error. The "%.4f" format makes
    // "40.75" into "40.7500" and rounds longer fractions to four places.
    auto coordinates = [&](std::string& lat, std::string& lon) -> std::string {
        double la = 0, lo = 0;
        if (!ParseCoordinate(place.Latitude, 90, la)) return "the latitude \"" + place.Latitude + "\" is not between -90 and 90";
        if (!ParseCoordinate(place.Longitude, 180, lo))
            return "the longitude \"" + place.Longitude + "\" is not between -180 and 180";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", la);
        lat = buf;
        std::snprintf(buf, sizeof buf, "%.4f", lo);
        lon = buf;
        return {};
    };
    TBuiltUrl built;
    switch (source) {
        case TWeatherSource::Nws: {
            std::string lat, lon;
            built.Error = coordinates(lat, lon);
            if (!built.Error.empty()) return built;
            // today is encoded like the coordinates. The fixed numDays=7 matches DaysShown for
            // this source.
            built.Url = base + "/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php?lat=" + Encode(lat) +
                        "&lon=" + Encode(lon) + "&format=24+hourly&startDate=" + Encode(today) +
                        "&numDays=7&Submit=Submit";
            return built;
        }
        case TWeatherSource::OpenMeteo: {
            std::string lat, lon;
            built.Error = coordinates(lat, lon);
            if (!built.Error.empty()) return built;
            built.Url = base + "/v1/forecast?latitude=" + Encode(lat) + "&longitude=" + Encode(lon) +
                        "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=7";
            return built;
        }
        case TWeatherSource::Wunderground: {
            // Letters, digits, '_' and '-' only, 1 to 24 of them, so "a b" and "../../admin" are
            // rejected before they can reach the path.
            static const std::regex station(R"([A-Za-z0-9_-]{1,24})");
            if (!std::regex_match(place.Station, station)) {
                built.Error = "the station \"" + place.Station + "\" is not a station code";
                return built;
            }
            built.Url = base + "/global/stations/" + Encode(place.Station) + ".html";
            return built;
        }
        case TWeatherSource::WeatherOffice: {
            // Two letters, '-', then 1 to 4 digits in either case. The path takes it lowercased,
            // so "ON-143" requests ".../city/pages/on-143_metric_e.html".
            static const std::regex page(R"([A-Za-z]{2}-[0-9]{1,4})");
            if (!std::regex_match(place.Url, page)) {
                built.Error = "the page name \"" + place.Url + "\" is not a city page name";
                return built;
            }
            built.Url = base + "/city/pages/" + Encode(util::ToLower(place.Url)) + "_metric_e.html";
            return built;
        }
        case TWeatherSource::Unknown: break;
    }
    // Only Unknown gets here, since every other case returns inside the switch.
    built.Error = "no weather source is chosen";
    return built;
}

}  // namespace orvelle
