/*
 * Tests the calendar list binding end to end through the CoreUser fixture's files. It covers
 * attribute defaults and conversion errors, the text form of a save, and index operations that
 * skip non-<Cal> elements. It also covers load failures, the first-run step with its install.ini
 * mark, and the installed colour and category lists.
 */
#include "CoreTestSupport.h"

#include <set>

using namespace coretest;
using orvelle::CalendarList;
using orvelle::EConvertError;
using orvelle::TXMLCalType;

class CoreCalList : public CoreUser {
protected:
    void WriteList(const std::string& cals) {
        // The list text is framed with the same declaration and CR LF as a saved file.
        WriteFile(Data("callist.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CalList>" + cals + "</CalList>");
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Goes through CalendarList on each read, so it shows the loaded document as it is now.
        for (int i = 0; i < CalendarList().Count(); ++i) names.push_back(CalendarList().Cal(i).Name());
        return names;
    }
};

TEST_F(CoreCalList, AttributesAndTheirDefaults) {
    // Entry 0 sets every attribute, with IsReadOnly "1" read as a number and the largest cardinal
    // as colour. Entry 1 has only IsActive. Entry 2 has an empty IsActive, a non-Boolean
    // IsReadOnly and a non-numeric colour.
    WriteList("<Cal Name=\"Work\" LocalPath=\"/home/u/work.ics\" GoogleName=\"abc@group\" IsActive=\"true\" "
              "Link=\"l\" Account=\"u@example.org\" Password=\"p\" CalendarType=\"GooglePrivate\" IsReadOnly=\"1\">"
              "<CalendarColor>4294967295</CalendarColor></Cal>"
              "<Cal IsActive=\"False\"/>"
              "<Cal IsActive=\"\" IsReadOnly=\"maybe\"><CalendarColor>blue</CalendarColor></Cal>");
    Tools();
    orvelle::LoadCalendarList();
    ASSERT_EQ(CalendarList().Count(), 3);
    TXMLCalType work = CalendarList().Cal(0);
    EXPECT_EQ(work.Name(), "Work");
    EXPECT_EQ(work.LocalPath(), "/home/u/work.ics");
    EXPECT_EQ(work.GoogleName(), "abc@group");
    EXPECT_TRUE(work.IsActive());
    EXPECT_EQ(work.Link(), "l");
    EXPECT_EQ(work.Account(), "u@example.org");
    EXPECT_EQ(work.Password(), "p");
    EXPECT_EQ(work.CalendarType(), "GooglePrivate");
    EXPECT_TRUE(work.IsReadOnly());
    EXPECT_EQ(work.CalendarColor(), 4294967295u);

    TXMLCalType bare = CalendarList().Cal(1);
    EXPECT_EQ(bare.Name(), "");
    EXPECT_EQ(bare.CalendarType(), "");
    EXPECT_FALSE(bare.IsActive());
    EXPECT_FALSE(bare.IsReadOnly());  // writable without the attribute
    EXPECT_EQ(bare.CalendarColor(), 16777215u);  // white without the element, which is now created
    EXPECT_TRUE(bare.Node().child("CalendarColor"));

    TXMLCalType broken = CalendarList().Cal(2);
    // Each broken value throws instead of falling back to a default: an empty IsActive has none,
    // and "maybe" and "blue" do not convert.
    EXPECT_THROW(broken.IsActive(), EConvertError);
    EXPECT_THROW(broken.IsReadOnly(), EConvertError);
    EXPECT_THROW(broken.CalendarColor(), EConvertError);
}

TEST_F(CoreCalList, WritesTextFormsAndKeepsOtherTypes) {
    WriteList("");
    Tools();
    orvelle::LoadCalendarList();
    TXMLCalType c = CalendarList().Add();
    c.SetName("Team Google stuff");
    c.SetCalendarType("MyGoogleThing");
    c.SetIsActive(true);
    c.SetIsReadOnly(false);
    c.SetCalendarColor(0x2929A3u);
    orvelle::SaveCalendarList();
    std::string saved = ReadFile(Data("callist.xml"));
    // The saved text shows attributes in the order they were set, Booleans as "True"/"False", the
    // colour in decimal, two blanks per level and CR LF line ends.
    EXPECT_NE(saved.find("<Cal Name=\"Team Google stuff\" CalendarType=\"MyGoogleThing\" IsActive=\"True\" "
                         "IsReadOnly=\"False\">\r\n    <CalendarColor>" +
                             std::to_string(0x2929A3u) + "</CalendarColor>\r\n  </Cal>"),
              std::string::npos)
        << saved;
    orvelle::LoadCalendarList();
    // An unknown calendar type survives the save and reload unchanged.
    EXPECT_EQ(CalendarList().Cal(0).CalendarType(), "MyGoogleThing");
}

TEST_F(CoreCalList, ListOperations) {
    WriteList("<Cal Name=\"a\"/><Other/><Cal Name=\"b\"/>");
    Tools();
    orvelle::LoadCalendarList();
    // <Other/> sits between a and b but takes no index.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    CalendarList().Insert(0).SetName("first");
    // With first, a, b the count is 3, so Insert(3) appends; Insert(2) then goes before b.
    CalendarList().Insert(3).SetName("last");
    CalendarList().Insert(2).SetName("middle");
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "a", "middle", "b", "last"}));
    // The count is now 5: index 7 is past Count and 5 equals it, so both throw, as does -1.
    EXPECT_THROW(CalendarList().Insert(7), std::out_of_range);
    EXPECT_THROW(CalendarList().Cal(5), std::out_of_range);
    EXPECT_THROW(CalendarList().Cal(-1), std::out_of_range);
    CalendarList().Delete(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "middle", "b", "last"}));
    TXMLCalType b = CalendarList().Cal(2);
    // Remove returns b's index from before its removal.
    EXPECT_EQ(CalendarList().Remove(b), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "middle", "last"}));
    // Three entries remain, so Delete(3) is past the end.
    EXPECT_THROW(CalendarList().Delete(3), std::out_of_range);
    CalendarList().Clear();
    EXPECT_EQ(CalendarList().Count(), 0);
    EXPECT_TRUE(CalendarList().Node().child("Other"));  // only calendars are removed
}

