/*
 * Drives the desktop month window under test. SetUp provisions a home with a private skin, two
 * local calendars listed in callist.xml, and loaded settings. Each test then calls Open, which
 * builds a TDesktopApp whose clock reads the fixture's Today and a TCalendarForm registered as
 * that app's month window. The tests check drawn pixels, menus, mouse handling, window stacking
 * and applied settings through the form's public members. Today is read through a lambda on every
 * call, so a test can move it after Open and the next day check sees the new value. TearDown
 * unregisters the form from the app, then destroys the form and then the app.
 */
#include "orvelle/desk/CalendarForm.h"
#include "orvelle/desk/DesktopApp.h"

#include "CoreTestSupport.h"
#include "orvelle/core/Provision.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/callist.h"
#include "orvelle/qt/QtText.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace orvelle;
using quillet::DateValue;
using quillet::FieldsToValue;

namespace {

// A skin of our own, so the pixels and positions checked here do not move with the shipped look.
const char* kSkin = R"(<?xml version="1.0" encoding="utf-8"?>
<Skin>
  <WindowSetting windowName="CalendarForm">
    <Background><Bitmap /><Width>240</Width><Margin top="4" left="4" bottom="4" right="4" /><Offset X="0" Y="0" /><TextMaxWidth>200</TextMaxWidth></Background>
    <Year><Font size="9" color="$FFFFFFFF" fontName="DejaVu Sans" style="0" /><Offset X="10" Y="4" /></Year>
    <Month><Font size="14" color="$FFFFFFFF" fontName="DejaVu Sans" style="1" /><Offset X="10" Y="18" /></Month>
    <WeekNumber><Font size="8" color="$FFCCCCCC" fontName="DejaVu Sans" style="0" /><Visible>false</Visible><Offset X="2" Y="60" /></WeekNumber>
    <WeekDay><Font size="9" color="$FFFFFFFF" fontName="DejaVu Sans" style="1" /></WeekDay>
    <Day><Font size="12" color="$FFFFFFFF" fontName="DejaVu Sans" style="1" shadow="false" /><Dayspace>30</Dayspace><HolidayColor>$FFFFCC00</HolidayColor><Offset X="10" Y="60" /></Day>
    <NextButton><Offset X="200" Y="20" /><Img /></NextButton>
    <PreButton><Offset X="180" Y="20" /><Img /></PreButton>
  </WindowSetting>
</Skin>
)";

