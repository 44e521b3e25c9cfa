/*
 * Turns the Open-Meteo daily JSON into days. The arrays under "daily" are parallel, so index i of
 * time, weather_code, temperature_2m_max and temperature_2m_min describes one day. Malformed JSON
 * throws. A well-formed document without the expected objects or arrays yields no days, which the
 * caller treats as a reply without a forecast.
 */
#include "orvelle/weather/OpenMeteoWeather.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace orvelle {

std::string WmoDescription(int code) {
    switch (code) {
        case 0: return "Clear sky";
        case 1: return "Mainly clear";
        case 2: return "Partly cloudy";
        case 3: return "Overcast";
        case 45: return "Fog";
        case 48: return "Depositing rime fog";
        case 51: return "Light drizzle";
        case 53: return "Moderate drizzle";
        case 55: return "Dense drizzle";
        case 56: return "Light freezing drizzle";
        case 57: return "Dense freezing drizzle";
        case 61: return "Slight rain";
        case 63: return "Moderate rain";
        case 65: return "Heavy rain";
        case 66: return "Light freezing rain";
        case 67: return "Heavy freezing rain";
        case 71: return "Slight snow fall";
        case 73: return "Moderate snow fall";
        case 75: return "Heavy snow fall";
        case 77: return "Snow grains";
        case 80: return "Slight rain showers";
        case 81: return "Moderate rain showers";
        case 82: return "Violent rain showers";
        case 85: return "Slight snow showers";
        case 86: return "Heavy snow showers";
        case 95: return "Thunderstorm";
        case 96: return "Thunderstorm with slight hail";
        case 99: return "Thunderstorm with heavy hail";
        default: return "na";
    }
}

namespace {

// A temperature as text, rounded to a whole degree; "?" for null or a value that is no number.
std::string Temperature(const nlohmann::json& list, std::size_t i) {
    // Examples: 21.6 gives "22", -2.5 gives "-3" (halves round away from zero), and null or a
    // missing index gives "?".
    if (!list.is_array() || i >= list.size() || !list[i].is_number()) return "?";
    const double v = list[i].get<double>();
    if (!std::isfinite(v)) return "?";
    const long r = std::lround(v);
    return std::to_string(r == 0 ? 0L : r);
}

}  // namespace

void TOpenMeteoWeather::Parse() {
    Days.Clear();
    // Parsed with exceptions turned off, so bad input shows up as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(Text(), nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("the forecast is not JSON");
    LoadConfig();
    if (!doc.is_object() || !doc.contains("daily") || !doc["daily"].is_object()) return;
    const nlohmann::json& daily = doc["daily"];
    const nlohmann::json times = daily.value("time", nlohmann::json::array());
    const nlohmann::json codes = daily.value("weather_code", nlohmann::json::array());
    const nlohmann::json highs = daily.value("temperature_2m_max", nlohmann::json::array());
    const nlohmann::json lows = daily.value("temperature_2m_min", nlohmann::json::array());
    bool celsius = true;
    if (doc.contains("daily_units") && doc["daily_units"].is_object()) {
        const std::string unit = doc["daily_units"].value("temperature_2m_max", std::string("°C"));
        // Any 'F' in the unit marks Fahrenheit; without daily_units the values count as Celsius.
        celsius = unit.find('F') == std::string::npos;
    }
    if (!times.is_array()) return;
    // Stops at seven days, the capacity of the list.
    for (std::size_t i = 0; i < times.size() && !Days.Full(); ++i) {
        // A non-string date skips the day, but i keeps advancing, so the other arrays stay
        // aligned.
        if (!times[i].is_string()) continue;
        // Only the yyyy-MM-dd part is kept if the entry carries a time.
        const std::string date = times[i].get<std::string>().substr(0, 10);
        std::string icon = "na";
        std::string conditions = "na";
        // A missing or non-integer code leaves both the icon and the description at "na".
        if (codes.is_array() && i < codes.size() && codes[i].is_number_integer()) {
            const int code = codes[i].get<int>();
            icon = IconName(std::to_string(code));
            conditions = WmoDescription(code);
        }
        Days.Add(Temperature(highs, i), Temperature(lows, i), icon, conditions, date, celsius);
    }
}

}  // namespace orvelle
