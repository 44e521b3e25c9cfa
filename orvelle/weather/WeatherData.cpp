/*
 * Holds the parsed days in a vector capped at seven, and converts temperatures for display.
 */
#include "orvelle/weather/WeatherData.h"

#include <cmath>
#include <cstdlib>
#include <regex>

namespace orvelle {

bool TWeatherDataList::Add(const std::string& high, const std::string& low, const std::string& icon,
                           const std::string& conditions, const std::string& date, bool celsius) {
    if (Full()) return false;
    TWeatherContent c;
    c.HighTemp = high;
    c.LowTemp = low;
    c.Icon = icon;
    c.Conditions = conditions;
    c.Date = date;
    c.Celsius = celsius;
    FItems.push_back(std::move(c));
    return true;
}

int TWeatherDataList::DataDays() const {
    int n = 0;
    for (const TWeatherContent& c : FItems)
        if (c.HighTemp != "?" || c.LowTemp != "?" || (!c.Conditions.empty() && c.Conditions != "na")) ++n;
    return n;
}

std::string ToDisplayTemp(const std::string& text, bool deliveredCelsius, bool showCelsius) {
    static const std::regex number(R"(\s*[-+]?\d+(\.\d+)?\s*)");
    // The pattern allows surrounding spaces, but not ".5" or exponents.
    if (!std::regex_match(text, number)) return text;
    double v = std::strtod(text.c_str(), nullptr);
    if (deliveredCelsius && !showCelsius) v = v * 9.0 / 5.0 + 32.0;
    if (!deliveredCelsius && showCelsius) v = (v - 32.0) * 5.0 / 9.0;
    // Values in the same unit are only rounded: "21.6" °C shown as °C gives "22"; 20 °C shown as
    // °F gives "68".
    const long rounded = std::lround(v);
    return std::to_string(rounded == 0 ? 0L : rounded);
}

}  // namespace orvelle
