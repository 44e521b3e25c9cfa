// The four parsers on recorded replies: days by the dates the reply names, at most seven, icons
// through HtmlConfig.xml, and replies that are no forecast giving no day.
#include "RecordedReply.h"
#include "orvelle/weather/HtmlWeather.h"
#include "orvelle/weather/OpenMeteoWeather.h"
#include "orvelle/weather/XMLWeather.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace orvelle {
namespace {

const std::string ShippedData = std::string(ORVELLE_DATA_SOURCE) + "/";

std::vector<std::string> LinesOf(const std::string& file) {
    std::istringstream in(RecordedReply(file));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void. An empty recording still yields an empty line list, and the day checks then fail.
    EXPECT_FALSE(in.str().empty()) << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

template <typename Parser>
TWeatherDataList Parse(const std::string& file, const std::string& section, const std::string& config = ShippedData) {
    // Every parse gets the same fixed date, so results do not depend on the day the tests run. The
    // config directory defaults to the shipped data with HtmlConfig.xml.
    Parser parser(LinesOf(file), section, config, "2026-03-02");
    parser.Parse();
    return parser.Days;
}

struct TDayRow {
    const char* Date;
    const char* High;
    const char* Low;
    const char* Icon;
    const char* Conditions;
};

void ExpectDays(const TWeatherDataList& days, const std::vector<TDayRow>& want) {
    // The count is asserted first, so the loop never reads past the list.
    ASSERT_EQ(days.Count(), static_cast<int>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("day " + std::to_string(i));
        const TWeatherContent& d = days.Item(static_cast<int>(i));
        EXPECT_EQ(d.Date, want[i].Date);
        EXPECT_EQ(d.HighTemp, want[i].High);
        EXPECT_EQ(d.LowTemp, want[i].Low);
        EXPECT_EQ(d.Icon, want[i].Icon);
        EXPECT_EQ(d.Conditions, want[i].Conditions);
    }
}

TEST(XMLWeather, SevenDaysWithMinimaOnTheirOwnDates) {
    const TWeatherDataList days = Parse<TXMLWeather>("dwml.xml", "weather");
    // The minima start on the second day: the first day has no low, and no day takes another's.
    ExpectDays(days, {{"2026-03-02", "41", "?", "mostlysunny", "Mostly Sunny"},
                      {"2026-03-03", "45", "28", "rain", "Chance Rain"},
                      {"2026-03-04", "38", "33", "rain", "Rain"},
                      {"2026-03-05", "33", "20", "snow", "Snow Likely"},
                      {"2026-03-06", "30", "18", "partlycloudy", "Partly Sunny"},
                      {"2026-03-07", "36", "25", "mostlycloudy", "Mostly Cloudy"},
                      {"2026-03-08", "40", "31", "sunny", "Sunny"}});
    // The DWML maxima are in Fahrenheit, so the days are not Celsius.
    EXPECT_FALSE(days.Item(0).Celsius);
}

TEST(XMLWeather, ValuesFollowTheirLayoutsNotTheirOrder) {
    const TWeatherDataList days = Parse<TXMLWeather>("dwml_mismatched.xml", "weather");
    // -1000 and an empty value are "?"; an unknown icon code is "na"; a condition of the day
    // before the forecast is nobody's.
    ExpectDays(days, {{"2026-03-02", "50", "?", "sunny", "Sunny"},
                      {"2026-03-03", "47", "30", "rain", "Rain"},
                      {"2026-03-04", "?", "?", "na", "na"},
                      {"2026-03-05", "39", "22", "snow", "Snow"},
                      {"2026-03-06", "41", "20", "cloudy", "Cloudy"}});
}

TEST(XMLWeather, AtMostSevenDaysAndNoFillerDay) {
    // A nine-day reply is cut to seven. The mismatched reply keeps its five days with no padding
    // day added.
    EXPECT_EQ(Parse<TXMLWeather>("dwml_9days.xml", "weather").Count(), 7);
    EXPECT_EQ(Parse<TXMLWeather>("dwml_mismatched.xml", "weather").Count(), 5);
}

TEST(XMLWeather, NotWellFormedFailsAndOtherXmlGivesNoDay) {
    // A truncated document throws. Other well-formed XML parses but has no dwml element, so it
    // yields zero days.
    TXMLWeather broken({"<dwml><data>"}, "weather", ShippedData, "2026-03-02");
    EXPECT_THROW(broken.Parse(), std::runtime_error);
    TXMLWeather other({"<html><body>no</body></html>"}, "weather", ShippedData, "2026-03-02");
    other.Parse();
    EXPECT_EQ(other.Days.Count(), 0);
}

TEST(XMLWeather, WithoutHtmlConfigIconsAreNa) {
    // Without the config directory, icons cannot be looked up and become "na", while the
    // temperatures are still read.
    const TWeatherDataList days = Parse<TXMLWeather>("dwml.xml", "weather", "/nonexistent/");
    ASSERT_EQ(days.Count(), 7);
    EXPECT_EQ(days.Item(0).Icon, "na");
    EXPECT_EQ(days.Item(0).HighTemp, "41");
}

TEST(HtmlWeather, StationPageFiveDaysHighThenLow) {
    ExpectDays(Parse<THtmlWeather>("station.html", "wunderground"),
               {{"2026-03-02", "52", "38", "partlycloudy", "Partly Cloudy"},
                {"2026-03-03", "49", "41", "showers", "Chance of Rain"},
                {"2026-03-04", "47", "39", "rain", "Rain & Wind"},
                {"2026-03-05", "45", "33", "mostlycloudy", "Mostly Cloudy"},
                {"2026-03-06", "50", "30", "sunny", "Clear"}});
}

TEST(HtmlWeather, CityPageInCelsiusWithDigitCodes) {
    const TWeatherDataList days = Parse<THtmlWeather>("citypage.html", "weatheroffice");
    // Six days, more than the five DaysShown gives page sources: the parser keeps what the page
    // has, up to the list's capacity.
    ASSERT_EQ(days.Count(), 6);
    // 02.gif is looked up as A02.
    EXPECT_EQ(days.Item(0).Icon, "partlycloudy");
    EXPECT_EQ(days.Item(1).Icon, "flurries");
    EXPECT_EQ(days.Item(0).HighTemp, "3");
    EXPECT_EQ(days.Item(0).LowTemp, "-4");
    EXPECT_TRUE(days.Item(0).Celsius);
    EXPECT_EQ(days.Item(5).Date, "2026-03-07");
}

TEST(HtmlWeather, PageCannotOverflowTheWeekAndAStrayTemperatureIsIgnored) {
    const TWeatherDataList days = Parse<THtmlWeather>("station_overflow.html", "wunderground");
    ASSERT_EQ(days.Count(), 7);
    // A third temperature after an icon overwrites the low.
    EXPECT_EQ(days.Item(0).HighTemp, "55");
    EXPECT_EQ(days.Item(0).LowTemp, "39");
    EXPECT_EQ(days.Item(6).Date, "2026-03-08");
    EXPECT_EQ(days.Item(6).Icon, "haze");
}

TEST(HtmlWeather, PagesWithoutTheForecastGiveNoDay) {
    // An error page and a DWML reply read as a station page both yield zero days instead of
    // throwing.
    EXPECT_EQ(Parse<THtmlWeather>("error.html", "wunderground").Count(), 0);
    EXPECT_EQ(Parse<THtmlWeather>("dwml.xml", "wunderground").Count(), 0);
}

TEST(OpenMeteoWeather, SevenDaysInCelsiusByWmoCode) {
    // Temperatures come out as whole numbers and are marked Celsius.
    ExpectDays(Parse<TOpenMeteoWeather>("openmeteo.json", "openmeteo"),
               {{"2026-03-02", "4", "-1", "cloudy", "Overcast"},
                {"2026-03-03", "6", "2", "rain", "Slight rain"},
                {"2026-03-04", "3", "-4", "partlycloudy", "Partly cloudy"},
                {"2026-03-05", "0", "-7", "sunny", "Clear sky"},
                {"2026-03-06", "-3", "-9", "snow", "Slight snow fall"},
                {"2026-03-07", "9", "3", "thunderstorm", "Thunderstorm"},
                {"2026-03-08", "5", "0", "fog", "Fog"}});
    EXPECT_TRUE(Parse<TOpenMeteoWeather>("openmeteo.json", "openmeteo").Item(0).Celsius);
}

TEST(OpenMeteoWeather, NullsAndFahrenheitAndBrokenJson) {
    // Nulls become "?" or "na", weather code 200 has no icon and is "na", and a minima array
    // shorter than time gives "?". So 70.6 shows as "71", 50.4 as "50", and the °F unit turns
    // Celsius off.
    TOpenMeteoWeather nulls({R"({"daily_units":{"temperature_2m_max":"°F"},"daily":{"time":["2026-03-02","2026-03-03"],)"
                             R"("weather_code":[null,200],"temperature_2m_max":[null,70.6],"temperature_2m_min":[50.4]}})"},
                            "openmeteo", ShippedData, "2026-03-02");
    nulls.Parse();
    ExpectDays(nulls.Days, {{"2026-03-02", "?", "50", "na", "na"}, {"2026-03-03", "71", "?", "na", "na"}});
    EXPECT_FALSE(nulls.Days.Item(0).Celsius);
    EXPECT_EQ(nulls.Days.DataDays(), 2);

    TOpenMeteoWeather broken({"<html>Bad gateway</html>"}, "openmeteo", ShippedData, "2026-03-02");
    // Text that is not JSON throws. A JSON error object is valid JSON and gives zero days without
    // throwing.
    EXPECT_THROW(broken.Parse(), std::runtime_error);
    TOpenMeteoWeather error({R"({"error":true,"reason":"Latitude must be in range of -90 to 90"})"}, "openmeteo",
                            ShippedData, "2026-03-02");
    error.Parse();
    EXPECT_EQ(error.Days.Count(), 0);
}

TEST(BaseWeather, Helpers) {
    // Each match contributes its first capture. An invalid pattern such as "(" gives an empty list
    // rather than an exception.
    EXPECT_EQ(RegexMatches("a/ra60.jpg b/sn.jpg", R"(/([a-z0-9]+)\.jpg)"), (std::vector<std::string>{"ra60", "sn"}));
    EXPECT_TRUE(RegexMatches("x", "(").empty());
    // The empty string counts as all digits.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("02"));
    EXPECT_FALSE(IsAllDigits("0a"));
    // "-1000", empty text and nullptr all give the fallback; any other text is kept.
    EXPECT_EQ(ValueOrDefault("-1000", "?"), "?");
    EXPECT_EQ(ValueOrDefault("", "?"), "?");
    EXPECT_EQ(ValueOrDefault(nullptr, "na"), "na");
    EXPECT_EQ(ValueOrDefault("12", "?"), "12");
}

}  // namespace
}  // namespace orvelle
