/*
 * Loads and saves the settings document and answers which value an empty setting element stands
 * for. EmptySettingDefault expands the same row tables from the header that generate the group
 * accessors, so a default changed in a row changes both the accessor and this lookup. Settings()
 * works only between LoadSettings and ReleaseSettings, and both file calls use the data folder's
 * Setting.xml.
 */
#include "orvelle/core/Setting.h"

#include "orvelle/core/GUITool.h"

#include <algorithm>

namespace orvelle {

// Example: Transparent 7 gives 7*255/10 = 178; 12 gives 306, clamped to 255; a negative value
// gives 0.
int TXMLAppearenceSettingType::ConstantAlpha() { return std::clamp(Transparent() * 255 / 10, 0, 255); }

namespace {

template <typename T>
std::optional<std::string> DefaultText(std::optional<T> value) {
    if (!value) return std::nullopt;
    // A bool default is turned into the same text form that booleans are written in.
    if constexpr (std::is_same_v<T, bool>) return std::string(BooleanToText(*value));
    else if constexpr (std::is_same_v<T, std::string>) return *value;
    else return std::to_string(*value);
}

}  // namespace

// Example: ("GeneralSetting", "SyncGoogleInterval") matches a row whose default is 10 and returns
// "10"; a NoDefault row gives an empty optional, which DefaultText returns as nothing.
std::optional<std::string> EmptySettingDefault(const std::string& group, const std::string& element) {
    // Named here so that the rows' last argument compiles; the cast below only marks it as used.
    constexpr std::nullopt_t NoDefault = std::nullopt;
#define ORVELLE_DEFAULT_ROW(Type, Name, Element, WhenEmpty)                                    \
    if (element == Element) return DefaultText(std::optional<Type>(WhenEmpty));
// Once the group matches, an element that is not among its rows returns nothing without trying the
// other groups.
#define ORVELLE_DEFAULT_GROUP(Rows, GroupElement) \
    if (group == GroupElement) {                  \
        Rows(ORVELLE_DEFAULT_ROW)                 \
        return std::nullopt;                      \
    }
    ORVELLE_DEFAULT_GROUP(ORVELLE_GENERAL_SETTINGS, "GeneralSetting")
    ORVELLE_DEFAULT_GROUP(ORVELLE_APPEARENCE_SETTINGS, "AppearenceSetting")
    ORVELLE_DEFAULT_GROUP(ORVELLE_WEATHER_SETTINGS, "weather")
    ORVELLE_DEFAULT_GROUP(ORVELLE_TASK_SETTINGS, "Task")
    ORVELLE_DEFAULT_GROUP(ORVELLE_APPOINTMENT_SETTINGS, "Appointment")
#undef ORVELLE_DEFAULT_GROUP
#undef ORVELLE_DEFAULT_ROW
    (void)NoDefault;
    return std::nullopt;
}

void TSettingsDocument::LoadFromFile(const std::string& path) { LoadXmlFile(FDocument, path, "setting"); }

// It may hold the proxy password.
void TSettingsDocument::SaveToFile(const std::string& path) const { SavePrivateXmlFile(FDocument, path); }

TXMLSettingType TSettingsDocument::Setting() {
    // Also thrown after ReleaseSettings, because Clear resets the document and Active becomes
    // false.
    if (!Active()) throw std::logic_error("The settings are not loaded");
    return TXMLSettingType(FDocument.document_element());
}

TXMLSettingType Settings() { return SettingsDocument().Setting(); }

void LoadSettings() { SettingsDocument().LoadFromFile(CurrentDataFolder() + "Setting.xml"); }

void SaveSettings() { SettingsDocument().SaveToFile(CurrentDataFolder() + "Setting.xml"); }

void ReleaseSettings() { SettingsDocument().Clear(); }

}  // namespace orvelle
