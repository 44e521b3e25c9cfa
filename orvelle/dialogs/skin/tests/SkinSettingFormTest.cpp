/*
 * GoogleTest tests of the skin editor against a temporary data folder that holds copies of the
 * shipped skinconfig.xml and skins. The fixture fills every service with recorders: previews,
 * reloads, log lines and error boxes are counted or collected. The picture and colour the dialogs
 * would return are set by the test beforehand. Tests open the form, drive panel controls as a user
 * does, and then read skin.xml from disk or the last previewed document to check what was stored.
 * The last test checks picture names and placement apart from the form.
 */
#include "orvelle/dialogs/skin/SkinSettingForm.h"

#include "TestEnv.h"
#include "orvelle/core/GetSetting.h"
#include "orvelle/dialogs/skin/BGSetFrame1.h"
#include "orvelle/dialogs/skin/ColorBox.h"
#include "orvelle/dialogs/skin/FontSetFrame.h"
#include "orvelle/dialogs/skin/HeaderSetFrame.h"
#include "orvelle/dialogs/skin/SkinPictures.h"
#include "orvelle/dialogs/skin/SkinPreviewBox.h"
#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace orvelle;
using testenv::ReadFile;
using testenv::WriteFile;

namespace {

namespace fs = std::filesystem;

// Skin folders under skins/. The first one is the default for Open, SkinXml and Stored.
const char* const kShippedSkins[] = {"Trans(white_small)", "Paper(light)", "Graphite(dark)"};
// The month window's WindowSetting, used as the first step of the value paths below.
const std::string kMonth = "WindowSetting[windowName=CalendarForm]";

// A data folder with the shipped skin configuration and skins, and services that record.
class SkinSettingFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest makes a fresh fixture, and with it a fresh Dir, for each test, so writes by one
        // test never reach another.
        fs::copy_file(Source("skinconfig.xml"), Dir / "skinconfig.xml");
        fs::copy(Source("skins"), Dir / "skins", fs::copy_options::recursive);
        Services.DataFolder = Dir.Slash();
        Services.SkinName = kShippedSkins[0];
        Services.Preview = [this](const pugi::xml_document& skin) {
            // Previewed keeps its own copy of the last previewed document, which PreviewedValue
            // reads after the form has moved on.
            Previewed.reset(skin);
            ++Previews;
        };
        Services.Reload = [this] { ++Reloads; };
        Services.Log = [this](const std::string& line) { Logged.push_back(line); };
        Services.ShowError = [this](const std::string& caption, const std::string& text) {
            Errors.push_back(caption + "|" + text);
        };
        // Dialogs are replaced: each choice returns whatever ChosenPicture or ChosenColor holds
        // when the panel asks.
        Services.ChoosePicture = [this](const std::string&, QWidget*) { return ChosenPicture; };
        Services.ChooseColor = [this](const QColor&, QWidget*) { return ChosenColor; };
    }

    static std::string Source(const std::string& name) { return std::string(ORVELLE_DATA_SOURCE) + "/" + name; }
    std::string SkinFolder(const std::string& skin) const { return Dir.Slash() + "skins/" + skin + "/"; }
    std::string SkinXml(const std::string& skin = kShippedSkins[0]) const { return SkinFolder(skin) + "skin.xml"; }
    std::unique_ptr<TSkinSettingForm> Open(const std::string& skin = kShippedSkins[0]) {
        Services.SkinName = skin;
        auto form = std::make_unique<TSkinSettingForm>(Services);
        // EXPECT rather than ASSERT: a skin that cannot be edited fails the test but still returns
        // the form.
        EXPECT_EQ(form->LoadMessage(), "");
        return form;
    }
    // A value of the skin file as it is on disk now.
    std::optional<std::string> Stored(const std::vector<std::string>& path, const std::string& attribute,
                                      const std::string& skin = kShippedSkins[0]) const {
        // A fresh read from disk each time, so this sees only what a save wrote, never the form's
        // unsaved document.
        TGetSetting s;
        s.OpenDocument(SkinXml(skin), true);
        return s.ReadAt(path, attribute);
    }
    std::optional<std::string> PreviewedValue(const std::vector<std::string>& path, const std::string& attribute) const {
        TGetSetting s;
        // Loads a copy of the last previewed document so that it can be read with the same paths
        // as the file.
        s.Document().reset(Previewed);
        return s.ReadAt(path, attribute);
    }
    // Sets a value in the skin file, as a skin's author might have written it.
    void SetStored(const std::vector<std::string>& path, const std::string& attribute, const std::string& value) {
        TGetSetting s;
        s.OpenDocument(SkinXml(), true);
        // ASSERT inside a void helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(s.WriteAt(path, attribute, value));
        s.SaveDocument();
    }
    template <typename T> static T* Control(TSkinEditFrame* frame, const char* name) {
        // Searches every child of the panel by object name. A missing control is a test failure
        // that names it.
        T* c = frame->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Typing into a field as the user does.
    static void Type(QLineEdit* edit, const char* text) {
        // Selecting everything first makes the insert replace the whole field.
        edit->selectAll();
        edit->insert(QString::fromUtf8(text));
    }
    static void Choose(QComboBox* box, const char* entry) {
        const int i = box->findText(QLatin1String(entry));
        // An entry the box lacks fails here, before setCurrentIndex is reached.
        ASSERT_GE(i, 0) << entry;
        box->setCurrentIndex(i);
    }
    void BuildAllTabs(TSkinSettingForm& form) {
        // Tabs are otherwise built only when shown; this builds all four directly.
        for (int t = 0; t < 4; ++t) form.BuildTab(t);
    }

    testenv::TempDir Dir;
    TSkinEditorServices Services;
    pugi::xml_document Previewed;
    int Previews = 0;
    int Reloads = 0;
    std::vector<std::string> Logged;
    std::vector<std::string> Errors;
    std::string ChosenPicture;
    QColor ChosenColor;
};

