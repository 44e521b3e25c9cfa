#include "orvelle/dialogs/CalWizardEntries.h"

#include "CalWizardFixture.h"

#include <set>

using namespace orvelle;

namespace {

class CalWizardEntriesTest : public caltest::CalendarDialogTest {};

TEST_F(CalWizardEntriesTest, NewFilesNeverShareAPath) {
    EXPECT_EQ(SafeFileName("Team: A/B"), "Team- A-B");
    EXPECT_EQ(SafeFileName("a?b*c\\d|e<f>g\"h"), "a-b-c-d-e-f-g\"h");
    const std::string docs = DocumentFolder();
    EXPECT_EQ(UniqueCalendarPath(List(), docs, "Team: A/B"), docs + "Team- A-B.ics");

    // A file on disk, a listed path whose file is not there yet, and one chosen in the same run.
    caltest::WriteFile(docs + "Work.ics", "x");
    WriteList({"<Cal Name=\"Home\" LocalPath=\"" + docs + "Home.ics\" IsActive=\"True\"/>"});
    EXPECT_EQ(UniqueCalendarPath(List(), docs, "Work"), docs + "Work (2).ics");
    EXPECT_EQ(UniqueCalendarPath(List(), docs, "Home"), docs + "Home (2).ics");
    EXPECT_EQ(UniqueCalendarPath(List(), docs, "Home", {docs + "Home (2).ics"}), docs + "Home (3).ics");
    // The same file written another way is the same file.
    EXPECT_EQ(FindCalendarByPath(List(), docs + "sub/../Home.ics"), 0);
}

TEST_F(CalWizardEntriesTest, ColoursKeepTheListsByteOrder) {
    // The installed list keeps color.ini's first colour, $3A8CE8, as 15240250 (red in the low byte).
    EXPECT_EQ(RgbTextToCalendarColor("$3A8CE8"), 15240250u);
    EXPECT_EQ(RgbTextToCalendarColor("#A32929"), 0x2929A3u);  // the service's red stays red
    EXPECT_EQ(CalendarColorToRgbText(0x2929A3u), "#A32929");
    for (const char* bad : {"", "#", "A32929", "$GG0000", "#1000000"})
        EXPECT_THROW(RgbTextToCalendarColor(bad), EConvertError) << bad;

    std::mt19937 random(7);
    caltest::WriteFile(DataFolder() + "color.ini", "$111111\r\n$222222\r\n\r\n$333333\r\n");
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(RandomCalendarColor(DataFolder(), random));
    EXPECT_EQ(drawn, (std::set<std::string>{"$111111", "$222222", "$333333"}));
    std::filesystem::remove(DataFolder() + "color.ini");
    EXPECT_EQ(RandomCalendarColor(DataFolder(), random), kFallbackCalendarColor);
}

TEST_F(CalWizardEntriesTest, ExportingAListedFileConvertsItsEntry) {
    const std::string file = DocumentFolder() + "Trips.ics";
    WriteList({"<Cal Name=\"My trips\" LocalPath=\"" + file +
               "\" IsActive=\"False\" CalendarType=\"Local\"><CalendarColor>255</CalendarColor></Cal>"});
    AddExportEntry(List(), file, "Trips at Google", "trips%40group", 0x123456, "alice@example.com");
    ASSERT_EQ(List().Count(), 1);
    TXMLCalType cal = List().Cal(0);
    EXPECT_EQ(cal.Name(), "My trips");
    EXPECT_EQ(cal.CalendarColor(), 255u);
    EXPECT_EQ(cal.GoogleName(), "trips%40group");
    EXPECT_EQ(cal.CalendarType(), "GooglePrivate");
    EXPECT_EQ(cal.Account(), "alice@example.com");
    EXPECT_TRUE(cal.IsActive());

    AddExportEntry(List(), DocumentFolder() + "Other.ics", "Other", "other%40group", 0x123456, "alice@example.com");
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Cal(1).Name(), "Other");
    EXPECT_EQ(List().Cal(1).CalendarColor(), 0x123456u);
}

TEST_F(CalWizardEntriesTest, SourceAndLinkTexts) {
    WriteList({"<Cal Name=\"a\" GoogleName=\"\" CalendarType=\"GooglePublic\"/>",
               "<Cal Name=\"b\" GoogleName=\"x%40y.com\" CalendarType=\"\"/>",
               "<Cal Name=\"c\" GoogleName=\"h%40group\" CalendarType=\"GooglePublic\"/>"});
    const struct {
        const char* Source;
        const char* Link;
    } expected[] = {{"Local calendar", "Link:(None)"},
                    {"Google personal calendar", "Link:x@y.com"},
                    {"Google public calendar", "Link:h@group"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SourceText(List().Cal(i)), expected[i].Source);
        EXPECT_EQ(LinkText(List().Cal(i)), expected[i].Link);
    }
    EXPECT_EQ(List().Cal(1).GoogleName(), "x%40y.com");
}

}  // namespace
