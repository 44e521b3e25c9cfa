#pragma once
#include "orvelle/core/orvelle_core_export.h"
#include "orvelle/core/XmlNode.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace orvelle {

// Setting.xml: the user's preferences. Reading a value creates its element when it is missing, so
// the next save writes it; an empty or malformed value raises EConvertError, except for the three
// values with a default. Booleans are written "True"/"False".
//
// Every value of the file, one row each: X(type, accessor, element, value when the element is
// empty). The groups' classes below are made from these rows; the accessor `Name()` reads the
// element and `SetName(v)` writes it. NoDefault: an empty element does not convert.
#define ORVELLE_GENERAL_SETTINGS(X)                                  \
    X(bool, RunAtStartup, "RunAtStartup", NoDefault)                 \
    X(bool, HourlyTimeAnnouncement, "HourlyTimeAnnouncement", NoDefault) \
    X(std::string, ReminderWav, "ReminderWav", NoDefault)            \
    X(int, FirstDayOfWeek, "FirstDayOfWeek", NoDefault)              \
    X(bool, DisplayAppointment, "DisplayAppointment", NoDefault)     \
    X(bool, DisplayTask, "DisplayTask", NoDefault)                   \
    X(bool, DisplayWeather, "DisplayWeather", NoDefault)             \
    X(bool, DisplayNote, "DisplayNote", NoDefault)                   \
    X(int, SyncGoogleInterval, "SyncGoogleInterval", 10)             \
    X(bool, IsStartFromSunday, "IsStartFromSunday", true)

#define ORVELLE_APPEARENCE_SETTINGS(X)                  \
    X(std::string, StyleName, "StyleName", NoDefault)   \
    X(int, Transparent, "Transparent", NoDefault)       \
    X(std::string, WindowStyle, "WindowStyle", NoDefault) \
    X(bool, Normal, "Normal", NoDefault)                \
    X(bool, Topmost, "Topmost", NoDefault)              \
    X(bool, Desktop, "Desktop", NoDefault)              \
    X(bool, Movable, "Movable", NoDefault)

#define ORVELLE_WEATHER_SETTINGS(X)                              \
    X(std::string, Weatherserver, "weatherserver", NoDefault)    \
    X(std::string, Cityname, "cityname", NoDefault)              \
    X(std::string, Latitude, "latitude", NoDefault)              \
    X(std::string, Longitude, "longitude", NoDefault)            \
    X(std::string, Station, "station", NoDefault)                \
    X(std::string, Url, "url", NoDefault)                        \
    X(int, Hours, "hours", NoDefault)                            \
    X(std::string, Refreshinterval, "refreshinterval", NoDefault) \
    X(std::string, Autosave, "autosave", NoDefault)              \
    X(std::string, Fahrenheit, "Fahrenheit", NoDefault)          \
    X(std::string, Centigrade, "Centigrade", NoDefault)          \
    X(bool, Notuseproxy, "notuseproxy", NoDefault)               \
    X(bool, Usehttpproxy, "usehttpproxy", NoDefault)             \
    X(bool, Useproxy, "useproxy", NoDefault)                     \
    X(std::string, Proxyserver, "proxyserver", NoDefault)        \
    X(std::string, Proxyport, "proxyport", NoDefault)            \
    X(std::string, Proxyusername, "proxyusername", NoDefault)    \
    X(std::string, Proxypassword, "proxypassword", NoDefault)

#define ORVELLE_TASK_SETTINGS(X)                                    \
    X(int, MaxTask, "MaxTask", NoDefault)                           \
    X(int, Task, "Task", NoDefault)                                 \
    X(bool, ShowTask, "ShowTask", NoDefault)                        \
    X(int, ShowTaskLevel, "ShowTaskLevel", -1)                      \
    X(std::string, LastUsedCalendar, "LastUsedCalendar", NoDefault)

#define ORVELLE_APPOINTMENT_SETTINGS(X)       \
    X(int, ShowTime, "ShowTime", NoDefault)   \
    X(int, Maxday, "Maxday", NoDefault)       \
    X(bool, DefaultPst, "DefaultPst", NoDefault)

// The groups, children of <setting>: X(class, accessor, element).
#define ORVELLE_SETTING_GROUPS(X)                                        \
    X(TXMLGeneralSettingType, GeneralSetting, "GeneralSetting")          \
    X(TXMLAppearenceSettingType, AppearenceSetting, "AppearenceSetting") \
    X(TXMLWeatherType, Weather, "weather")                               \
    X(TXMLTaskType, Task, "Task")                                        \
    X(TXMLAppointmentType, Appointment, "Appointment")

// What a value element holds, read and written in its text form.
class ORVELLE_CORE_EXPORT TXMLSettingGroup : public TXMLNode {
public:
    using TXMLNode::TXMLNode;

protected:
    static constexpr std::nullopt_t NoDefault = std::nullopt;
    template <typename T>
    using Param = std::conditional_t<std::is_same_v<T, std::string>, const std::string&, T>;