TEST_F(SkinSettingFormTest, ShippedConfigurationReachesEveryValueOfEveryShippedSkin) {
    for (const char* skin : kShippedSkins) {
        SCOPED_TRACE(skin);
        auto form = Open(skin);
        BuildAllTabs(*form);
        EXPECT_EQ(Logged, std::vector<std::string>()) << "a control is missing or a value is not in the skin";
        // The tabs in window order, each offering its elements; every frame name once.
        ASSERT_EQ(form->pcWindows->count(), 4);
        std::set<std::string> names;
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(FromQString(form->pcWindows->tabText(t)), TSkinSettingForm::kTabCaptions[t]);
            const auto frames = form->Frames(t);
            EXPECT_GE(frames.size(), 4u);
            for (TSkinEditFrame* f : frames) {
                // insert reports false for a repeated name, so every FrameName must be unique
                // across all tabs.
                EXPECT_TRUE(names.insert(FromQString(f->objectName())).second) << FromQString(f->objectName());
                // Every mapped control of the panel was enabled and filled.
                int enabled = 0;
                // bool adds as 0 or 1, so enabled counts the panel's enabled fields.
                for (QWidget* w : f->Fields()) enabled += w->isEnabled();
                EXPECT_GT(enabled, 0) << FromQString(f->objectName());
            }
        }
        // Cleared so that each skin is judged only on its own log lines.
        Logged.clear();
    }
}

TEST_F(SkinSettingFormTest, OkWithoutAnEditLeavesTheSkinByteForByte) {
    // Values the controls cannot show as written: a size outside the list, a strike-out bit, a
    // colour with its own alpha, a colour in decimal, an unusual shadow text.
    SetStored({kMonth, "Day", "Font"}, "size", "5");
    SetStored({kMonth, "Day", "Font"}, "style", "13");
    SetStored({kMonth, "Day", "Font"}, "shadow", "False");
    SetStored({kMonth, "Year", "Font"}, "color", "4278190335");
    SetStored({"WindowSetting[windowName=TaskForm]", "Header", "Font"}, "size", "41");
    // The odd values above are written into the first skin only. Every skin must still come back
    // byte for byte.
    for (const char* skin : kShippedSkins) {
        SCOPED_TRACE(skin);
        const std::string before = ReadFile(SkinXml(skin));
        auto form = Open(skin);
        BuildAllTabs(*form);
        for (int t = 0; t < 4; ++t)
            for (TSkinEditFrame* f : form->Frames(t)) f->DrawPreview();
        form->btnOK->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(ReadFile(SkinXml(skin)), before);
        EXPECT_EQ(Errors, std::vector<std::string>());
    }
    EXPECT_EQ(Previews, 0);
}