TEST_F(CoreCalList, LoadFailures) {
    Tools();
    EXPECT_THROW(orvelle::LoadCalendarList(), orvelle::EXmlFileError);
    // A failed first load leaves no document, so the list cannot be reached.
    EXPECT_THROW(CalendarList(), std::logic_error);
    // An unclosed <Cal> makes the file not well-formed.
    WriteFile(Data("callist.xml"), "<CalList><Cal></CalList>");
    EXPECT_THROW(orvelle::LoadCalendarList(), orvelle::EXmlFileError);
    WriteList("");
    orvelle::LoadCalendarList();
    EXPECT_EQ(CalendarList().Count(), 0);
}

TEST_F(CoreCalList, FirstRunAdaptsOnlyTheTwoDefaultEntries) {
    Install("Setting.xml");
    // Of the four entries, only the two with exactly the default names are expected to change; the
    // lower-case and trailing-blank variants are controls.
    WriteList("<Cal Name=\"Default\" LocalPath=\"x\"/><Cal Name=\"US Holidays\"/><Cal Name=\"default\" "
              "LocalPath=\"keep.ics\"/><Cal Name=\"Default \" LocalPath=\"keep2.ics\"/>");
    Tools();
    orvelle::LoadSettings();
    EXPECT_TRUE(orvelle::LoadOrPrepareCalendarList());

    orvelle::LoadCalendarList();  // what was saved, not only what is in memory
    EXPECT_EQ(CalendarList().Cal(0).LocalPath(), Docs("default.ics"));
    EXPECT_EQ(CalendarList().Cal(1).LocalPath(), Docs("US Holidays.ics"));
    EXPECT_EQ(CalendarList().Cal(2).LocalPath(), "keep.ics");
    EXPECT_EQ(CalendarList().Cal(3).LocalPath(), "keep2.ics");

    EXPECT_TRUE(Exists(Data("install.ini")));
    EXPECT_EQ(ReadFile(Data("install.ini")), "");
    orvelle::LoadSettings();
    // ReminderWav is read after a fresh LoadSettings, so this checks the saved settings file.
    EXPECT_EQ(orvelle::Settings().GeneralSetting().ReminderWav(), Share("media/notify.wav"));
    EXPECT_TRUE(Exists(orvelle::Settings().GeneralSetting().ReminderWav()));
    EXPECT_EQ(ReadFile(Docs("default.ics")), ReadFile(Share("default.ics")));
    EXPECT_EQ(ReadFile(Docs("US Holidays.ics")), ReadFile(Share("US Holidays.ics")));

    const auto& lines = orvelle::GUITools()->LogLines();
    EXPECT_NE(lines[1].find("   Calender setting file does not exist, begin to create a new one"), std::string::npos);
    EXPECT_NE(lines.back().find("   Finish to create calendar setting"), std::string::npos);

    // With the mark present the list is only loaded.
    CalendarList().Cal(0).SetLocalPath("/elsewhere.ics");
    orvelle::SaveCalendarList();
    // False here shows the first-run step did not run, and the path saved just before survives.
    EXPECT_FALSE(orvelle::LoadOrPrepareCalendarList());
    EXPECT_EQ(CalendarList().Cal(0).LocalPath(), "/elsewhere.ics");

    // Removing the mark runs the step again: the two paths are reset.
    std::filesystem::remove(Data("install.ini"));
    EXPECT_TRUE(orvelle::LoadOrPrepareCalendarList());
    EXPECT_EQ(CalendarList().Cal(0).LocalPath(), Docs("default.ics"));
}