class CalendarFormTest : public coretest::CoreUser {
protected:
    // The files are written before LoadSettings so that the settings and the calendar list are
    // read from them. The style and week start are set on the loaded settings, so Open lays the
    // grid out with the Test skin and Sunday in the first column.
    void SetUp() override {
        CoreUser::SetUp();
        Tools();
        ProvisionInstallation(Home.Dir / "share/", Home.Dir / "data/");
        // The folder name matches the style name "Test" chosen after loading, which is how the
        // form finds kSkin.
        std::filesystem::create_directories(Data("skins/Test"));
        platform::WriteFileAtomic(Data("skins/Test/skin.xml"), kSkin);
        platform::WriteFileAtomic(Data("install.ini"), "");
        // Both calendars start with no events; a test that needs events rewrites mine.ics before
        // calling Open.
        platform::WriteFileAtomic(Data("mine.ics"), Calendar(""));
        platform::WriteFileAtomic(Data("other.ics"), Calendar(""));
        // Two calendars in this order: "Mine" active and the second inactive. The ampersand is
        // escaped for XML, and the menu test expects it back doubled in the action's caption.
        platform::WriteFileAtomic(
            Data("callist.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CalList>\n"
            "  <Cal Name=\"Mine\" LocalPath=\"" + Data("mine.ics") + "\" IsActive=\"True\" CalendarType=\"Local\" />\n"
            "  <Cal Name=\"Work &amp; home\" LocalPath=\"" + Data("other.ics") + "\" IsActive=\"False\" CalendarType=\"Local\" />\n"
            "</CalList>\n");
        LoadSettings();
        Settings().AppearenceSetting().SetStyleName("Test");
        Settings().GeneralSetting().SetIsStartFromSunday(true);
        // Skin loader notices are collected in Messages, where the missing-skin test counts them;
        // errors meant for the user go to Errors instead.
        Context.SkinLoader.OnMessage = [this](const std::string& m) { Messages.push_back(m); };
        Context.Messages = &Errors;
        Context.ImageFolder = Data("img/");
    }
    void TearDown() override {
        // The app is detached from the form before the form is destroyed, so the app holds no
        // pointer to a destroyed window.
        if (App) App->SetMonthWindow(nullptr);
        Form.reset();
        App.reset();
        CoreUser::TearDown();
    }

    // Wraps event text in a minimal VCALENDAR with CRLF line ends; given an empty string it yields
    // a calendar with no events.
    static std::string Calendar(const std::string& events) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
    }
    // Builds one all-day event whose DTEND is the following day, which iCalendar treats as
    // exclusive: ("a", "20260310", "20260311") covers only 10 March, and its summary "Visit a" is
    // what DayHint later shows.
    static std::string AllDay(const std::string& uid, const std::string& day, const std::string& next) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + day +
               "\r\nDTEND;VALUE=DATE:" + next + "\r\nSUMMARY:Visit " + uid + "\r\nEND:VEVENT\r\n";
    }

    TCalendarForm& Open() {
        // The clock lambda captures the fixture, not a copy of Today, so reassigning Today later
        // moves the app's notion of now.
        App = std::make_unique<TDesktopApp>(Context, nullptr, [this] { return Today; });
        Form = std::make_unique<TCalendarForm>(Context, App->Manager());
        App->SetMonthWindow(Form.get());
        return *Form;
    }

    // Pixels close to the colour with most of their alpha: the ink of a text drawn in it.
    int Ink(const TRectLTRB& r, QRgb color) {
        // A pixel counts when its alpha, after unpremultiplying, exceeds 200 and each colour
        // channel is within 29 of color. Antialiased edges therefore mostly fall out, and the
        // count measures solid glyph strokes inside r.
        const QImage& img = Form->Tool->Canvas();
        int count = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                // The canvas may hold premultiplied pixels; unpremultiplying first makes the
                // channel comparison see the drawn colour rather than one scaled down by alpha.
                const QRgb p = qUnpremultiply(img.pixel(x, y));
                if (qAlpha(p) > 200 && std::abs(qRed(p) - qRed(color)) < 30 && std::abs(qGreen(p) - qGreen(color)) < 30 &&
                    std::abs(qBlue(p) - qBlue(color)) < 30)
                    ++count;
            }
        return count;
    }
    // Fails the test when the day is not in the shown grid, but still returns the rect for row 0,
    // column 0 so the caller can go on.
    TRectLTRB CellOf(int day) {
        int row = 0, column = 0;
        EXPECT_TRUE(Form->MonthGrid().FindDay(day, row, column));
        return Form->Layout().CellRect(row, column);
    }

    // Thursday 12 March 2026 at 09:30; the tests expect "today" as selected date to be this day at
    // midnight.
    DateValue Today = FieldsToValue({2026, 3, 12, 9, 30, 0});
    // Records error texts instead of showing a dialog, so a test can assert that none appeared.
    struct TRecordingBox : IMessageBox {
        std::vector<std::string> Shown;
        void ShowError(const std::string& text) override { Shown.push_back(text); }
    } Errors;
    TDeskContext Context;
    std::vector<std::string> Messages;
    std::unique_ptr<TDesktopApp> App;
    std::unique_ptr<TCalendarForm> Form;
};

}  // namespace

