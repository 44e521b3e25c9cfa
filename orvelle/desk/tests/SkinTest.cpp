/*
 * Checks the skin reader and the skin loader. A window setting is found by its exact,
 * case-sensitive name, and the first match wins. Texts are read as decimal, "$" hex or "0x" hex
 * numbers, as colors and as booleans, with 0, empty or false when a value is missing or cannot be
 * read, and reading never adds nodes. Setters create the nodes they need, and Save writes a file
 * that loads back the same. The loader finds a skin folder whatever its case and shares one
 * document between loads. When a skin is missing or broken it falls back to kFallbackSkin,
 * reporting each failing name once through OnMessage.
 */
#include "orvelle/desk/SkinLoader.h"

#include "TestEnv.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace orvelle;

namespace {

// The lower-case entry before the real CalendarForm and the duplicate after it are decoys for the
// lookup. The margin holds a hex text and a non-number, and the two font colors are the same value
// written in hex and in decimal.
const char* kSkinXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Skin>
  <WindowSetting windowName="calendarform">
    <Background><Width>999</Width></Background>
  </WindowSetting>
  <WindowSetting windowName="CalendarForm">
    <Background>
      <Bitmap>bk.png</Bitmap>
      <Width>230</Width>
      <Margin top="12" left="$A" bottom="14" right="x"/>
      <Offset X="5" Y="-3"/>
    </Background>
    <Header><Text>Month</Text><Font size="12" color="$FF102030" fontName="DejaVu Sans" style="bold"/></Header>
    <WeekNumber><Visible>TRUE</Visible><Font size="8" color="4279246896" style="3"/></WeekNumber>
    <Day>
      <Dayspace>28</Dayspace>
      <HolidayColor>$FFCC0000</HolidayColor>
      <Font size="14" shadow="False"/>
    </Day>
    <EventDay><Font size="9" shadow="false"/></EventDay>
    <TodayImg>today.png</TodayImg>
  </WindowSetting>
  <WindowSetting windowName="CalendarForm">
    <Background><Width>111</Width></Background>
  </WindowSetting>
</Skin>
)";

// Missing parent folders are created first, so nested paths such as skins/Dark/skin.xml can be
// written.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    platform::WriteFileAtomic(path, text);
}

}  // namespace

TEST(SkinReader, WindowSettingIsTheFirstExactMatch) {
    testenv::TempDir dir;
    WriteFile(dir / "skin.xml", kSkinXml);
    auto skin = TSkinDocument::LoadSkin(dir / "skin.xml");
    EXPECT_EQ(skin->Skin().Count(), 3);
    TXMLWindowSettingType calendar = FindWindowSetting(*skin, "CalendarForm");
    ASSERT_TRUE(calendar.Assigned());
    EXPECT_EQ(calendar.Background().Width(), 230);  // not the lower-case one, not the later duplicate
    // Items are counted from zero, so Item(1) is the second WindowSetting, the first exact match.
    EXPECT_EQ(calendar, skin->Skin().Item(1));
    EXPECT_FALSE(FindWindowSetting(*skin, "TaskForm").Assigned());
    EXPECT_FALSE(FindWindowSetting(*skin, "CALENDARFORM").Assigned());
    EXPECT_FALSE(skin->Skin().Item(3).Assigned());
    EXPECT_FALSE(skin->Skin().Item(-1).Assigned());
}

TEST(SkinReader, ValuesAndTheirFallbacks) {
    testenv::TempDir dir;
    WriteFile(dir / "skin.xml", kSkinXml);
    auto skin = TSkinDocument::LoadSkin(dir / "skin.xml");
    // Saves the document text so that the last check can prove the reads below added no nodes.
    const std::string before = XmlFileText(skin->Document()->document_element());
    TXMLWindowSettingType w = FindWindowSetting(*skin, "CalendarForm");

    EXPECT_EQ(w.Background().Bitmap(), "bk.png");
    EXPECT_EQ(w.Background().Margin().Top(), 12);
    EXPECT_EQ(w.Background().Margin().Left(), 10);   // "$A"
    EXPECT_EQ(w.Background().Margin().Right(), 0);   // not a number
    EXPECT_EQ(w.Background().Offset().Y(), -3);
    EXPECT_EQ(w.Header().Text(), "Month");
    EXPECT_EQ(w.Header().Font().Style(), 0);         // letters
    EXPECT_EQ(w.WeekNumber().Font().Style(), 3);
    EXPECT_EQ(w.Header().Font().Color(), 0xFF102030u);
    EXPECT_EQ(w.WeekNumber().Font().Color(), w.Header().Font().Color());  // decimal and "$" alike
    EXPECT_EQ(w.Day().HolidayColor(), 0xFFCC0000u);
    EXPECT_TRUE(w.WeekNumber().Visible());
    EXPECT_EQ(w.TodayImg(), "today.png");
    // The day shadow is off only for the exact "false".
    EXPECT_EQ(w.Day().Font().Shadow(), "False");
    EXPECT_FALSE(w.Day().Font().ShadowOff());
    EXPECT_TRUE(w.EventDay().Font().ShadowOff());

    // Missing items read as empty, 0 or false, and reading creates nothing.
    EXPECT_EQ(w.Day().Font().Style(), 0);
    EXPECT_EQ(w.Day().Offset().X(), 0);
    EXPECT_EQ(w.Header().Bitmap(), "");
    EXPECT_FALSE(w.Year().Font().Assigned());
    EXPECT_EQ(w.Year().Font().Size(), 0);
    EXPECT_FALSE(w.Year().Offset().Assigned());
    EXPECT_EQ(w.NextButton().Img(), "");
    EXPECT_FALSE(TXMLWindowSettingType().WeekNumber().Visible());
    EXPECT_EQ(XmlFileText(skin->Document()->document_element()), before);
}