TEST_F(CoreCalList, FirstRunNeverReplacesTheUsersCalendars) {
    Install("Setting.xml");
    Install("callist.xml");
    // A user file at the target path must survive, while the other calendar is still copied.
    WriteFile(Docs("default.ics"), "my own events");
    Tools();
    orvelle::LoadSettings();
    orvelle::PrepareFirstRun();
    EXPECT_EQ(ReadFile(Docs("default.ics")), "my own events");
    EXPECT_EQ(ReadFile(Docs("US Holidays.ics")), ReadFile(Share("US Holidays.ics")));
    ASSERT_EQ(CalendarList().Count(), 2);
    EXPECT_EQ(CalendarList().Cal(0).Name(), "Default");
    EXPECT_EQ(CalendarList().Cal(1).Name(), "US Holidays");
}

TEST_F(CoreCalList, FailedFirstRunIsTakenAgainNextTime) {
    Install("Setting.xml");  // but no callist.xml
    Tools();
    orvelle::LoadSettings();
    // Without callist.xml the step throws at LoadCalendarList, after the settings save and the
    // calendar copies but before install.ini is written.
    EXPECT_THROW(orvelle::LoadOrPrepareCalendarList(), orvelle::EXmlFileError);
    EXPECT_FALSE(Exists(Data("install.ini")));
    Install("callist.xml");
    // With the list installed, the same call takes the step again and completes it.
    EXPECT_TRUE(orvelle::LoadOrPrepareCalendarList());
    EXPECT_TRUE(Exists(Data("install.ini")));
}

TEST_F(CoreCalList, InstalledListColoursAndCategories) {
    Install("callist.xml");
    Install("color.ini");
    Install("category.ini");
    Tools();
    orvelle::LoadCalendarList();
    ASSERT_EQ(Names(), (std::vector<std::string>{"Default", "US Holidays"}));
    for (int i = 0; i < 2; ++i) {
        TXMLCalType c = CalendarList().Cal(i);
        EXPECT_TRUE(c.IsActive());
        EXPECT_FALSE(c.IsReadOnly());
        EXPECT_EQ(c.CalendarType(), "Local");
        EXPECT_NE(c.CalendarColor(), 16777215u);
    }
    orvelle::SaveCalendarList();
    // Saving the unchanged installed list reproduces it byte for byte, so XmlFileText's format
    // matches the installed file.
    EXPECT_EQ(ReadFile(Data("callist.xml")), ReadFile(Share("callist.xml")));

    auto colors = orvelle::LoadColorList();
    ASSERT_GE(colors.size(), 20u);
    std::set<std::uint32_t> distinct;
    for (const auto& c : colors) {
        // Each colour line is seven characters and must convert; the set then shows that no two
        // lines give the same value.
        ASSERT_EQ(c.size(), 7u) << c;
        distinct.insert(orvelle::ColorTextToValue(c));
    }
    EXPECT_EQ(distinct.size(), colors.size());
    auto categories = orvelle::LoadCategoryList();
    EXPECT_GE(categories.size(), 4u);
    // No CR survives the line splitting.
    for (const auto& c : categories) EXPECT_EQ(c.find('\r'), std::string::npos);
}

TEST_F(CoreCalList, TextListsAndColourTexts) {
    // A byte-order mark, CR LF and LF line ends and an empty line between entries.
    WriteFile(Data("category.ini"), "\xEF\xBB\xBFWork\r\n\r\nHome\nSport\n");
    Tools();
    EXPECT_EQ(orvelle::LoadCategoryList(), (std::vector<std::string>{"Work", "Home", "Sport"}));
    // color.ini was never written here, so its list is empty.
    EXPECT_TRUE(orvelle::LoadColorList().empty());
    EXPECT_EQ(orvelle::ColorTextToValue("$A32929"), 0xA32929u);
    EXPECT_EQ(orvelle::ColorTextToValue("$ff"), 0xFFu);
    // Empty and "$" alone are too short, "#" is the wrong mark, "GG" is not hexadecimal and nine
    // digits are too long.
    for (const char* bad : {"", "$", "#A32929", "$GG0000", "$123456789"})
        EXPECT_THROW(orvelle::ColorTextToValue(bad), EConvertError) << bad;
}
