#pragma once
// The forecast by latitude and longitude in DWML: each value is put on the day its own
// time-layout names, maxima and minima picked by their type, not by their order.
#include "orvelle/weather/BaseWeather.h"

namespace orvelle {

class TXMLWeather : public TBaseWeather {
public:
    using TBaseWeather::TBaseWeather;
    void Parse() override;
};

}  // namespace orvelle