TEST_F(SkinSettingFormTest, FontPanelLoadsChangesAndWrites) {
    SetStored({kMonth, "Day", "Font"}, "style", "13");  // bold, underline and strike-out
    auto form = Open();
    ASSERT_TRUE(form->SelectElement(0, "Days"));
    auto* day = dynamic_cast<TFontSetFrame*>(form->Frame("CalDay"));
    ASSERT_TRUE(day);
    EXPECT_EQ(FromQString(day->edtPosX->text()), "4");
    EXPECT_EQ(FromQString(day->edtPosY->text()), "66");
    EXPECT_EQ(FromQString(day->cbDayFontName->currentText()), "Tahoma");
    EXPECT_EQ(FromQString(day->cbbDayFontSize->currentText()), "11");
    EXPECT_EQ(FromQString(day->edtSpace->text()), "26");
    EXPECT_EQ(FromQString(day->cbbShadow->currentText()), "true");
    EXPECT_EQ(day->cbFontColor->Color(), QColor(255, 255, 255));
    EXPECT_TRUE(day->btnDayBold->isChecked());
    EXPECT_FALSE(day->btnDayItalic->isChecked());
    EXPECT_TRUE(day->btnDayUnderline->isChecked());
    // Only what the configuration maps is enabled: the week days have no position.
    auto* weekDay = dynamic_cast<TFontSetFrame*>(form->Frame("CalWeekDay"));
    ASSERT_TRUE(weekDay);
    EXPECT_FALSE(weekDay->edtPosX->isEnabled());
    EXPECT_TRUE(weekDay->cbbDayFontSize->isEnabled());

    // A change is shown on the desktop at once.
    Choose(day->cbFontColor, "Red");
    EXPECT_EQ(Previews, 1);
    EXPECT_EQ(PreviewedValue({kMonth, "Day", "Font"}, "color"), "$FFFF0000");
    day->btnDayItalic->click();
    Type(day->edtSpace, "31");
    day->cbbDayFontSize->setEditText(QStringLiteral("14"));
    Choose(day->cbbShadow, "false");
    ChosenColor = QColor(0x12, 0x34, 0x56);
    // The Custom entry asks ChooseColor, which returns the ChosenColor set just before.
    Choose(day->cbHolidayColor, "Custom...");
    EXPECT_EQ(day->cbHolidayColor->Color(), ChosenColor);
    // The preview draws the sample in the chosen colour over the preview background.
    const QImage shown = day->Preview()->Picture();
    bool red = false;
    for (int y = 0; y < shown.height() && !red; ++y)
        for (int x = 0; x < shown.width() && !red; ++x) red = QColor(shown.pixel(x, y)) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    // Two pixels in from the bottom-right corner is clear of the sample and of the one-pixel
    // frame, so it shows the preview background.
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 2, shown.height() - 2)), TSkinEditFrame::DefaultPreviewColor());

    form->btnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // One save after edits means exactly one reload.
    EXPECT_EQ(Reloads, 1);
    const struct {
        const char* item;
        const char* parent;
        const char* attribute;
        const char* value;
    } expected[] = {
        {"Day", "Font", "color", "$FFFF0000"},  // an opaque ARGB value
        {"Day", "Font", "style", "15"},         // the strike-out bit the buttons do not show is kept
        {"Day", "Font", "size", "14"},
        {"Day", "Font", "shadow", "false"},
        {"Day", "Dayspace", "", "31"},
        {"Day", "HolidayColor", "", "$FF123456"},
        {"Day", "Offset", "X", "4"},
        {"Year", "Font", "color", "$E6FFFFFF"},  // untouched: its alpha stays
    };
    // Clicking italic adds 2 to the stored style: 13 becomes 15, and the strike-out bit the
    // buttons cannot show survives.
    for (const auto& e : expected)
        EXPECT_EQ(Stored({kMonth, e.item, e.parent}, e.attribute), e.value) << e.item << "/" << e.parent << "@" << e.attribute;
    // Only this window's items changed.
    EXPECT_EQ(Stored({"WindowSetting[windowName=TaskForm]", "Day", "Font"}, "color"), "$FFFFFFFF");
    EXPECT_EQ(form->SkinFile(), SkinXml());
}