TEST_F(CalendarFormTest, DaysWithEventsAreDrawnInTheHolidayColourUntilTheirLastEventGoes) {
    // One all-day event on the 10th. The 10th should be drawn in the skin's HolidayColor, while
    // the 11th has no holiday ink but does have the Day font's white.
    platform::WriteFileAtomic(Data("mine.ics"), Calendar(AllDay("a", "20260310", "20260311")));
    TCalendarForm& form = Open();
    EXPECT_EQ(Errors.Shown, std::vector<std::string>{});
    ASSERT_EQ(form.MonthGrid().Month(), 3);
    EXPECT_GT(Ink(CellOf(10), 0xFFFFCC00), 5);
    EXPECT_EQ(Ink(CellOf(11), 0xFFFFCC00), 0);
    EXPECT_GT(Ink(CellOf(11), 0xFFFFFFFF), 5);
    // The hint line is the "All day" label, a dash and the summary, ending in CRLF. The height
    // check below is Day offset Y 60, plus five rows of 18, plus the day font size 12, which gives
    // 128.
    EXPECT_EQ(form.DayHint(10), "All day - Visit a\r\n");
    // The window is as high as the grid needs: March 2026 takes five rows.
    EXPECT_EQ(form.height(), 60 + 18 * 5 + 12);

    // Calendar(0) is "Mine", the first in callist.xml, and EventAt(0) is its only event.
    // RefreshWindow is called before the checks so the canvas is redrawn from the changed
    // calendar.
    auto cal = form.Manager().Calendar(0);
    form.Manager().DeleteEvent(cal, form.Manager().EventAt(0));
    form.RefreshWindow();
    EXPECT_EQ(Ink(CellOf(10), 0xFFFFCC00), 0);
    EXPECT_TRUE(form.DayHint(10).empty());
}

// The shown month moves by as many months as the day did: one at a normal midnight, more after a
// long suspend, and from a month shown ahead as well.
TEST_F(CalendarFormTest, TheDayChangeMovesTheShownMonthByTheMonthsThatPassed) {
    // One minute before midnight on 31 March. Paging three months ahead leaves June on show.
    Today = FieldsToValue({2026, 3, 31, 23, 59, 0});
    TCalendarForm& form = Open();
    for (int i = 0; i < 3; ++i) form.MonthGrid().NextMonth();
    std::vector<DateValue> selected;
    form.OnDateSelected = [&](DateValue d) { selected.push_back(d); };

    // One second into 1 April: one month has passed, so the shown month goes from June (6) to July
    // (7), and SelectedDate becomes midnight of the new day.
    Today = FieldsToValue({2026, 4, 1, 0, 0, 1});
    App->ChimeTick();  // the second's tick of the program's clock checks the day
    EXPECT_EQ(form.MonthGrid().Month(), 7);
    EXPECT_EQ(form.SelectedDate, FieldsToValue({2026, 4, 1, 0, 0, 0}));

    Today = FieldsToValue({2026, 4, 1, 12, 0, 0});
    form.CheckDayChange();  // the same day: nothing moves
    EXPECT_EQ(form.MonthGrid().Month(), 7);

    // From 1 April to 2 June is two months, so July moves to September. OnDateSelected fired once
    // for each of the two day changes and not for the same-day check.
    Today = FieldsToValue({2026, 6, 2, 8, 0, 0});  // after two months asleep
    form.CheckDayChange();
    EXPECT_EQ(form.MonthGrid().Month(), 9);
    EXPECT_EQ(selected.size(), 2u);
}

TEST_F(CalendarFormTest, TheMenuBuiltTwiceHasEachEntryOnceAndOneEntryPerCalendar) {
    // aboutToShow is invoked twice to rebuild the menu twice; each fixed entry must still appear
    // once and the calendar submenu must not gain duplicates.
    TCalendarForm& form = Open();
    QMenu* menu = form.PopupMenu();
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QMetaObject::invokeMethod(menu, "aboutToShow");
    int add = 0, manage = 0;
    QMenu* calendars = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == "Add calendar...") ++add;
        if (a->text() == "Manage calendars...") ++manage;
        if (a->text() == "Calendars") calendars = a->menu();
    }
    EXPECT_EQ(add, 1);
    EXPECT_EQ(manage, 1);
    ASSERT_TRUE(calendars);
    // One checkable action per calendar in callist order, checked from IsActive. Qt reads a single
    // ampersand as a mnemonic marker, so the caption doubles it to show it literally.
    ASSERT_EQ(calendars->actions().size(), 2);
    EXPECT_TRUE(calendars->actions()[0]->isChecked());
    EXPECT_FALSE(calendars->actions()[1]->isChecked());
    EXPECT_EQ(FromQString(calendars->actions()[1]->text()), "Work && home");
    // The order of the main entries, as the user reads them.
    QStringList captions;
    // Separators are skipped so that only the captions and their order are compared; "&Help" and
    // "&About..." keep their mnemonic markers.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Goto today", "Goto", "New event...", "Calendar browser...", "Sync with Google Calendar", "Lock all",
                                     "Refresh", "Manage calendars...", "Add calendar...", "Calendars", "Setting...",
                                     "Edit skin...", "Windows", "Arrange windows", "&Help", "&About...", "Exit"}));
}

