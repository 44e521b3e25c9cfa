// Request URLs from validated settings, the source keys and the temperatures as shown.
#include "orvelle/weather/WeatherData.h"
#include "orvelle/weather/WeatherSources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvelle {
namespace {

struct TEnvironment {
    // The constructor sets the shared variable, overwriting any value, and the destructor unsets
    // it, so later tests build URLs for the real hosts.
    explicit TEnvironment(const char* url) { setenv("ORVELLE_WEATHER_URL", url, 1); }
    ~TEnvironment() { unsetenv("ORVELLE_WEATHER_URL"); }
};

TEST(WeatherSources, UrlsOfTheFourSources) {
    // The coordinates are padded to four decimals in the URLs below, and the upper-case page name
    // is lowercased.
    TWeatherPlace place;
    place.Latitude = "40.75";
    place.Longitude = "-73.99";
    place.Station = "10385";
    place.Url = "ON-143";
    EXPECT_EQ(BuildWeatherUrl(TWeatherSource::Nws, place, "2026-03-02").Url,
              "https://www.weather.gov/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php?lat=40.7500&lon=-73.9900"
              "&format=24+hourly&startDate=2026-03-02&numDays=7&Submit=Submit");
    EXPECT_EQ(BuildWeatherUrl(TWeatherSource::OpenMeteo, place, "2026-03-02").Url,
              "https://api.open-meteo.com/v1/forecast?latitude=40.7500&longitude=-73.9900"
              "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=7");
    EXPECT_EQ(BuildWeatherUrl(TWeatherSource::Wunderground, place, "").Url,
              "https://www.wunderground.com/global/stations/10385.html");
    EXPECT_EQ(BuildWeatherUrl(TWeatherSource::WeatherOffice, place, "").Url,
              "https://weather.gc.ca/city/pages/on-143_metric_e.html");
    EXPECT_TRUE(BuildWeatherUrl(TWeatherSource::Unknown, place, "").Url.empty());
}

TEST(WeatherSources, TheEnvironmentPointsRequestsAtAStandIn) {
    // The trailing slash is dropped, and the default place's station is used.
    TEnvironment env("http://127.0.0.1:8123/");
    TWeatherPlace place;
    EXPECT_EQ(BuildWeatherUrl(TWeatherSource::Wunderground, place, "").Url,
              "http://127.0.0.1:8123/global/stations/58362.html");
}

TEST(WeatherSources, SettingsThatCannotMakeARequestMakeNone) {
    struct {
        TWeatherSource Source;
        const char* Latitude;
        const char* Longitude;
        const char* Station;
        const char* Url;
    } bad[] = {
        {TWeatherSource::OpenMeteo, "91", "0", "1", "on-1"},
        {TWeatherSource::OpenMeteo, "0", "-180.5", "1", "on-1"},
        {TWeatherSource::Nws, "40&format=x", "0", "1", "on-1"},
        {TWeatherSource::Nws, "", "0", "1", "on-1"},
        {TWeatherSource::Wunderground, "0", "0", "../../admin", "on-1"},
        {TWeatherSource::Wunderground, "0", "0", "a b", "on-1"},
        {TWeatherSource::WeatherOffice, "0", "0", "1", "on-143?x=1"},
        {TWeatherSource::WeatherOffice, "0", "0", "1", "../x"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(std::string(b.Latitude) + " " + b.Longitude + " " + b.Station + " " + b.Url);
        const TBuiltUrl built = BuildWeatherUrl(b.Source, {b.Latitude, b.Longitude, b.Station, b.Url}, "2026-03-02");
        EXPECT_TRUE(built.Url.empty());
        EXPECT_FALSE(built.Error.empty());
    }
    // The exact limits pass, and the empty station and page name do not matter to a coordinate
    // source.
    EXPECT_FALSE(BuildWeatherUrl(TWeatherSource::OpenMeteo, {"-90", "180", "", ""}, "").Url.empty());
}

TEST(WeatherSources, KeysAndDays) {
    EXPECT_EQ(SourceOfKey(""), TWeatherSource::OpenMeteo);  // a new installation
    for (TWeatherSource s : {TWeatherSource::Nws, TWeatherSource::Wunderground, TWeatherSource::WeatherOffice,
                             TWeatherSource::OpenMeteo})
        EXPECT_EQ(SourceOfKey(KeyOfSource(s)), s);
    // An unrecognised host maps to Unknown, not to the default source.
    EXPECT_EQ(SourceOfKey("example.org"), TWeatherSource::Unknown);
    EXPECT_EQ(DaysShown(TWeatherSource::Nws), 7);
    EXPECT_EQ(DaysShown(TWeatherSource::OpenMeteo), 7);
    EXPECT_EQ(DaysShown(TWeatherSource::Wunderground), 5);
}

TEST(WeatherData, TemperaturesAsShown) {
    struct {
        const char* Text;
        bool DeliveredCelsius, ShowCelsius;
        const char* Shown;
    } rows[] = {
        {"20", false, true, "-7"},  {"33", false, true, "1"},   {"32", false, true, "0"},  {"31", false, true, "-1"},
        {"-40", false, true, "-40"}, {"?", false, true, "?"},    {"71", false, false, "71"}, {"3", true, true, "3"},
        {"-4", true, false, "25"},   {"0", true, false, "32"},   {"n/a", true, false, "n/a"},
    };
    for (const auto& r : rows) EXPECT_EQ(ToDisplayTemp(r.Text, r.DeliveredCelsius, r.ShowCelsius), r.Shown) << r.Text;
}

TEST(WeatherData, TheListHoldsSevenDays) {
    TWeatherDataList list;
    // Nine adds leave seven days, and each Add past capacity returns false.
    for (int i = 0; i < 9; ++i) list.Add("1", "0", "sunny", "Sunny");
    EXPECT_EQ(list.Count(), 7);
    EXPECT_FALSE(list.Add("1", "0", "sunny", "Sunny"));
}

}  // namespace
}  // namespace orvelle