TEST_F(SkinSettingFormTest, BackgroundPanelsLoadChangeAndWrite) {
    auto form = Open();
    auto* bg = dynamic_cast<TBGSetFrame*>(form->Frame("CalBackground"));
    ASSERT_TRUE(bg);
    EXPECT_EQ(FromQString(bg->edtBmpName->text()), "calbk.png");
    EXPECT_EQ(FromQString(bg->edtMarginTop->text()), "12");
    EXPECT_EQ(FromQString(bg->edtWidth->text()), "220");
    // The month window reads no list position or text width.
    EXPECT_FALSE(bg->edtPosX->isEnabled());
    EXPECT_FALSE(bg->edtTextWidth->isEnabled());
    // The background picture (smaller than the box) shows in its middle.
    const QImage preview = bg->Preview()->Picture();
    // The centre pixel is the picture and x = 5 is background, because a picture smaller than the
    // box is drawn centred at its own size.
    EXPECT_NE(QColor(preview.pixel(preview.width() / 2, preview.height() / 2)), TSkinEditFrame::DefaultPreviewColor());
    EXPECT_EQ(QColor(preview.pixel(5, preview.height() / 2)), TSkinEditFrame::DefaultPreviewColor());
    Type(bg->edtMarginLeft, "14");
    Type(bg->edtWidth, "250");

    // The position-only panel of a button: its picture is not offered, its position is.
    auto* next = dynamic_cast<TBGSetFrame1*>(form->Frame("CalNextButton"));
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->edtBmpName->isHidden());
    EXPECT_TRUE(next->edtMarginTop->isHidden());
    EXPECT_FALSE(next->edtPosX->isHidden());
    EXPECT_EQ(FromQString(next->edtPosX->text()), "192");
    Type(next->edtPosX, "208");

    // TaskBackground is on tab 1, which must be built before Frame can find it.
    form->BuildTab(1);
    auto* task = dynamic_cast<TBGSetFrame*>(form->Frame("TaskBackground"));
    ASSERT_TRUE(task);
    EXPECT_EQ(FromQString(task->edtPosY->text()), "28");
    Type(task->edtTextWidth, "200");

    // One save writes values from panels on two tabs.
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Stored({kMonth, "Background", "Margin"}, "left"), "14");
    EXPECT_EQ(Stored({kMonth, "Background", "Width"}, ""), "250");
    EXPECT_EQ(Stored({kMonth, "NextButton", "Offset"}, "X"), "208");
    // The button panel hides its picture field, so Img keeps the name it had.
    EXPECT_EQ(Stored({kMonth, "NextButton", "Img"}, ""), "next.png");
    EXPECT_EQ(Stored({"WindowSetting[windowName=TaskForm]", "Background", "TextMaxWidth"}, ""), "200");
}