    template <typename T>
    T Read(const char* element, std::optional<T> whenEmpty) {
        if constexpr (std::is_same_v<T, bool>)
            return whenEmpty ? ChildBooleanOr(element, *whenEmpty) : ChildBoolean(element);
        else if constexpr (std::is_same_v<T, int>)
            return whenEmpty ? ChildIntegerOr(element, *whenEmpty) : ChildInteger(element);
        else
            return ChildText(element);
    }
    void Write(const char* element, bool v) { SetChildBoolean(element, v); }
    void Write(const char* element, int v) { SetChildInteger(element, v); }
    void Write(const char* element, const std::string& v) { SetChildText(element, v); }
};

#define ORVELLE_SETTING_ACCESSORS(Type, Name, Element, WhenEmpty)                    \
    Type Name() { return Read<Type>(Element, std::optional<Type>(WhenEmpty)); }     \
    void Set##Name(Param<Type> v) { Write(Element, v); }

// <GeneralSetting>
class ORVELLE_CORE_EXPORT TXMLGeneralSettingType : public TXMLSettingGroup {
public:
    using TXMLSettingGroup::TXMLSettingGroup;
    ORVELLE_GENERAL_SETTINGS(ORVELLE_SETTING_ACCESSORS)
};

// <AppearenceSetting>
class ORVELLE_CORE_EXPORT TXMLAppearenceSettingType : public TXMLSettingGroup {
public:
    using TXMLSettingGroup::TXMLSettingGroup;
    ORVELLE_APPEARENCE_SETTINGS(ORVELLE_SETTING_ACCESSORS)

    // The windows' constant alpha: Transparent tenths of 255, kept within 0..255.
    int ConstantAlpha();
};

// <weather>
class ORVELLE_CORE_EXPORT TXMLWeatherType : public TXMLSettingGroup {
public:
    using TXMLSettingGroup::TXMLSettingGroup;
    ORVELLE_WEATHER_SETTINGS(ORVELLE_SETTING_ACCESSORS)
};

// <Task>
class ORVELLE_CORE_EXPORT TXMLTaskType : public TXMLSettingGroup {
public:
    using TXMLSettingGroup::TXMLSettingGroup;
    ORVELLE_TASK_SETTINGS(ORVELLE_SETTING_ACCESSORS)
};

// <Appointment>
class ORVELLE_CORE_EXPORT TXMLAppointmentType : public TXMLSettingGroup {
public:
    using TXMLSettingGroup::TXMLSettingGroup;
    ORVELLE_APPOINTMENT_SETTINGS(ORVELLE_SETTING_ACCESSORS)
};

#undef ORVELLE_SETTING_ACCESSORS

// <setting>, the document element of Setting.xml. Groups are found by name; a missing one is created.
#define ORVELLE_SETTING_GROUP_ACCESSOR(Class, Accessor, Element) \
    Class Accessor() { return Class(ChildElement(Element)); }
class ORVELLE_CORE_EXPORT TXMLSettingType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    ORVELLE_SETTING_GROUPS(ORVELLE_SETTING_GROUP_ACCESSOR)
};
#undef ORVELLE_SETTING_GROUP_ACCESSOR

// The settings document: owns the XML document the nodes above point into.
class ORVELLE_CORE_EXPORT TSettingsDocument {
public:
    // Replaces the content with the file's; throws EXmlFileError and keeps the old content when
    // the file is missing or not a settings file.
    void LoadFromFile(const std::string& path);
    // Throws platform::FileError; the content is unchanged either way.
    void SaveToFile(const std::string& path) const;
    bool Active() const { return static_cast<bool>(FDocument.document_element()); }
    TXMLSettingType Setting();
    pugi::xml_document& Document() { return FDocument; }
    void Clear() { FDocument.reset(); }

private:
    pugi::xml_document FDocument;
};

// The value an empty element stands for ("10" for an empty SyncGoogleInterval), as text; nothing
// for an element without such a default.
ORVELLE_CORE_EXPORT std::optional<std::string> EmptySettingDefault(const std::string& group, const std::string& element);

// The current application's settings document, read at the moment a value is needed; throws
// std::logic_error when no application is current.
ORVELLE_CORE_EXPORT TSettingsDocument& SettingsDocument();
// Its document element; throws std::logic_error before LoadSettings.
ORVELLE_CORE_EXPORT TXMLSettingType Settings();
// Loads data folder + "Setting.xml". Nodes taken from the previous document must not be used after.
ORVELLE_CORE_EXPORT void LoadSettings();
ORVELLE_CORE_EXPORT void SaveSettings();
ORVELLE_CORE_EXPORT void ReleaseSettings();

}  // namespace orvelle
