/*
 * Supplies what the forecast parsers share. TXMLInfo reads values from HtmlConfig.xml, and
 * TBaseWeather holds the downloaded lines, loads the config for its section and maps condition
 * codes to icon names. The free helpers extract regex captures, test for digits, apply defaults
 * and shift yyyy-MM-dd dates.
 */
#include "orvelle/weather/BaseWeather.h"

#include "util/Text.h"

#include <QDate>
#include <QString>

#include <regex>

namespace orvelle {

bool TXMLInfo::Load(const std::string& path) { return static_cast<bool>(FDocument.load_file(path.c_str())); }

std::string TXMLInfo::ReadValue(const std::string& section, const std::string& key, const std::string& defaultValue,
                                const std::string& subKey) const {
    // Prefers an exact element name, then the first element whose name matches ignoring case. A
    // null parent yields a null node, so a missing section or key ends in the default.
    auto child = [](pugi::xml_node parent, const std::string& name) {
        if (pugi::xml_node exact = parent.child(name.c_str())) return exact;
        for (pugi::xml_node n : parent.children())
            if (n.type() == pugi::node_element && util::EqualsIgnoreCase(n.name(), name)) return n;
        return pugi::xml_node();
    };
    pugi::xml_node node = child(child(FDocument.document_element(), section), key);
    // "NULL" is the marker for no sub-key.
    if (subKey != "NULL") node = child(node, subKey);
    const std::string text = node.text().get();
    return text.empty() ? defaultValue : text;
}

TBaseWeather::TBaseWeather(std::vector<std::string> lines, std::string section, std::string configFolder,
                           std::string fetchDate)
    : FLines(std::move(lines)), FSection(std::move(section)), FConfigFolder(std::move(configFolder)),
      FFetchDate(std::move(fetchDate)) {}

bool TBaseWeather::LoadConfig() {
    FConfigLoaded = FInfo.Load(FConfigFolder + "HtmlConfig.xml");
    // When the file is missing or the value is empty, the folder reads "NULL", as it does before
    // loading.
    if (FConfigLoaded) FImgFolder = FInfo.ReadValue(FSection, "imgfolder", "NULL");
    return FConfigLoaded;
}

std::string TBaseWeather::IconName(const std::string& code) const {
    if (!FConfigLoaded || code.empty()) return IconDefault;
    // Digit-only codes get a leading "A", since element names cannot start with a digit: "32"
    // reads img/A32.
    const std::string key = IsAllDigits(code) ? "A" + code : code;
    // An element name cannot hold every character a page may put into a file name.
    static const std::regex name(R"([A-Za-z_][A-Za-z0-9_.-]*)");
    if (!std::regex_match(key, name)) return IconDefault;
    return FInfo.ReadValue(FSection, "img", IconDefault, key);
}

std::string TBaseWeather::Text() const {
    std::string text;
    for (const std::string& line : FLines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::vector<std::string> RegexMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    try {
        const std::regex re(pattern);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            out.push_back(it->size() > 1 ? (*it)[1].str() : (*it)[0].str());
    } catch (const std::regex_error&) {
    }
    return out;
}

bool IsAllDigits(const std::string& text) {
    // The empty text passes, which is why IconName tests for empty first.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string ValueOrDefault(const char* value, const std::string& defaultValue) {
    if (!value || !*value || std::string(value) == "-1000") return defaultValue;
    return value;
}

std::string AddDays(const std::string& date, int days) {
    const QDate d = QDate::fromString(QString::fromStdString(date), QStringLiteral("yyyy-MM-dd"));
    // QDate::addDays carries over month and year ends.
    if (!d.isValid()) return {};
    return d.addDays(days).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

}  // namespace orvelle