TEST_F(SkinSettingFormTest, ChosenPictureIsCopiedAfterValidationUnderAFreeName) {
    // Another picture called like the skin's own background.
    testenv::TempDir elsewhere;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The picture is given the same file name as the skin's own background, but different bytes,
    // so copying it must take a free name.
    ASSERT_TRUE(picture.save(ToQString(elsewhere / "calbk.png")));
    const std::string own = ReadFile(SkinFolder(kShippedSkins[0]) + "calbk.png");

    auto form = Open();
    auto* bg = dynamic_cast<TBGSetFrame*>(form->Frame("CalBackground"));
    ASSERT_TRUE(bg);
    ChosenPicture = elsewhere / "calbk.png";  // a path with '/'
    // The browse button asks ChoosePicture, which returns ChosenPicture.
    static_cast<QAbstractButton*>(bg->findChild<QWidget*>(QStringLiteral("edtBmpNameBrowse")))->click();
    EXPECT_EQ(FromQString(bg->edtBmpName->text()), ChosenPicture);
    // The desktop shows the picture from where it is until the skin is saved.
    EXPECT_EQ(PreviewedValue({kMonth, "Background", "Bitmap"}, ""), ChosenPicture);
    // The middle column of the preview at y = 45 must show the green picture from its own
    // location.
    EXPECT_EQ(QColor(bg->Preview()->Picture().pixel(bg->Preview()->Picture().width() / 2, 45)), QColor(Qt::green));

    // An invalid field elsewhere: nothing is copied, nothing written, the dialog stays.
    const std::string before = ReadFile(SkinXml());
    auto* year = dynamic_cast<TFontSetFrame*>(form->Frame("CalYear"));
    // A space between digits is not a number, so the Year panel fails validation.
    Type(year->edtPosY, "1 4");
    form->btnOK->click();
    EXPECT_NE(form->result(), QDialog::Accepted);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Error|Invalid data found, please check and input again.\nSource: Year\nCause: Top should be a number");
    // The failed save copied nothing: no calbk-2.png exists yet.
    EXPECT_FALSE(fs::exists(SkinFolder(kShippedSkins[0]) + "calbk-2.png"));
    EXPECT_EQ(ReadFile(SkinXml()), before);
    EXPECT_EQ(FromQString(year->edtPosY->text()), "1 4");  // nothing typed is lost
    EXPECT_EQ(FromQString(bg->edtBmpName->text()), ChosenPicture);

    Type(year->edtPosY, "$0E");  // hexadecimal is a number too
    form->btnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // calbk.png already exists in the skin folder with other bytes, so the copy takes calbk-2.png,
    // and both the field and the file store that bare name.
    EXPECT_EQ(FromQString(bg->edtBmpName->text()), "calbk-2.png");
    EXPECT_EQ(Stored({kMonth, "Background", "Bitmap"}, ""), "calbk-2.png");
    EXPECT_EQ(Stored({kMonth, "Year", "Offset"}, "Y"), "$0E");
    // The skin's own picture is untouched.
    EXPECT_EQ(ReadFile(SkinFolder(kShippedSkins[0]) + "calbk.png"), own);
    EXPECT_EQ(ReadFile(SkinFolder(kShippedSkins[0]) + "calbk-2.png"), ReadFile(elsewhere / "calbk.png"));
}

TEST_F(SkinSettingFormTest, ValidationMessagesInThePanelsOrder) {
    const struct {
        const char* frame;
        const char* field;
        const char* cause;
    } cases[] = {
        {"CalDay", "edtPosX", "Left should be a number"},
        {"CalDay", "edtSpace", "Space should be a number"},
        {"CalBackground", "edtWidth", "Width should be a number"},
        {"CalBackground", "edtMarginBottom", "Bottom margin should be a number"},
        {"CalNextButton", "edtPosY", "Top should be a number"},
        {"CalHeader", "edtPosX", "Left should be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + "." + c.field);
        // Each case opens a fresh form, so the one bad field is the only fault and the message
        // names its cause.
        Errors.clear();
        auto form = Open();
        TSkinEditFrame* frame = form->Frame(c.frame);
        ASSERT_TRUE(frame);
        Type(Control<QLineEdit>(frame, c.field), "x");
        EXPECT_FALSE(form->Save());
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find("Cause: " + std::string(c.cause)), std::string::npos) << Errors[0];
    }
    // The font size box takes any text; a word there is refused.
    auto form = Open();
    auto* day = dynamic_cast<TFontSetFrame*>(form->Frame("CalDay"));
    Errors.clear();
    // The size box is editable, so a word reaches validation instead of being blocked by the
    // control.
    day->cbbDayFontSize->setEditText(QStringLiteral("big"));
    EXPECT_FALSE(form->Save());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("Cause: Font size should be a number"), std::string::npos);
}

