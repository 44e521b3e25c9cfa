/*
 * Turns the <weather> group of Settings() into TWeatherSettings. Blank fields are filled with
 * defaults, and fields that cannot be read fall back instead of throwing. LocationSettings maps a
 * place chosen in the dialog to the fields stored, and ApplyLocation writes them back. SameRequest
 * compares only the fields that change the download.
 */
#include "orvelle/weather/WeatherSettings.h"

#include "util/Text.h"

#include "orvelle/core/Setting.h"
#include "orvelle/core/XmlNode.h"
#include "orvelle/weather/Location.h"

#include <tuple>


namespace orvelle {

namespace {

// The value is trimmed first, so a whitespace-only value also takes the fallback.
std::string Or(const std::string& value, const char* fallback) {
    const std::string v = TrimText(value);
    return v.empty() ? std::string(fallback) : v;
}

}  // namespace

bool CelsiusWanted(const std::string& fahrenheit, const std::string& centigrade) {
    // The preferences dialog writes both; a file that has only the second still means what it says.
    try {
        // Fahrenheit "true" gives false and "false" gives true. Only when TextToBoolean throws
        // EConvertError does Centigrade decide, and then "1" or "true" means Celsius.
        return !TextToBoolean(TrimText(fahrenheit));
    } catch (const EConvertError&) {
        return BooleanText(centigrade);
    }
}

bool SameRequest(const TWeatherSettings& a, const TWeatherSettings& b) {
    // std::tie compares these fields in order. CityName, Hours and Celsius are left out, so
    // changing only those never counts as a new request.
    auto key = [](const TWeatherSettings& s) {
        return std::tie(s.ServerKey, s.Place.Latitude, s.Place.Longitude, s.Place.Station, s.Place.Url, s.Proxy.Mode,
                        s.Proxy.Server, s.Proxy.Port, s.Proxy.User, s.Proxy.Password);
    };
    return key(a) == key(b);
}

// 0 becomes 1 and 30 becomes 24.
int ClampHours(int hours) { return hours < 1 ? 1 : hours > 24 ? 24 : hours; }

bool BooleanText(const std::string& text) {
    const std::string t = TrimText(text);
    // The check ignores case after trimming: " TRUE " is true, "yes" is false.
    return util::EqualsIgnoreCase(t, "true") || t == "1";
}

TWeatherSettings ReadWeatherSettings() {
    TXMLWeatherType w = Settings().Weather();
    TWeatherSettings s;
    s.ServerKey = TrimText(w.Weatherserver());
    s.Source = SourceOfKey(s.ServerKey);
    s.Place.Latitude = Or(w.Latitude(), "0.00");
    s.Place.Longitude = Or(w.Longitude(), "0.00");
    s.Place.Station = Or(w.Station(), "58362");
    s.Place.Url = Or(w.Url(), "on-143");
    s.CityName = TrimText(w.Cityname());
    try {
        s.Hours = ClampHours(w.Hours());
    } catch (const std::exception&) {
        s.Hours = kDefaultWeatherHours;
    }
    s.Celsius = CelsiusWanted(w.Fahrenheit(), w.Centigrade());
    // Runs a reader and turns any exception into false, so an unreadable proxy flag means that
    // proxy is off.
    auto flag = [](auto read) {
        try {
            return read();
        } catch (const std::exception&) {
            return false;
        }
    };
    // Useproxy wins over Usehttpproxy. When neither is set, Mode keeps its default, None.
    if (flag([&] { return w.Useproxy(); })) {
        s.Proxy.Mode = TWeatherProxy::Manual;
        s.Proxy.Server = Or(w.Proxyserver(), "127.0.0.1");
        s.Proxy.Port = Or(w.Proxyport(), "80");
        // An empty user name means a proxy without sign-in, not the placeholder "admin".
        s.Proxy.User = TrimText(w.Proxyusername());
        // The password is stored as read, without trimming.
        s.Proxy.Password = w.Proxypassword();
    } else if (flag([&] { return w.Usehttpproxy(); })) {
        s.Proxy.Mode = TWeatherProxy::System;
    }
    return s;
}

TWeatherLocation LocationSettings(const TLocationRecord& record, const std::string& currentServerKey) {
    const TWeatherSource current = SourceOfKey(TrimText(currentServerKey));
    double lat = 0, lon = 0;
    // Both coordinates must parse within ±90 and ±180. If the latitude fails, the longitude is not
    // parsed.
    const bool hasCoordinates = ParseCoordinate(record.Latitude, 90, lat) && ParseCoordinate(record.Longitude, 180, lon);
    TWeatherSource source = TWeatherSource::Wunderground;
    if (hasCoordinates) {
        // The national service covers its own country only; the keyless source covers every place.
        source = current == TWeatherSource::Nws && record.CountryCode == "US" ? TWeatherSource::Nws
                                                                               : TWeatherSource::OpenMeteo;
    } else if (record.CountryCode == "CAAAA" || !record.PageName.empty()) {
        source = TWeatherSource::WeatherOffice;
    }
    TWeatherLocation l;
    l.Server = KeyOfSource(source);
    // Coordinates are copied only when both parsed. Otherwise they stay empty, and ApplyLocation
    // keeps the stored ones.
    if (hasCoordinates) {
        l.Latitude = record.Latitude;
        l.Longitude = record.Longitude;
    }
    l.Station = record.Code;
    l.Url = record.PageName;
    l.CityName = record.DisplayName();
    return l;
}

void ApplyLocation(const TLocationRecord& record) {
    TXMLWeatherType w = Settings().Weather();
    const TWeatherLocation l = LocationSettings(record, w.Weatherserver());
    w.SetWeatherserver(l.Server);
    // Empty fields leave the stored values unchanged, while the server and the city name are
    // always written.
    if (!l.Latitude.empty()) {
        w.SetLatitude(l.Latitude);
        w.SetLongitude(l.Longitude);
    }
    if (!l.Station.empty()) w.SetStation(l.Station);
    if (!l.Url.empty()) w.SetUrl(l.Url);
    w.SetCityname(l.CityName);
}

}  // namespace orvelle
