// The browser window offscreen: its menu, drags with the mouse that reach the file, undo, the
// refusals, the questions about repeating events, navigation, find and print.
#include "BrowserTestSupport.h"
#include "ListWindowFixture.h"
#include "orvelle/browser/CalPanel.h"
#include "orvelle/browser/FindForm.h"
#include "orvelle/browser/MainCalForm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPdfWriter>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace orvelle;
using browsertest::At;
using desktest::Cal;
using desktest::Ev;
using quillet::Secs;

namespace {

class MainCalFormTest : public desktest::ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        Path = AddCalendar("Work", Cal(Ev("one", ":20260303T090000", ":20260303T100000", "Dentist", "LOCATION:Main street\r\n") +
                                       Ev("late", ":20260305T220000", ":20260306T000000", "Late shift") +
                                       Ev("series", ":20260202T090000", ":20260202T100000", "Standup", "RRULE:FREQ=WEEKLY\r\n")));
        ReadOnlyPath = AddCalendar("Holidays", Cal(Ev("h", ":20260304T090000", ":20260304T100000", "Fixed")), 0xFF00, true);
        Load();
        TBrowserContext context;
        context.Manager = Manager.get();
        context.StartFromSunday = false;
        context.DataFolder = Data("");
        context.Syncing = [this] { return SyncRuns; };
        context.Now = [this] { return Today; };
        Form = std::make_unique<TMainCalForm>(context);
        Form->ShowError = [this](const std::string& text) { Errors.push_back(text); };
        Form->show();
        Form->SetViewMode(TViewMode::WeekView);
        Before = ReadFile(Path);
    }
    void TearDown() override {
        Form.reset();
        ListWindowTest::TearDown();
    }
    const TCalItem* Shown(const std::string& summary) {
        for (const TCalItem& item : Form->Grid().Items())
            if (item.Summary == summary && item.Rect.Width() > 0) return &item;
        return nullptr;
    }
    // Presses at `from`, moves there in steps, releases.
    void DragBy(QPoint from, QPoint by) {
        TCalPanel& grid = Form->Grid();
        grid.PressAt(from, Qt::LeftButton);
        grid.MoveTo(from + by / 2, Qt::LeftButton);
        grid.MoveTo(from + by, Qt::LeftButton);
        grid.ReleaseAt(from + by);
    }
    QPoint MiddleOf(const std::string& summary) {
        const TCalItem* item = Shown(summary);
        if (!item) {
            ADD_FAILURE() << summary << " is not shown";
            return {};
        }
        return item->Rect.ToQRect().center();
    }
    int HourHeight() { return Form->Grid().Layout().RowHeight() * 2; }

    std::string Path, ReadOnlyPath, Before;
    bool SyncRuns = false;
    std::vector<std::string> Errors;
    std::unique_ptr<TMainCalForm> Form;
};

QStringList EntriesOf(QMenuBar* bar) {
    QStringList out;
    for (QAction* menu : bar->actions()) {
        out << menu->text();
        for (QAction* a : menu->menu()->actions())
            if (!a->isSeparator()) out << "  " + a->text();
    }
    return out;
}

}  // namespace

TEST_F(MainCalFormTest, CaptionAndMenuHoldOnlyEntriesThatWork) {
    EXPECT_EQ(Form->windowTitle(), "Calendar");
    auto* bar = Form->findChild<QMenuBar*>("MainMenu1");
    ASSERT_TRUE(bar);
    EXPECT_EQ(EntriesOf(bar), (QStringList{"&File", "  &Print...", "  E&xit", "&Edit", "  &Undo", "  &Repeat", "  &Find...", "  &Go To..."}));
    EXPECT_FALSE(Form->UndoAction()->isEnabled());
    for (const char* name : {"actPrePeriod", "actNextPeriod", "actMonthView", "actWeekView", "actDayView"})
        EXPECT_TRUE(Form->findChild<QAction*>(name)) << name;
}

TEST_F(MainCalFormTest, DraggingAnEventAnHourLaterSavesAndUndoPutsItBack) {
    DragBy(MiddleOf("Dentist"), QPoint(0, HourHeight()));
    EXPECT_TRUE(Errors.empty());
    const std::string moved = ReadFile(Path);
    EXPECT_NE(moved.find("DTSTART:20260303T100000"), std::string::npos) << moved;
    ASSERT_TRUE(Shown("Dentist"));
    EXPECT_EQ(Shown("Dentist")->Start, At(3, 3, 10));
    EXPECT_EQ(Form->UndoAction()->text(), "&Undo Move");
    Form->UndoAction()->trigger();
    EXPECT_NE(ReadFile(Path).find("DTSTART:20260303T090000"), std::string::npos);
    EXPECT_EQ(Shown("Dentist")->Start, At(3, 3, 9));
    EXPECT_EQ(Form->RedoAction()->text(), "&Repeat Move");
    Form->RedoAction()->trigger();
    EXPECT_EQ(ReadFile(Path), moved);
}