TEST_F(CalendarFormTest, LockAllStoresTheInverseOfMovableAndTheEntrySaysTheNextAction) {
    TCalendarForm& form = Open();
    QAction* lock = nullptr;
    for (QAction* a : form.PopupMenu()->actions())
        if (a->text() == "Lock all") lock = a;
    ASSERT_TRUE(lock);
    // The first trigger locks: Movable is stored as its inverse, false, the form reports IsLocked,
    // the caption names the next action, and Setting.xml on disk already holds the new value.
    lock->trigger();
    EXPECT_FALSE(Settings().AppearenceSetting().Movable());
    EXPECT_TRUE(form.IsLocked);
    EXPECT_EQ(lock->text(), "Unlock all");
    EXPECT_NE(platform::ReadWholeFile(Data("Setting.xml")).find("<Movable>False</Movable>"), std::string::npos);
    // A second trigger undoes the first: Movable is true again and the caption returns to "Lock
    // all".
    lock->trigger();
    EXPECT_TRUE(Settings().AppearenceSetting().Movable());
    EXPECT_EQ(lock->text(), "Lock all");
}

TEST_F(CalendarFormTest, AMissingSkinIsReportedOnceAndTheFallbackUsed) {
    // No skins folder named "Gone" exists, so loading falls back.
    Settings().AppearenceSetting().SetStyleName("Gone");
    TCalendarForm& form = Open();
    // Two refreshes after Open still produce a single loader message. The fallback skin is named
    // and assigned, and the window got a real height from it.
    form.RefreshWindow();
    form.RefreshWindow();
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(form.SkinName, "Trans(white_small)");
    EXPECT_TRUE(form.WindowSkin.Assigned());
    EXPECT_GT(form.height(), 100);
}

TEST_F(CalendarFormTest, ClickingTheNextMonthButtonShowsTheNextMonth) {
    // The file is first created empty and then overwritten below with a 12 x 12 white image;
    // prev.png gets the same image.
    platform::WriteFileAtomic(Data("skins/Test/next.png"), "");
    {
        QImage arrow(12, 12, QImage::Format_ARGB32);
        arrow.fill(0xFFFFFFFF);
        arrow.save(ToQString(Data("skins/Test/next.png")));
        arrow.save(ToQString(Data("skins/Test/prev.png")));
    }
    std::string skin = kSkin;
    // 44 and 43 are the lengths of the searched texts, so the whole empty Img element of each
    // button is replaced by one naming the file.
    skin.replace(skin.find("<NextButton><Offset X=\"200\" Y=\"20\" /><Img />"), 44,
                 "<NextButton><Offset X=\"200\" Y=\"20\" /><Img>next.png</Img>");
    skin.replace(skin.find("<PreButton><Offset X=\"180\" Y=\"20\" /><Img />"), 43,
                 "<PreButton><Offset X=\"180\" Y=\"20\" /><Img>prev.png</Img>");
    platform::WriteFileAtomic(Data("skins/Test/skin.xml"), skin);
    TCalendarForm& form = Open();
    // Each button's rect is its skin Offset with the size of its 12 x 12 image.
    ASSERT_EQ(form.NextRect(), QRect(200, 20, 12, 12));
    ASSERT_EQ(form.PrevRect(), QRect(180, 20, 12, 12));
    auto press = [&](QPoint p) {
        QMouseEvent down(QEvent::MouseButtonPress, p, form.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, form.mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &up);
    };
    // (205, 25) lies inside the next button, so March goes to April; two presses at (185, 25) on
    // the previous button then go back to February.
    press({205, 25});
    EXPECT_EQ(form.MonthGrid().Month(), 4);
    press({185, 25});
    press({185, 25});
    EXPECT_EQ(form.MonthGrid().Month(), 2);
    // A click on a day selects it; elsewhere selects today.
    press(form.Layout().CellRect(2, 3).ToQRect().center());
    EXPECT_EQ(form.SelectedDate, form.MonthGrid().CellDate(2, 3));
    press({2, 2});
    EXPECT_EQ(form.SelectedDate, FieldsToValue({2026, 3, 12, 0, 0, 0}));
}

