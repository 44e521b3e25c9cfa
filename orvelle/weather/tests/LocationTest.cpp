// The shipped location files, FindCity on them, the location dialog and what choosing a place
// writes into the settings.
#include "CoreTestSupport.h"
#include "orvelle/core/Setting.h"
#include "orvelle/weather/Location.h"
#include "orvelle/weather/LocationFrm.h"
#include "orvelle/weather/WeatherSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <fstream>

namespace orvelle {
namespace {

// Passed as a directory prefix, so it ends in '/'.
const std::string ShippedData = std::string(ORVELLE_DATA_SOURCE) + "/";

const std::vector<TLocationRecord>& Shipped() {
    // Loaded once, in a function-local static, and shared by every test here, since the files hold
    // tens of thousands of records.
    static const std::vector<TLocationRecord> all = LoadLocations(ShippedData);
    return all;
}

TEST(Location, TheShippedFilesFindCitiesAndPostalCodes) {
    // More than 50000 records confirms the full data set loaded; an empty list would make every
    // lookup below fail for the wrong reason.
    ASSERT_GT(Shipped().size(), 50000u);
    struct {
        const char* Typed;
        const char* Name;
        const char* Country;
        double Lat, Lon;
    } rows[] = {{"Berlin", "Berlin", "DE", 52.52, 13.41},
                {"toronto", "Toronto", "CA", 43.70, -79.42},
                {"10001", "New York", "US", 40.75, -73.99},
                {"São Paulo", "São Paulo", "BR", -23.55, -46.64}};
    // Typed text may be lowercase, a postal code or non-ASCII. The place of that exact name and
    // country must be among at most 100 hits, with coordinates within 0.05 degrees.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Typed);
        const auto found = FilterLocations(Shipped(), r.Typed, 100);
        ASSERT_FALSE(found.empty());
        // The place of exactly that name, and the largest of them, comes first.
        const TLocationRecord* best = nullptr;
        for (const TLocationRecord* f : found)
            if (f->CountryCode == r.Country && f->Name == r.Name) {
                best = f;
                break;
            }
        ASSERT_NE(best, nullptr);
        EXPECT_NEAR(std::stod(best->Latitude), r.Lat, 0.05);
        EXPECT_NEAR(std::stod(best->Longitude), r.Lon, 0.05);
    }
    // For "Berlin", the first hit is the German city, so ranking puts it ahead of same-named
    // places elsewhere.
    EXPECT_EQ(FilterLocations(Shipped(), "Berlin", 100).front()->CountryCode, "DE");
}

TEST(Location, ParsesBothLineForms) {
    TLocationRecord r;
    // The three-field form leaves coordinates empty. The six-field form adds latitude, longitude
    // and region, and a CRLF line's '\r' is not kept in the region.
    ASSERT_TRUE(ParseWmoLine("10385,DL,BERLIN SCHOENEFELD", r));
    EXPECT_EQ(r.Code, "10385");
    EXPECT_EQ(r.CountryCode, "DL");
    EXPECT_EQ(r.Name, "BERLIN SCHOENEFELD");
    EXPECT_TRUE(r.Latitude.empty());
    ASSERT_TRUE(ParseWmoLine("2950159,DE,Berlin,52.5244,13.4105,16\r", r));
    EXPECT_EQ(r.Name, "Berlin");
    EXPECT_EQ(r.Longitude, "13.4105");
    EXPECT_EQ(r.Region, "16");
    EXPECT_FALSE(ParseWmoLine("", r));
    // A postal line is code, state, name, latitude, longitude. The country is not in the line, yet
    // ListText shows US.
    ASSERT_TRUE(ParseZipLine("10001,NY,New York,40.7506,-73.9973", r));
    EXPECT_EQ(r.ListText(), "New York, NY, US, Postal code 10001");
    EXPECT_EQ(r.DisplayName(), "New York, NY");
}

TEST(Location, FindCityOnTheShippedFiles) {
    TLocation location;
    ASSERT_TRUE(location.FindCity(ShippedData, "10001,NY,New York", 1));
    EXPECT_EQ(location.MatchCount, 1);
    EXPECT_EQ(location.CityName, "New York");
    EXPECT_EQ(location.Code, "10001");
    // FindCity gives coordinates to two decimals: the record's 40.7506 comes back as "40.75".
    EXPECT_EQ(location.Latitude, "40.75");
    EXPECT_EQ(location.Longitude, "-73.99");

    ASSERT_TRUE(location.FindCity(ShippedData, "CA,Toronto,", 2));
    EXPECT_EQ(location.MatchCount, 1);
    EXPECT_EQ(location.CityName, "Toronto");
    EXPECT_EQ(location.Latitude, "43.70");

    EXPECT_TRUE(location.FindCity(ShippedData, "berlin", 2));
    // A bare name with several places still succeeds and reports how many matched.
    EXPECT_GT(location.MatchCount, 1);
    EXPECT_FALSE(location.FindCity(ShippedData, "no such place anywhere", 2));
    EXPECT_FALSE(location.FindCity(ShippedData, "x", 3));  // no canada.txt is shipped
}

class LocationDialogTest : public coretest::CoreUser {
protected:
    void SetUp() override {
        // Order matters: the settings file is installed and loaded before any dialog or
        // ApplyLocation reads it.
        CoreUser::SetUp();
        Install("Setting.xml");
        Tools();
        LoadSettings();
    }
};

TEST_F(LocationDialogTest, TypingFiltersAtMostOneHundredPlaces) {
    TLocationForm dialog(Shipped());
    dialog.Edit()->setText(QStringLiteral("SPRING"));
    // "SPRING" matches more than 100 places, so the list stops at 100 and the label says so.
    // Matching is a case-insensitive prefix match.
    EXPECT_EQ(dialog.List()->count(), 100);
    EXPECT_EQ(dialog.FoundLabel()->text(), QStringLiteral("Top 100 of all matched items"));
    for (int i = 0; i < dialog.List()->count(); ++i)
        EXPECT_TRUE(dialog.List()->item(i)->text().startsWith(QStringLiteral("Spring"), Qt::CaseInsensitive));
    dialog.Edit()->setText(QStringLiteral("Toronto"));
    // With fewer hits, the label counts them and the first row is selected without a click.
    EXPECT_EQ(dialog.List()->currentRow(), 0);
    EXPECT_TRUE(dialog.FoundLabel()->text().startsWith(QStringLiteral("Found ")));
    EXPECT_TRUE(dialog.List()->item(0)->text().startsWith(QStringLiteral("Toronto, CA")));
}

TEST_F(LocationDialogTest, OkWithoutASelectionSaysSoAndStaysOpen) {
    TLocationForm dialog(Shipped());
    std::string said;
    // Replacing ShowNoSelection captures the message instead of showing a box.
    dialog.ShowNoSelection = [&](const std::string& text) { said = text; };
    dialog.show();
    dialog.Edit()->setText(QStringLiteral("zzzzzz"));
    dialog.accept();
    EXPECT_EQ(said, "No city is selected.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Selected(), nullptr);
    dialog.Edit()->setText(QStringLiteral("Berlin"));
    // Once the text has hits, accept takes the current row, which typing already selected.
    dialog.accept();
    ASSERT_NE(dialog.Selected(), nullptr);
    EXPECT_EQ(dialog.Selected()->CountryCode, "DE");
}

TEST_F(LocationDialogTest, AChosenPlacePicksASourceThatCanServeIt) {
    // w refers to the loaded settings, so the values ApplyLocation writes are read back through
    // it.
    TXMLWeatherType w = Settings().Weather();
    w.SetUrl("on-143");
    TLocationRecord berlin;
    ParseWmoLine("2950159,DE,Berlin,52.5244,13.4105,16", berlin);

    // Berlin has coordinates but lies outside the national service's country. Whatever source was
    // chosen before, the result is the open coordinate source.
    for (const char* before : {"", "www.weather.gov", "www.wunderground.com"}) {
        w.SetWeatherserver(before);
        ApplyLocation(berlin);
        EXPECT_EQ(w.Weatherserver(), "api.open-meteo.com") << before;
    }
    EXPECT_EQ(w.Latitude(), "52.5244");
    EXPECT_EQ(w.Longitude(), "13.4105");
    EXPECT_EQ(w.Station(), "2950159");
    EXPECT_EQ(w.Cityname(), "Berlin, DE");
    EXPECT_EQ(w.Url(), "on-143");  // the page name stays

    // The national service keeps a place of its own country.
    TLocationRecord zip;
    ParseZipLine("10001,NY,New York,40.7506,-73.9973", zip);
    // A US postal place keeps the national service already chosen, and its city name is "name,
    // state".
    w.SetWeatherserver("www.weather.gov");
    ApplyLocation(zip);
    EXPECT_EQ(w.Weatherserver(), "www.weather.gov");
    EXPECT_EQ(w.Cityname(), "New York, NY");

    // A station without coordinates goes to the station source.
    TLocationRecord station;
    ParseWmoLine("10385,DL,BERLIN SCHOENEFELD", station);
    // A record without coordinates can only be served by station, so the station source is chosen
    // and the code stored.
    ApplyLocation(station);
    EXPECT_EQ(w.Weatherserver(), "www.wunderground.com");
    EXPECT_EQ(w.Station(), "10385");
}

TEST_F(LocationDialogTest, SettingsReadWithSoundDefaults) {
    TXMLWeatherType w = Settings().Weather();
    struct {
        const char* Hours;
        int Want;
    } rows[] = {{"12", 12}, {"0", 1}, {"-5", 1}, {"30", 24}, {"", 12}, {"abc", 12}, {"6", 6}};
    for (const auto& r : rows) {
        Settings().Weather().Node().child("hours").text().set(r.Hours);
        EXPECT_EQ(ReadWeatherSettings().Hours, r.Want) << r.Hours;
    }
    // Fahrenheit decides; Centigrade only when Fahrenheit cannot be read.
    struct {
        const char* Fahrenheit;
        const char* Centigrade;
        bool Celsius;
    } units[] = {{"False", "False", true}, {"false", "", true}, {"True", "True", false}, {"1", "True", false},
                 {"", "True", true},       {"", "False", false}, {"yes", "", false}};
    for (const auto& u : units) {
        w.SetFahrenheit(u.Fahrenheit);
        w.SetCentigrade(u.Centigrade);
        EXPECT_EQ(ReadWeatherSettings().Celsius, u.Celsius) << u.Fahrenheit << "/" << u.Centigrade;
    }
    w.SetUseproxy(true);
    w.SetProxyserver("");
    w.SetProxyusername("");
    const TWeatherSettings s = ReadWeatherSettings();
    EXPECT_EQ(s.Proxy.Mode, TWeatherProxy::Manual);
    EXPECT_EQ(s.Proxy.Server, "127.0.0.1");
    EXPECT_EQ(s.Proxy.Port, "80");
    EXPECT_EQ(s.Proxy.User, "");  // no placeholder credentials sent
    EXPECT_EQ(ReadWeatherSettings().Source, TWeatherSource::OpenMeteo);  // the shipped settings name none
}

}  // namespace
}  // namespace orvelle