TEST_F(SkinSettingFormTest, HeaderPanelSwitchesBetweenPictureAndText) {
    const std::string task = "WindowSetting[windowName=TaskForm]";
    // A stored Bitmap makes the header open in picture mode.
    SetStored({task, "Header", "Bitmap"}, "", "next.png");
    auto form = Open();
    form->BuildTab(1);
    auto* header = dynamic_cast<THeaderSetFrame*>(form->Frame("TaskHeader"));
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->PictureMode());
    EXPECT_EQ(FromQString(header->cbbType->currentText()), THeaderSetFrame::kPictureHeader);
    EXPECT_FALSE(header->edtBmpname->parentWidget()->isHidden());
    EXPECT_TRUE(header->edtText->isHidden());
    EXPECT_EQ(FromQString(header->edtText->text()), "To-do");
    EXPECT_EQ(FromQString(header->cbbFontSize->currentText()), "12");
    EXPECT_TRUE(header->btnBold->isChecked());

    // Text instead: the skin stores no picture, the text settings show.
    header->cbbType->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it as a user pick would.
    emit header->cbbType->activated(1);
    EXPECT_FALSE(header->PictureMode());
    EXPECT_FALSE(header->edtText->isHidden());
    EXPECT_EQ(PreviewedValue({task, "Header", "Bitmap"}, ""), "");
    Type(header->edtText, "Jobs");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Stored({task, "Header", "Bitmap"}, ""), "");
    EXPECT_EQ(Stored({task, "Header", "Text"}, ""), "Jobs");
    // Switching the header to text leaves the font style as stored.
    EXPECT_EQ(Stored({task, "Header", "Font"}, "style"), "1");  // untouched

    // And back: the picture returns.
    header->cbbType->setCurrentIndex(0);
    emit header->cbbType->activated(0);
    // The picture name comes back from the panel, although the last save stored an empty Bitmap.
    EXPECT_EQ(FromQString(header->edtBmpname->text()), "next.png");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Stored({task, "Header", "Bitmap"}, ""), "next.png");
}

TEST_F(SkinSettingFormTest, CancelPutsTheWindowsBackAndWritesNothing) {
    const std::string before = ReadFile(SkinXml());
    {
        auto form = Open();
        form->reject();
        EXPECT_EQ(Reloads, 0);  // nothing was shown, nothing to take back
    }
    auto form = Open();
    auto* day = dynamic_cast<TFontSetFrame*>(form->Frame("CalDay"));
    // One previewed change makes the next reject reload exactly once, while the file stays
    // unchanged.
    Choose(day->cbFontColor, "Blue");
    EXPECT_EQ(Previews, 1);
    form->reject();
    EXPECT_EQ(Reloads, 1);
    EXPECT_EQ(ReadFile(SkinXml()), before);
}

TEST_F(SkinSettingFormTest, OpensOnTheAskingWindowsTabWithTheFocusInItsList) {
    Services.WindowName = "AppointmentForm";
    auto form = Open();
    // AppointmentForm is the window of tab 2 in the shipped configuration, so that tab opens and
    // is built first.
    EXPECT_EQ(form->pcWindows->currentIndex(), 2);
    EXPECT_FALSE(form->Frames(2).empty());
    EXPECT_TRUE(form->Frames(0).empty());  // tabs are built when first shown
    // Focus is given only once the dialog is shown and its events are processed.
    form->show();
    QApplication::processEvents();
    QWidget* list = form->pcWindows->widget(2)->findChild<QListWidget*>(QStringLiteral("lstElement"));
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Switching the tab builds it through the currentChanged handler.
    form->pcWindows->setCurrentIndex(3);
    EXPECT_FALSE(form->Frames(3).empty());
    form->close();
}