TEST_F(CalendarFormTest, ShiftClickAndTheMenuEntryOpenTheCalendarBrowser) {
    int opened = 0;
    Context.OpenBrowser = [&] { ++opened; };
    TCalendarForm& form = Open();
    const QPoint p = form.Layout().CellRect(2, 3).ToQRect().center();
    // The Shift press opens the browser and the plain press does not. The call is queued, so
    // nothing has opened until the event loop runs.
    QMouseEvent down(QEvent::MouseButtonPress, p, form.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&form, &down);
    QMouseEvent plain(QEvent::MouseButtonPress, p, form.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &plain);
    // Opened once the press has been handled, and only by the Shift + click.
    EXPECT_EQ(opened, 0);
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    // The menu entry goes through the same queued path, so the count moves only after
    // processEvents.
    for (QAction* a : form.PopupMenu()->actions())
        if (a->text() == "Calendar browser...") a->trigger();
    QApplication::processEvents();
    EXPECT_EQ(opened, 2);
}

// The window's (and the tray's) icon carries today's day number in black.
TEST_F(CalendarFormTest, TheIconShowsTodaysNumber) {
    TCalendarForm& form = Open();
    // The icon is drawn at 16 x 16 and converted to plain ARGB32 so that pixel channels can be
    // read directly.
    const QImage icon = form.windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    int dark = 0;
    for (int y = 2; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = icon.pixel(x, y);
            // A pixel counts as ink of the number when it is nearly opaque and each channel is
            // below 80; more than 8 such pixels are taken to show a drawn digit.
            if (qAlpha(p) > 200 && qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80) ++dark;
        }
    EXPECT_GT(dark, 8);
}

// A window placed one pixel under the one above it follows when that one grows or shrinks; one the
// user put elsewhere stays where it is.
TEST_F(CalendarFormTest, WindowsPlacedUnderEachOtherStayUnderEachOther) {
    TCalendarForm& form = Open();
    TCustomDeskForm list("AppointmentForm", Context), tasks("TaskForm", Context);
    form.SetCompanions(&list, &tasks, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{&form, &list, &tasks}) w->show();
    form.move(500, 0);
    list.setFixedSize(200, 100);
    // The list is placed one pixel under the form, and tasks one pixel under the 100-high list,
    // which is the layout that makes them follow.
    list.move(500, form.height() + 1);
    tasks.setFixedSize(200, 80);
    tasks.move(500, list.y() + 101);

    // Growing the list to 160 moves tasks to stay one pixel below it. Growing the form by one row
    // of 18 moves the list, and the list moves tasks in turn.
    list.setFixedSize(200, 160);
    EXPECT_EQ(tasks.pos(), QPoint(500, list.y() + 161));
    const int formHeight = form.height();
    form.setFixedSize(form.width(), formHeight + 18);  // a month of six rows
    EXPECT_EQ(list.pos(), QPoint(500, formHeight + 18 + 1));
    EXPECT_EQ(tasks.pos(), QPoint(500, list.y() + 161));

    // Once tasks is moved away from one pixel under the list, a change of the list's size leaves
    // it where the user put it.
    tasks.move(100, 400);
    list.setFixedSize(200, 60);
    EXPECT_EQ(tasks.pos(), QPoint(100, 400));
    // The companions are locals destroyed at the end of the test, before TearDown destroys the
    // form, so the form is told to drop them first.
    form.SetCompanions(nullptr, nullptr, nullptr);
}

