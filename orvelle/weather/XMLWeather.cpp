/*
 * Parses a DWML forecast reply into Days. The time-layout blocks are read first into a map from
 * layout key to the date of each item. Each parameter (maxima, minima, summaries, icon links) is
 * then keyed by the dates its own time-layout names, so lists that start on different days still
 * line up. The day list comes from the icons, else the maxima. Each day looks up its four values
 * by date, with "?" or "na" where a parameter has none. Days is cleared before anything else, so a
 * failed parse leaves it empty.
 */
#include "orvelle/weather/XMLWeather.h"

#include "util/Text.h"

#include "orvelle/core/XmlNode.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace orvelle {

namespace {

using TLayouts = std::map<std::string, std::vector<std::string>>;  // layout key -> local dates

// The local date of a start-valid-time such as 2026-12-12T06:00:00-05:00.
std::string DatePart(const std::string& time) {
    // The text needs at least ten characters with '-' at positions 4 and 7; anything else gives
    // "", which ByDate then replaces with a "#index" key.
    const std::string t = TrimText(time);
    return t.size() >= 10 && t[4] == '-' && t[7] == '-' ? t.substr(0, 10) : std::string();
}

TLayouts ReadLayouts(pugi::xml_node data) {
    TLayouts layouts;
    for (pugi::xml_node layout : data.children("time-layout")) {
        std::vector<std::string> dates;
        for (pugi::xml_node start : layout.children("start-valid-time")) dates.push_back(DatePart(start.text().get()));
        // Layout keys are trimmed; a later layout with the same key replaces the earlier one.
        layouts[TrimText(layout.child_value("layout-key"))] = std::move(dates);
    }
    return layouts;
}

// The values of one parameter by date; values without a date of their own are keyed "#index".
template <typename Read>
std::map<std::string, std::string> ByDate(pugi::xml_node parameter, const char* itemName, const TLayouts& layouts,
                                          Read read) {
    std::map<std::string, std::string> out;
    // A missing or unknown time-layout attribute gives every item a "#0", "#1", ... key, so such
    // values still pair with the day list only by position.
    const auto layout = layouts.find(parameter.attribute("time-layout").value());
    int i = 0;
    for (pugi::xml_node item : parameter.children(itemName)) {
        std::string date;
        if (layout != layouts.end() && i < static_cast<int>(layout->second.size())) date = layout->second[i];
        if (date.empty()) date = "#" + std::to_string(i);
        // The first value for a date wins: if a layout names the same date twice, the later item
        // is dropped.
        if (!out.count(date)) out[date] = read(item);
        ++i;
    }
    return out;
}

pugi::xml_node TemperatureOf(pugi::xml_node parameters, const char* type) {
    for (pugi::xml_node t : parameters.children("temperature"))
        if (util::EqualsIgnoreCase(t.attribute("type").value(), type)) return t;
    return {};
}

}  // namespace

void TXMLWeather::Parse() {
    Days.Clear();
    pugi::xml_document doc;
    const std::string text = Text();
    const pugi::xml_parse_result ok = doc.load_buffer(text.data(), text.size());
    // Only text that does not parse throws. Well-formed XML without dwml/data/parameters returns
    // with no day.
    if (!ok) throw std::runtime_error(std::string("the forecast is not well-formed XML: ") + ok.description());
    LoadConfig();
    const pugi::xml_node data = doc.child("dwml").child("data");
    const pugi::xml_node parameters = data.child("parameters");
    if (!parameters) return;
    const TLayouts layouts = ReadLayouts(data);

    auto value = [](pugi::xml_node v) { return ValueOrDefault(v.text().get(), "?"); };
    // Picked by the type attribute, ignoring case, so the order of the temperature elements does
    // not matter. A missing one is a null node whose ByDate map is empty.
    const pugi::xml_node maxima = TemperatureOf(parameters, "maximum");
    const pugi::xml_node minima = TemperatureOf(parameters, "minimum");
    const auto highs = ByDate(maxima, "value", layouts, value);
    const auto lows = ByDate(minima, "value", layouts, value);
    const auto conditions = ByDate(parameters.child("weather"), "weather-conditions", layouts, [](pugi::xml_node w) {
        return ValueOrDefault(w.attribute("weather-summary").value(), "na");
    });
    const auto icons = ByDate(parameters.child("conditions-icon"), "icon-link", layouts, [this](pugi::xml_node link) {
        std::string code;
        // Joins every capture of the configured ImgFolder pattern on the link. The digit strip
        // then turns "ra60" into "ra" before IconName looks it up.
        for (const std::string& part : RegexMatches(link.text().get(), ImgFolder())) code += part;
        // A code that ends in a probability (ra60) is looked up without it.
        std::string letters;
        for (const std::string& part : RegexMatches(code, "([^0-9]*)")) letters += part;
        return ValueOrDefault(IconName(TrimText(letters)).c_str(), "na");
    });

    // The days: those of the icons, else those of the maxima, in the order the reply gives them.
    std::vector<std::string> dates;
    pugi::xml_node daysFrom = parameters.child("conditions-icon");
    const char* itemName = "icon-link";
    // With no icon-link, the maxima decide the days; if they are missing too, the loop runs zero
    // times and no day is added.
    if (!daysFrom.child(itemName)) {
        daysFrom = maxima;
        itemName = "value";
    }
    const auto layout = layouts.find(daysFrom.attribute("time-layout").value());
    int i = 0;
    for (pugi::xml_node item = daysFrom.child(itemName); item; item = item.next_sibling(itemName), ++i) {
        std::string date;
        if (layout != layouts.end() && i < static_cast<int>(layout->second.size())) date = layout->second[i];
        if (date.empty()) date = "#" + std::to_string(i);
        // Keeps each date once, in the order first seen.
        if (std::find(dates.begin(), dates.end(), date) == dates.end()) dates.push_back(date);
    }
    // Celsius only when the maxima's units attribute says so, ignoring case; missing maxima read
    // as Fahrenheit.
    const bool celsius = util::EqualsIgnoreCase(maxima.attribute("units").value(), "Celsius");
    auto at = [](const std::map<std::string, std::string>& m, const std::string& key, const char* fallback) {
        const auto it = m.find(key);
        return it == m.end() ? std::string(fallback) : it->second;
    };
    for (const std::string& date : dates) {
        // Stops at the list's capacity, so longer replies are cut rather than overflowing.
        if (Days.Full()) break;
        // A "#index" key is not a date and is passed as empty. date[0] is safe because every key
        // is non-empty.
        Days.Add(at(highs, date, "?"), at(lows, date, "?"), at(icons, date, "na"), at(conditions, date, "na"),
                 date[0] == '#' ? std::string() : date, celsius);
    }
}

}  // namespace orvelle
