#pragma once
// The forecast pages of a weather station or a city: the table after the "day forecast" heading,
// one day per icon, the temperatures after it (high, then low), at most seven days.
#include "orvelle/weather/BaseWeather.h"

#include <deque>

namespace orvelle {

class THtmlWeather : public TBaseWeather {
public:
    using TBaseWeather::TBaseWeather;
    void Parse() override;

private:
    void OnText(const std::string& text);
    void OnTag(const std::string& tag);
    std::string NextDate(const std::string& weekday);

    bool FForecastSeen = false;
    bool FInTable = false;
    int FTempsOfLastDay = 0;
    std::deque<std::string> FWeekdays;  // weekday names seen and not yet given to a day
    std::string FLastDate;
};

}  // namespace orvelle
