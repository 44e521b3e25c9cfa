#pragma once
// The keyless daily forecast in JSON: dates, WMO weather codes and the day's extremes in degrees
// Celsius. Icons by code come from the "openmeteo" section of HtmlConfig.xml.
#include "orvelle/weather/BaseWeather.h"

namespace orvelle {

class TOpenMeteoWeather : public TBaseWeather {
public:
    using TBaseWeather::TBaseWeather;
    void Parse() override;
};

// The WMO weather code's description ("Slight rain"); "na" for a code it does not define.
std::string WmoDescription(int code);

}  // namespace orvelle
