#pragma once
// One day of a forecast and the list a parse fills: at most seven days, each with the date the
// reply names, its temperatures as delivered and the unit they were delivered in.
#include <string>
#include <vector>

namespace orvelle {

struct TWeatherContent {
    std::string Conditions;
    std::string Icon;
    std::string HighTemp = "?";  // as delivered, or "?"
    std::string LowTemp = "?";
    std::string Date;            // yyyy-MM-dd, the forecast's local day; empty when the reply names none
    bool Celsius = false;        // the temperatures are degrees Celsius (else Fahrenheit)
};

class TWeatherDataList {
public:
    static constexpr int Capacity = 7;
    // Appends a day; refused (false) when seven are held already.
    bool Add(const std::string& high, const std::string& low, const std::string& icon, const std::string& conditions,
             const std::string& date = {}, bool celsius = false);
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Full() const { return Count() >= Capacity; }
    TWeatherContent& Item(int i) { return FItems.at(i); }
    const TWeatherContent& Item(int i) const { return FItems.at(i); }
    TWeatherContent* Last() { return FItems.empty() ? nullptr : &FItems.back(); }
    // Days that carry data: a temperature or a condition other than the placeholders.
    int DataDays() const;
    void Clear() { FItems.clear(); }
    const std::vector<TWeatherContent>& Items() const { return FItems; }

private:
    std::vector<TWeatherContent> FItems;
};

// The temperature text as shown: "?" and anything that is not a number stay as they are; a value
// in the other unit is converted and rounded to the nearest degree (20 °F is -7 °C).
std::string ToDisplayTemp(const std::string& text, bool deliveredCelsius, bool showCelsius);

}  // namespace orvelle
