#pragma once
// What the forecast parsers share: the downloaded text, the source's section of HtmlConfig.xml
// (icon names by condition code) and the day list they fill.
#include "orvelle/weather/WeatherData.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace orvelle {

// Reads HtmlConfig.xml: section/key, or section/key/subKey; the default when the text is empty.
class TXMLInfo {
public:
    bool Load(const std::string& path);
    std::string ReadValue(const std::string& section, const std::string& key, const std::string& defaultValue,
                          const std::string& subKey = "NULL") const;

private:
    pugi::xml_document FDocument;
};

class TBaseWeather {
public:
    // section: the source's section of HtmlConfig.xml; configFolder: where HtmlConfig.xml is
    // (ending in '/'); fetchDate: the local day of the download, yyyy-MM-dd.
    TBaseWeather(std::vector<std::string> lines, std::string section, std::string configFolder, std::string fetchDate);
    virtual ~TBaseWeather() = default;

    // Fills Days. Throws std::runtime_error when the text is not what the source sends at all
    // (XML that is not well-formed, JSON that is not JSON).
    virtual void Parse() = 0;

    // False when HtmlConfig.xml is missing or unreadable; icon names then stay at their defaults.
    bool LoadConfig();
    std::string IconName(const std::string& code) const;
    const std::string& ImgFolder() const { return FImgFolder; }

    TWeatherDataList Days;

protected:
    std::string Text() const;  // the lines joined with '\n'
    const std::vector<std::string>& Lines() const { return FLines; }
    const std::string& FetchDate() const { return FFetchDate; }
    std::string IconDefault = "na";

private:
    std::vector<std::string> FLines;
    std::string FSection;
    std::string FConfigFolder;
    std::string FFetchDate;
    TXMLInfo FInfo;
    bool FConfigLoaded = false;
    std::string FImgFolder = "NULL";
};

// The first capturing group of every match, in order (the whole match for a pattern without a
// group); nothing for a pattern that is not a valid regular expression.
std::vector<std::string> RegexMatches(const std::string& text, const std::string& pattern);
// True when every character is 0-9 (true for the empty text).
bool IsAllDigits(const std::string& text);
// The default for a missing, empty or "-1000" value.
std::string ValueOrDefault(const char* value, const std::string& defaultValue);
// The date defaultDay days after fetchDate (yyyy-MM-dd); empty for a malformed date.
std::string AddDays(const std::string& date, int days);

}  // namespace orvelle