TEST_F(SkinSettingFormTest, WhatCannotBeEditedIsSaidOrLeftOut) {
    {
        Services.SkinName = "Nowhere";
        // A skin with no folder under skins/ fills LoadMessage and disables OK.
        TSkinSettingForm form(Services);
        EXPECT_NE(form.LoadMessage().find("Nowhere"), std::string::npos);
        EXPECT_FALSE(form.btnOK->isEnabled());
    }
    // A panel kind nobody knows is skipped; a control the panel lacks and a value the skin lacks are logged.
    WriteFile(Dir / "skinconfig.xml",
              "<SkinSetConfig><Item name=\"CalendarForm\">"
              "<BasicItem name=\"Day\" DispName=\"Odd\" Frame=\"ClockFrame\" FrameName=\"A\"/>"
              "<BasicItem name=\"Day\" DispName=\"Days\" Frame=\"FontSetFrame\" FrameName=\"B\">"
              "<component componentName=\"edtNothing\" parent=\"Offset\">X</component>"
              "<component componentName=\"edtPosX\" parent=\"Shadow\">X</component>"
              "<component componentName=\"edtPosY\" parent=\"Offset\">Y</component>"
              "</BasicItem></Item></SkinSetConfig>");
    auto form = Open();
    const auto* list = form->pcWindows->widget(0)->findChild<QListWidget*>(QStringLiteral("lstElement"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(FromQString(list->item(0)->text()), "Days");
    // BuildTab's own line for the unknown kind comes first, then the two lines logged while panel
    // B loads.
    EXPECT_EQ(Logged, (std::vector<std::string>{"Skin editor: \"ClockFrame\" is no panel kind; Odd is left out",
                                                 "MISS:edtNothing", "ERR:subsection Day, item Shadow, attr X"}));
    auto* frame = dynamic_cast<TFontSetFrame*>(form->Frame("B"));
    // The one valid mapping still loads: the Offset Y of Day is 66.
    EXPECT_EQ(FromQString(frame->edtPosY->text()), "66");
    // This configuration lists one window, so tab 1 stays empty even when shown.
    form->pcWindows->setCurrentIndex(1);  // a tab the configuration has no window for
    EXPECT_TRUE(form->Frames(1).empty());
}

TEST(SkinPictures, NamesPathsAndPlacement) {
    EXPECT_NE(std::string(kPictureFilter).find("*.jpg"), std::string::npos);
    const struct {
        const char* name;
        bool path;
        const char* file;
    } names[] = {
        {"calbk.png", false, "/skin/calbk.png"},
        {"/home/me/p.png", true, "/home/me/p.png"},
        {"C:\\pictures\\p.png", true, "C:/pictures/p.png"},
        {"sub/p.png", true, "sub/p.png"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(IsPicturePath(n.name), n.path) << n.name;
        // Only bare names are joined to the folder. Paths are kept as given, with backslashes
        // turned into slashes.
        EXPECT_EQ(PictureFile(n.name, "/skin/"), n.file) << n.name;
    }
    // Worked placements: 100x100 in 200x50 scales to 100*50/100 = 50 wide, left (200-50)/2 = 75.
    // 400x100 scales to 200 wide, equal to the box, so it goes at left 0.
    const struct {
        QSize picture, box;
        QRect placed;
    } places[] = {
        {{20, 10}, {100, 50}, {40, 20, 20, 10}},    // smaller both ways: own size, centred
        {{100, 100}, {200, 50}, {75, 0, 50, 50}},   // taller: scaled to the height, centred
        {{400, 100}, {200, 50}, {0, 0, 200, 50}},   // as wide as the box once scaled: at the left
        {{300, 10}, {200, 50}, {0, 0, 1500, 50}},   // wider only: scaled to the height all the same
    };
    for (const auto& p : places) EXPECT_EQ(PicturePlacement(p.picture, p.box), p.placed);
}

}  // namespace
