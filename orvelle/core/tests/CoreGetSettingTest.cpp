/*
 * Tests the settings reader and writer on small XML files written into the test home's data
 * folder. A TGetSetting opens a file as either the settings kind (false) or the skin kind (true).
 * It reads and writes by group and element, or by a path of element steps with an optional
 * attribute, and saves back to the file it opened. Other tests check the shipped
 * control-to-element map against the shipped settings and the defaults for empty setting elements.
 * The last test checks that provisioning, saving and logging leave files that hold secrets
 * readable by their owner only. ModeOf reads back the permission bits that these checks compare.
 */
#include "CoreTestSupport.h"

#include "orvelle/core/FormConfig.h"
#include "orvelle/core/GUITool.h"
#include "orvelle/core/GetSetting.h"
#include "orvelle/core/Provision.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/XmlNode.h"
#include "quillet/Log.h"

#include <pugixml.hpp>
#include <sys/stat.h>

using namespace coretest;
using orvelle::TGetSetting;

namespace {

// Keeps only the permission bits (mask 0777), so a result compares directly with 0600 or 0644.
// Returns -1 when stat fails, for example when the file is absent, and no expected mode equals -1.
int ModeOf(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

}  // namespace

class CoreGetSetting : public CoreUser {};

TEST_F(CoreGetSetting, SettingsValuesReadAndWrittenByGroupAndElement) {
    std::filesystem::create_directories(Home.Dir / "data");
    WriteFile(Data("Setting.xml"),
              "<setting><GeneralSetting><DisplayTask>True</DisplayTask><ReminderWav/></GeneralSetting></setting>");
    TGetSetting s;
    // The second argument false opens the file as the settings kind; opening the same file with
    // true at the end of this test throws.
    s.OpenDocument(Data("Setting.xml"), false);
    EXPECT_EQ(s.GetValue("GeneralSetting", "DisplayTask"), "True");
    // Missing and empty are told apart; the default stands for a missing one or an empty section.
    EXPECT_EQ(s.FindValue("GeneralSetting", "ReminderWav"), std::optional<std::string>(""));
    // A missing element gives nullopt, while the present but empty ReminderWav above gives an
    // empty string.
    EXPECT_EQ(s.FindValue("GeneralSetting", "DisplayNote"), std::nullopt);
    EXPECT_EQ(s.GetValue("GeneralSetting", "DisplayNote", "x"), "x");
    // An empty group name falls back to the default even though DisplayTask exists under
    // GeneralSetting.
    EXPECT_EQ(s.GetValue("", "DisplayTask", "d"), "d");

    s.SetValue("GeneralSetting", "DisplayTask", "False");
    s.SetValue("weather", "proxypassword", "s3cret");  // group and element made when missing
    s.SaveDocument();
    const std::string file = ReadFile(Data("Setting.xml"));
    // Using rfind with position 0 checks that the declaration, ending in CRLF, is the very first
    // text of the file.
    EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n", 0), 0u);
    EXPECT_NE(file.find("<DisplayTask>False</DisplayTask>"), std::string::npos);
    // A group created by SetValue is written with CRLF line ends and a four-space indent for its
    // element.
    EXPECT_NE(file.find("<weather>\r\n    <proxypassword>s3cret</proxypassword>"), std::string::npos);
    // The saved settings file is owner-only because it holds the proxy password.
    EXPECT_EQ(ModeOf(Data("Setting.xml")), 0600);

    // A file of the other kind is refused and nothing of it is kept.
    TGetSetting wrong;
    // Refusing a settings file as a skin leaves the object inactive. A later write then throws
    // instead of building a fresh tree.
    EXPECT_THROW(wrong.OpenDocument(Data("Setting.xml"), true), orvelle::EXmlFileError);
    EXPECT_FALSE(wrong.Active());
    EXPECT_THROW(wrong.SetValue("a", "b", "c"), orvelle::EXmlFileError);
}

TEST_F(CoreGetSetting, SkinValuesByPathAttributeOrText) {
    std::filesystem::create_directories(Home.Dir / "data");
    WriteFile(Data("skin.xml"), "<Skin><WindowSetting><Day><Font size=\"9\" style=\"5\"/><Dayspace>3</Dayspace></Day>"
                                "</WindowSetting></Skin>");
    // The file is widened to 0644 first, so the final check shows that saving a skin keeps this
    // mode rather than narrowing it.
    chmod(Data("skin.xml").c_str(), 0644);
    TGetSetting s;
    s.OpenDocument(Data("skin.xml"), true);
    // The path starts at a child of the root element. A non-empty second argument names an
    // attribute; an empty one reads the element's text, as the next line shows.
    EXPECT_EQ(s.ReadAt({"WindowSetting", "Day", "Font"}, "style"), std::optional<std::string>("5"));
    EXPECT_EQ(s.ReadAt({"WindowSetting", "Day", "Dayspace"}, ""), std::optional<std::string>("3"));
    EXPECT_EQ(s.ReadAt({"WindowSetting", "Day", "Font"}, "color"), std::nullopt);
    EXPECT_EQ(s.ReadAt({"WindowSetting", "Night", "Font"}, "size"), std::nullopt);

    // Writing an attribute that the element lacks adds it and reports true.
    EXPECT_TRUE(s.WriteAt({"WindowSetting", "Day", "Font"}, "color", "$FFFF0000"));
    EXPECT_TRUE(s.WriteAt({"WindowSetting", "Day", "Dayspace"}, "", "4"));
    // A skin's shape is not invented: a missing element is not written.
    EXPECT_FALSE(s.WriteAt({"WindowSetting", "Night", "Font"}, "size", "10"));
    s.SaveDocument();
    // A fresh object reads the values back from the saved file, not from the first object's tree.
    TGetSetting again;
    again.OpenDocument(Data("skin.xml"), true);
    EXPECT_EQ(again.ReadAt({"WindowSetting", "Day", "Font"}, "color"), std::optional<std::string>("$FFFF0000"));
    EXPECT_EQ(again.ReadAt({"WindowSetting", "Day", "Dayspace"}, ""), std::optional<std::string>("4"));
    // The refused write left no Night element behind, so the read gives an empty optional.
    EXPECT_FALSE(again.ReadAt({"WindowSetting", "Night"}, ""));
    EXPECT_EQ(ModeOf(Data("skin.xml")), 0644);  // nothing secret in a skin
}

TEST_F(CoreGetSetting, SkinWindowChosenByItsName) {
    std::filesystem::create_directories(Home.Dir / "data");
    // Two windows share the name CalendarForm. A step of the form Name[attr=value] picks the first
    // sibling whose attribute matches exactly.
    WriteFile(Data("skin.xml"), "<Skin><WindowSetting windowName=\"TaskForm\"><Day><Dayspace>1</Dayspace></Day></WindowSetting>"
                                "<WindowSetting windowName=\"CalendarForm\"><Day><Dayspace>2</Dayspace></Day></WindowSetting>"
                                "<WindowSetting windowName=\"CalendarForm\"><Day><Dayspace>3</Dayspace></Day></WindowSetting>"
                                "</Skin>");
    TGetSetting s;
    s.OpenDocument(Data("skin.xml"), true);
    const struct {
        const char* step;
        std::optional<std::string> value;
    } cases[] = {
        {"WindowSetting[windowName=CalendarForm]", "2"},  // the first of that name
        {"WindowSetting[windowName=TaskForm]", "1"},
        {"WindowSetting[windowName=calendarform]", std::nullopt},  // the name's letter case counts
        {"WindowSetting[windowName=WeatherForm]", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(s.ReadAt({c.step, "Day", "Dayspace"}, ""), c.value) << c.step;
    // The write lands in the first CalendarForm window, replacing 2 with 7; the second window's 3
    // is untouched.
    EXPECT_TRUE(s.WriteAt({"WindowSetting[windowName=CalendarForm]", "Day", "Dayspace"}, "", "7"));
    EXPECT_EQ(s.ReadAt({"WindowSetting[windowName=CalendarForm]", "Day", "Dayspace"}, ""), std::optional<std::string>("7"));
    // A bare step ignores attributes and takes the first WindowSetting in the document, which is
    // TaskForm.
    EXPECT_EQ(s.ReadAt({"WindowSetting", "Day", "Dayspace"}, ""), std::optional<std::string>("1"));
}

TEST_F(CoreGetSetting, ShippedControlMapNamesElementsOfTheShippedSettings) {
    orvelle::TFormConfig config;
    config.LoadFromFile(Share("config.xml"));
    ASSERT_FALSE(config.Components().empty());
    pugi::xml_document settings;
    orvelle::LoadXmlFile(settings, Share("Setting.xml"), "setting");
    // Every component in the shipped config.xml must name an element that is a direct child of
    // some group under the root of the shipped Setting.xml.
    for (const auto& c : config.Components()) {
        bool found = false;
        for (pugi::xml_node group : settings.document_element().children())
            found = found || group.child(c.Element.c_str());
        EXPECT_TRUE(found) << c.ComponentName << " -> " << c.Element;
    }
    // An unknown component maps to an empty string.
    EXPECT_EQ(config.ElementOf("rbDesk"), "Desktop");
    EXPECT_EQ(config.ElementOf("nothing"), "");

    // Every entry of a control counts when writing; the first when reading.
    std::filesystem::create_directories(Home.Dir / "data");
    // Component a has two entries and b has one whose text is a single space.
    WriteFile(Data("config.xml"), "<form><weatherform><value><component componentName=\"a\">X</component>"
                                  "<component componentName=\"a\">Y</component><component componentName=\"b\"> </component>"
                                  "</value></weatherform></form>");
    config.LoadFromFile(Data("config.xml"));
    EXPECT_EQ(config.ElementOf("a"), "X");
    EXPECT_EQ(config.ElementsOf("a"), (std::vector<std::string>{"X", "Y"}));
    // An entry holding only whitespace yields no element.
    EXPECT_TRUE(config.ElementsOf("b").empty());
    // A failed load throws, and the next line shows the previous mapping is kept.
    EXPECT_THROW(config.LoadFromFile(Data("Setting.xml.missing")), orvelle::EXmlFileError);
    EXPECT_EQ(config.ElementOf("a"), "X");  // kept after a failed load
}

TEST_F(CoreGetSetting, EmptyElementDefaultsAsText) {
    struct {
        const char* Group;
        const char* Element;
        std::optional<std::string> Want;
    } rows[] = {{"GeneralSetting", "SyncGoogleInterval", "10"}, {"GeneralSetting", "IsStartFromSunday", "True"},
                {"Task", "ShowTaskLevel", "-1"},                {"GeneralSetting", "DisplayTask", std::nullopt},
                {"Task", "SyncGoogleInterval", std::nullopt},   {"weather", "cityname", std::nullopt}};
    // The defaults depend on both group and element. SyncGoogleInterval has a default under
    // GeneralSetting but none under Task.
    for (const auto& r : rows) EXPECT_EQ(orvelle::EmptySettingDefault(r.Group, r.Element), r.Want) << r.Element;
}

// The settings (proxy password), the calendar list and the logs (calendar and event names) are the
// user's only, however they came to be written.
TEST_F(CoreGetSetting, FilesThatHoldSecretsAreTheOwnersOnly) {
    // With umask 022 a file created without an explicit mode gets 0644, as color.ini shows. The
    // 0600 results therefore come from the code under test.
    umask(022);
    // Fills the data folder from the share folder; the checks below show which files it creates.
    orvelle::ProvisionInstallation(Home.Dir / "share/", Home.Dir / "data/");
    EXPECT_EQ(ModeOf(Data("Setting.xml")), 0600);
    EXPECT_EQ(ModeOf(Data("callist.xml")), 0600);
    EXPECT_EQ(ModeOf(Data("color.ini")), 0644);

    // Setting.xml is widened again, so the load and save that follow must narrow it back.
    chmod(Data("Setting.xml").c_str(), 0644);
    Tools().Log("x");
    orvelle::LoadSettings();
    orvelle::SaveSettings();
    EXPECT_EQ(ModeOf(Data("Setting.xml")), 0600);
    EXPECT_EQ(ModeOf(Data("app.log")), 0600);

    // A library log that already exists at 0644 is narrowed on the next write. Its old content is
    // kept, so the line is added after it.
    WriteFile(Data("quilletlog.txt"), "old\r\n");
    chmod(Data("quilletlog.txt").c_str(), 0644);
    quillet::WriteLog("a line");
    EXPECT_EQ(ModeOf(Data("quilletlog.txt")), 0600);
    EXPECT_NE(ReadFile(Data("quilletlog.txt")).find("old\r\n"), std::string::npos);
}