TEST_F(MainCalFormTest, AClickThatWobblesIsNoNewEvent) {
    const QPoint empty(Form->Grid().Layout().ColumnRect(4).Left + 20, 14 * HourHeight());
    const std::size_t items = Form->Grid().Items().size();
    DragBy(empty, QPoint(2, 1));
    EXPECT_EQ(Form->Grid().Items().size(), items);
    EXPECT_EQ(ReadFile(Path), Before);
    // A real drag on empty grid makes a new event in the chosen calendar.
    DragBy(empty, QPoint(0, HourHeight()));
    EXPECT_EQ(Form->Grid().Items().size(), items + 1);
    EXPECT_NE(ReadFile(Path).find("SUMMARY:New event"), std::string::npos);
}

TEST_F(MainCalFormTest, ReadOnlyCalendarsAndSyncsRefuseDragsWithTheReason) {
    DragBy(MiddleOf("Fixed"), QPoint(0, HourHeight()));
    EXPECT_TRUE(Form->Status().currentMessage().contains("read-only")) << Form->Status().currentMessage().toStdString();
    EXPECT_EQ(Shown("Fixed")->Start, At(3, 4, 9));
    SyncRuns = true;
    DragBy(MiddleOf("Dentist"), QPoint(0, HourHeight()));
    EXPECT_EQ(Form->Status().currentMessage().toStdString(), kSyncingMessage);
    EXPECT_EQ(ReadFile(Path), Before);
    EXPECT_FALSE(Form->UndoAction()->isEnabled());
}

TEST_F(MainCalFormTest, ARepeatingEventAsksWhatToChange) {
    int asked = 0;
    TSeriesChoice answer = TSeriesChoice::Cancel;
    Form->AskSeries = [&] {
        ++asked;
        return answer;
    };
    DragBy(MiddleOf("Standup"), QPoint(0, HourHeight()));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFile(Path), Before);  // cancelled
    EXPECT_EQ(Shown("Standup")->Start, At(3, 2, 9));
    answer = TSeriesChoice::Occurrence;
    DragBy(MiddleOf("Standup"), QPoint(0, HourHeight()));
    EXPECT_NE(ReadFile(Path).find("RECURRENCE-ID:20260302T090000"), std::string::npos);
    EXPECT_EQ(Shown("Standup")->Start, At(3, 2, 10));
}

TEST_F(MainCalFormTest, AnEventEndingAtMidnightIsDrawnToTheBottomOfItsDay) {
    const TCalItem* late = Shown("Late shift");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->Rect.Bottom, Form->Grid().height());
    const QImage& picture = Form->Grid().Picture();
    EXPECT_NE(picture.pixel(late->Rect.Left + late->Rect.Width() / 2, late->Rect.Bottom - 3), qRgb(255, 255, 255));
    // Friday morning holds nothing of it.
    EXPECT_EQ(picture.pixel(late->Rect.Left + late->Rect.Width() / 2, 2 * HourHeight() + 10), qRgb(255, 255, 255));
}

TEST_F(MainCalFormTest, PeriodsGoToAndFind) {
    Form->SetViewMode(TViewMode::MonthView);
    Form->GoToDate(desktest::At(2026, 1, 31));
    Form->NextPeriod();
    EXPECT_EQ(Form->CurrentDate(), desktest::At(2026, 2, 28));
    Form->SetViewMode(TViewMode::WeekView);
    Form->NextPeriod();
    EXPECT_EQ(Form->CurrentDate(), desktest::At(2026, 3, 7));
    EXPECT_EQ(Form->Grid().FirstDay(), desktest::At(2026, 3, 2));

    TFindForm find(*Manager, {true, true});
    find.findChild<QLineEdit*>("edtFind")->setText("MAIN STR");  // the location, any case
    find.Search();
    ASSERT_EQ(find.Results().size(), 1u);
    EXPECT_EQ(find.Results()[0].Summary, "Dentist");
    quillet::DateValue jumped = 0;
    find.OnJump = [&](const TFoundEvent& f) { jumped = f.Date; };
    find.Jump(0);
    EXPECT_EQ(jumped, desktest::At(2026, 3, 3));
    TFindForm hidden(*Manager, {false, true});
    hidden.findChild<QLineEdit*>("edtFind")->setText("dentist");
    hidden.Search();
    EXPECT_TRUE(hidden.Results().empty());  // a calendar not shown is not searched
}

TEST_F(MainCalFormTest, PrintsTheShownPeriodToAPdfFile) {
    const std::string pdf = Data("week.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        Form->PrintTo(writer);
    }
    const std::string text = ReadFile(pdf);
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    EXPECT_GT(text.size(), 10000u);  // the pictures of the header and the grid are in it
}