// Sample traces: "$FFFFFFFF" is the integer -1 and the color 0xFFFFFFFF. "4294967295" is too big
// for an integer and reads as 0, yet it is a valid color. "-7" as a color wraps to 0xFFFFFFF9.
// "$1FFFFFFFF" is wider than 32 bits, so both integer and color are 0. A number is true unless it
// is zero, "true" and "FALSE" count whatever their case, and texts such as "12px" or "$" are
// false.
TEST(SkinReader, NumberAndBooleanTexts) {
    struct Case {
        const char* Text;
        int Integer;
        TColor Color;
        bool Boolean;
    } cases[] = {
        {"42", 42, 42, true},           {" 42 ", 42, 42, true},          {"$2A", 42, 42, true},
        {"0x2a", 42, 42, true},         {"$FFFFFFFF", -1, 0xFFFFFFFF, true}, {"4294967295", 0, 0xFFFFFFFF, true},
        {"-7", -7, 0xFFFFFFF9, true},   {"0", 0, 0, false},              {"", 0, 0, false},
        {"12px", 0, 0, false},          {"true", 0, 0, true},            {"FALSE", 0, 0, false},
        {"$", 0, 0, false},             {"$1FFFFFFFF", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(SkinTextToInteger(c.Text), c.Integer);
        EXPECT_EQ(SkinTextToColor(c.Text), c.Color);
        EXPECT_EQ(SkinTextToBoolean(c.Text), c.Boolean);
    }
    // One past the largest 32-bit value does not wrap. It reads as 0.
    EXPECT_EQ(SkinTextToColor("4294967296"), 0u);
    // Colors are written back as "$" and eight upper-case hex digits, a form the color reader
    // accepts.
    EXPECT_EQ(SkinColorToText(0xFF102030), "$FF102030");
}

TEST(SkinReader, SettersCreateWhatIsMissingAndSaveRoundTrips) {
    testenv::TempDir dir;
    TSkinDocument skin;
    TXMLSkinType root = skin.Skin();
    TXMLWindowSettingType task = root.Add();
    task.SetWindowName("TaskForm");
    // Insert(0) puts CalendarForm before the TaskForm that Add appended, so after the reload
    // CalendarForm is Item(0) and TaskForm is Item(1).
    TXMLWindowSettingType calendar = root.Insert(0);
    calendar.SetWindowName("CalendarForm");
    calendar.Header().Font().SetSize(13);
    calendar.Header().Font().SetColor(0xFF336699);
    calendar.Background().Margin().SetLeft(4);
    calendar.Background().SetWidth(200);
    calendar.WeekNumber().SetVisible(true);
    calendar.Day().SetHolidayColor(0xFFCC0000);
    calendar.SetTodayImg("t.png");
    TXMLOffsetType next = calendar.NextButton().Offset();
    next.SetX(7);
    next.SetY(9);

    skin.Save(dir / "skin.xml");
    const std::string text = platform::ReadWholeFile(dir / "skin.xml");
    // rfind from position 0 only matches at the start, so this checks that the file opens with the
    // XML declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    auto loaded = TSkinDocument::LoadSkin(dir / "skin.xml");
    ASSERT_EQ(loaded->Skin().Count(), 2);
    EXPECT_EQ(loaded->Skin().Item(1).WindowName(), "TaskForm");
    TXMLWindowSettingType w = FindWindowSetting(*loaded, "CalendarForm");
    EXPECT_EQ(w, loaded->Skin().Item(0));
    EXPECT_EQ(w.Header().Font().Size(), 13);
    EXPECT_EQ(w.Header().Font().Color(), 0xFF336699u);
    EXPECT_EQ(w.Background().Margin().Left(), 4);
    EXPECT_EQ(w.Background().Width(), 200);
    EXPECT_TRUE(w.WeekNumber().Visible());
    EXPECT_EQ(w.Day().HolidayColor(), 0xFFCC0000u);
    EXPECT_EQ(w.TodayImg(), "t.png");
    EXPECT_EQ(w.NextButton().Offset().X(), 7);
    EXPECT_EQ(w.NextButton().Offset().Y(), 9);
    // Header was reached through several accessor calls above, and each call must reuse the node
    // that the first one created.
    EXPECT_EQ(w.Node().select_nodes("Header").size(), 1u);  // one Header, created once
}

TEST(SkinReader, UnloadableFilesAreReportedByName) {
    testenv::TempDir dir;
    // One file is not well-formed, one has the wrong root element, and the third is never written.
    // Each must throw EXmlFileError with the file name in its message.
    WriteFile(dir / "broken.xml", "<Skin><WindowSetting></Skin>");
    WriteFile(dir / "other.xml", "<Settings/>");
    for (const std::string name : {"missing.xml", "broken.xml", "other.xml"}) {
        try {
            TSkinDocument::LoadSkin(dir / name);
            ADD_FAILURE() << name << " loaded";
        } catch (const EXmlFileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

class SkinLoaderTest : public ::testing::Test {
protected:
    void AddSkin(const std::string& folder, const std::string& name, const std::string& text = kSkinXml) {
        // The skin file goes to Dir/folder/name/skin.xml, so a test chooses the case of the skins
        // folder.
        WriteFile(Dir / (folder + "/" + name + "/skin.xml"), text);
    }
    TSkinLoader::TLoadedSkin Load(const std::string& name) { return Loader.Load(Dir.Slash(), name); }

    void SetUp() override {
        // Collects the loader's messages so that tests can count them.
        Loader.OnMessage = [this](const std::string& m) { Messages.push_back(m); };
    }
    testenv::TempDir Dir;
    TSkinLoader Loader;
    std::vector<std::string> Messages;
};

// The folder is named "Skins" with a capital letter, yet loading still finds it.
TEST_F(SkinLoaderTest, FindsSkinsWhateverTheFolderCase) {
    AddSkin("Skins", "Dark");
    auto loaded = Load("Dark");
    ASSERT_TRUE(loaded.Document);
    EXPECT_EQ(loaded.SkinName, "Dark");
    EXPECT_TRUE(FindWindowSetting(*loaded.Document, "CalendarForm").Assigned());
    // The windows share one document while the file stays the same.
    EXPECT_EQ(Load("Dark").Document, loaded.Document);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(SkinLoaderTest, MissingOrBrokenSkinFallsBackWithOneMessagePerName) {
    AddSkin("skins", kFallbackSkin);
    AddSkin("skins", "Broken", "<Skin><WindowSetting>");
    // Three loads of the same missing name must all fall back but add only one message.
    for (int refresh = 0; refresh < 3; ++refresh) {
        auto loaded = Load("Gone");
        ASSERT_TRUE(loaded.Document);
        EXPECT_EQ(loaded.SkinName, kFallbackSkin);
    }
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Folder contains current skin is not found. Program will try to use default skin.");

    // A broken skin falls back like a missing one, and loading it twice adds one message for the
    // new name.
    EXPECT_EQ(Load("Broken").SkinName, kFallbackSkin);
    EXPECT_EQ(Load("Broken").SkinName, kFallbackSkin);
    EXPECT_EQ(Messages.size(), 2u);
    // A name that climbs out of the skins folder is treated as missing and falls back.
    EXPECT_EQ(Load("../skins/Gone").SkinName, kFallbackSkin);  // no way out of the skins folder
}

// Without a fallback skin on disk, loading gives a null document but still names the fallback
// skin, and it never throws.
TEST_F(SkinLoaderTest, MissingFallbackGivesNoDocumentAndNoFailure) {
    auto loaded = Load("Gone");
    EXPECT_FALSE(loaded.Document);
    EXPECT_EQ(loaded.SkinName, kFallbackSkin);
    EXPECT_FALSE(Load(kFallbackSkin).Document);
    EXPECT_FALSE(Load("Gone").Document);
    EXPECT_EQ(Messages.size(), 2u);  // once for "Gone", once for the fallback asked by name

    TSkinLoader quiet;  // no hook: nothing to call, nothing fails
    EXPECT_FALSE(quiet.Load(Dir.Slash(), "Gone").Document);
}