// What the settings dialog saved takes effect at once: the file is read again (not what memory
// held), the opacity, the week start and which companion windows show follow it.
TEST_F(CalendarFormTest, AppliedSettingsTakeEffectAtOnce) {
    TCalendarForm& form = Open();
    TCustomDeskForm list("AppointmentForm", Context), tasks("TaskForm", Context), weather("WeatherForm", Context);
    form.SetCompanions(&list, &tasks, &weather);
    list.show();
    weather.show();
    TXMLGeneralSettingType g = Settings().GeneralSetting();
    g.SetDisplayAppointment(false);
    g.SetDisplayTask(true);
    g.SetDisplayWeather(false);
    g.SetIsStartFromSunday(false);
    // Transparent 3 is saved to the file, and then memory is set to 10. ApplySettings must read
    // the file, so the expected alpha is 3 * 255 / 10, which is 76 in integer division, on the
    // form and on the weather window alike.
    Settings().AppearenceSetting().SetTransparent(3);
    SaveSettings();
    Settings().AppearenceSetting().SetTransparent(10);

    form.ApplySettings();
    // Each companion's visibility follows its Display flag. Tasks was never shown and is now
    // visible; the appointment list and weather were shown and are now hidden.
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(tasks.isVisible());
    EXPECT_FALSE(weather.isVisible());
    EXPECT_EQ(form.Tool->ConstantAlpha(), 3 * 255 / 10);
    EXPECT_EQ(weather.Tool->ConstantAlpha(), 3 * 255 / 10);
    EXPECT_FALSE(form.MonthGrid().StartFromSunday());
    form.SetCompanions(nullptr, nullptr, nullptr);
}

// Paging with the month buttons is a click on no day: the event list goes back to today. The tray
// shows the same menu with no day under the cursor: its "New event..." is for today, whatever day
// the window's last right click chose.
TEST_F(CalendarFormTest, MonthButtonsAndTheTrayMenuGoBackToToday) {
    // Only the next button gets an image here; the previous button keeps its empty Img.
    platform::WriteFileAtomic(Data("skins/Test/next.png"), "");
    QImage arrow(12, 12, QImage::Format_ARGB32);
    arrow.fill(0xFFFFFFFF);
    arrow.save(ToQString(Data("skins/Test/next.png")));
    std::string skin = kSkin;
    skin.replace(skin.find("<NextButton><Offset X=\"200\" Y=\"20\" /><Img />"), 44,
                 "<NextButton><Offset X=\"200\" Y=\"20\" /><Img>next.png</Img>");
    platform::WriteFileAtomic(Data("skins/Test/skin.xml"), skin);
    std::vector<DateValue> editorDays;
    Context.OpenEventEditor = [&](const TEditRequest& r) {
        editorDays.push_back(r.Day);
        return false;
    };
    TCalendarForm& form = Open();
    std::vector<DateValue> selected;
    form.OnDateSelected = [&](DateValue d) { selected.push_back(d); };
    auto click = [&](QPoint p) {
        QMouseEvent down(QEvent::MouseButtonPress, p, form.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, form.mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &up);
    };
    const DateValue today = FieldsToValue({2026, 3, 12, 0, 0, 0});
    // A click on the 20th selects 20 March. The next button then shows April and selects today
    // again, so OnDateSelected receives both dates in that order.
    click(CellOf(20).ToQRect().center());
    click({205, 25});
    EXPECT_EQ(form.MonthGrid().Month(), 4);
    EXPECT_EQ(selected, (std::vector<DateValue>{FieldsToValue({2026, 3, 20, 0, 0, 0}), today}));
    EXPECT_EQ(form.SelectedDate, today);

    QAction* newEvent = nullptr;
    for (QAction* a : form.PopupMenu()->actions())
        if (a->text() == "New event...") newEvent = a;
    ASSERT_TRUE(newEvent);
    // A right click on a day, then the menu from the tray.
    const QPoint day = CellOf(20).ToQRect().center();
    QContextMenuEvent right(QContextMenuEvent::Mouse, day, form.mapToGlobal(day));
    QApplication::sendEvent(&form, &right);
    // Hiding the menu without emitting aboutToShow keeps the day the right click chose, so the
    // first New event asks the editor for 20 April.
    form.PopupMenu()->hide();
    newEvent->trigger();
    // Emitting aboutToShow with no context-menu event is what the tray does, and it resets the
    // menu's day to today for the second New event.
    emit form.PopupMenu()->aboutToShow();
    newEvent->trigger();
    EXPECT_EQ(editorDays, (std::vector<DateValue>{FieldsToValue({2026, 4, 20, 0, 0, 0}), today}));
}
