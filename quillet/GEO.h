/*
 * Holds a latitude and longitude pair, with kNotSet marking a coordinate not given; Reset puts
 * both back to that mark.
 */
#pragma once
#include "quillet/quillet_export.h"
#include <string>
#include <string_view>

namespace quillet {

class QUILLET_EXPORT GEO {
public:
    // Lies outside every valid degree range, so it cannot be mistaken for a real coordinate.
    static constexpr double kNotSet = 1000.0;

    double Latitude() const { return latitude_; }
    void SetLatitude(double v) { latitude_ = v; }
    double Longitude() const { return longitude_; }
    void SetLongitude(double v) { longitude_ = v; }

    void Reset() { latitude_ = longitude_ = kNotSet; }
    void TryParse(std::string_view s);
    std::string ToString() const;

private:
    double latitude_ = kNotSet, longitude_ = kNotSet;
};

}  // namespace quillet
