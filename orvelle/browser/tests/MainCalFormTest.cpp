// The browser window offscreen: its menu, drags with the mouse that reach the file, undo, the
// refusals, the questions about repeating events, navigation, find and print.
#include "BrowserTestSupport.h"
#include "ListWindowFixture.h"
#include "orvelle/browser/CalPanel.h"
#include "orvelle/browser/FindForm.h"
#include "orvelle/browser/MainCalForm.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include "orvelle/browser/SidePanelLayout.h"
#include "orvelle/browser/SmallCalendar.h"
#include <cstdio>
#include <QLineEdit>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <climits>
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
        OpenForm();
        Before = ReadFile(Path);
    }
    void OpenForm() {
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
    // A weekly series since February is listed once, on its next Monday from today on.
    const struct {
        quillet::DateValue Today, Listed;
    } series[] = {{desktest::At(2026, 3, 2, 8), desktest::At(2026, 3, 2)},
                  {desktest::At(2026, 3, 4, 8), desktest::At(2026, 3, 9)},
                  {desktest::At(2025, 12, 1, 8), desktest::At(2026, 2, 2)}};
    for (const auto& c : series) {
        Today = c.Today;
        find.findChild<QLineEdit*>("edtFind")->setText("standup");
        find.Search();
        ASSERT_EQ(find.Results().size(), 1u);
        EXPECT_TRUE(find.Results()[0].Series);
        EXPECT_EQ(find.Results()[0].Date, c.Listed);
    }
    TFindForm hidden(*Manager, {false, true});
    hidden.findChild<QLineEdit*>("edtFind")->setText("dentist");
    hidden.Search();
    EXPECT_TRUE(hidden.Results().empty());  // a calendar not shown is not searched
}

namespace {

// A page that records what is drawn on it: the texts as text, and where pictures go.
class TRecordingEngine : public QPaintEngine {
public:
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Pictures.push_back(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { Pictures.push_back(r); }
    void drawTextItem(const QPointF&, const QTextItem& item) override { Texts << item.text(); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++Shapes; }
    void drawPath(const QPainterPath&) override { ++Shapes; }
    Type type() const override { return QPaintEngine::User; }
    QStringList Texts;
    std::vector<QRectF> Pictures;  // in the painter's coordinates
    int Shapes = 0;
};

class TRecordingPage : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &Engine; }
    mutable TRecordingEngine Engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 2480;  // A4 at 300 dpi
            case PdmHeight: return 3508;
            case PdmWidthMM: return 210;
            case PdmHeightMM: return 297;
            case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 300;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }
};

}  // namespace

// Print draws the shown period itself onto the page, as lines and text at the page's resolution,
// not a picture of the screen; the next week prints the next week's events.
TEST_F(MainCalFormTest, PrintDrawsTheShownPeriodAsTextAndLines) {
    auto print = [&] {
        auto page = std::make_unique<TRecordingPage>();
        QPainter p(page.get());
        Form->PaintPeriod(p, QRect(0, 0, 2480, 3508));
        p.end();
        return page;
    };
    auto week = print();
    const QStringList& texts = week->Engine.Texts;
    for (const char* wanted : {"March 2026", "Tue 3", "09:00 am", "10:00 pm", "Noon"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(wanted))) << wanted << "\n" << texts.join("|").toStdString();
    EXPECT_GT(week->Engine.Shapes, 48);  // the hour lines at least
    // No picture as large as a column of the grid: the grid itself is not an image.
    for (const QRectF& r : week->Engine.Pictures) EXPECT_LT(r.width() * r.height(), Form->Grid().width() * 200.0);

    Form->NextPeriod();
    auto next = print();
    EXPECT_TRUE(next->Engine.Texts.contains("Mon 9"));
    EXPECT_FALSE(next->Engine.Texts.contains("10:00 pm"));  // the late shift was last week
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

// A month cell too full for its day's events says "more"; a click on it opens that day in the day
// view, where each of them shows. A click on a day of the small calendar goes to that date in the
// view shown.
TEST_F(MainCalFormTest, MoreOpensTheCrowdedDayAndTheSmallCalendarGoesToItsDay) {
    std::string crowded;
    for (int h = 6; h < 20; ++h) {
        char start[32], end[32];
        std::snprintf(start, sizeof start, ":20260310T%02d0000", h);
        std::snprintf(end, sizeof end, ":20260310T%02d3000", h);
        crowded += Ev("c" + std::to_string(h), start, end, "Meeting number " + std::to_string(h));
    }
    // And on the 11th, more meetings at the same hour than fit side by side in a week column.
    for (int k = 0; k < 9; ++k) crowded += Ev("same" + std::to_string(k), ":20260311T100000", ":20260311T110000", "Same hour");
    Form.reset();
    ClearCalendars();
    AddCalendar("Busy", Cal(crowded + Ev("quiet", ":20260312T090000", ":20260312T100000", "Quiet")));
    Load();
    OpenForm();
    Form->SetViewMode(TViewMode::MonthView);
    Form->GoToDate(desktest::At(2026, 3, 1));
    TCalPanel& grid = Form->Grid();
    // Each paint lays the grid out anew: the rectangles are taken before anything is pressed.
    const int busy = grid.Layout().CellOf(desktest::At(2026, 3, 10)), quiet = grid.Layout().CellOf(desktest::At(2026, 3, 12));
    ASSERT_GE(busy, 0);
    const TRectLTRB mark = grid.Layout().MoreRect(busy);
    const QPoint more = mark.ToQRect().center(), calm = grid.Layout().MoreRect(quiet).ToQRect().center();
    // The mark is drawn where it takes clicks; a cell whose events fit has none.
    int ink = 0;
    for (int x = mark.Left; x < mark.Right; ++x)
        for (int y = mark.Top; y < mark.Bottom; ++y) ink += grid.Picture().pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 10);
    grid.PressAt(calm, Qt::LeftButton);
    grid.ReleaseAt(calm);
    EXPECT_EQ(Form->ViewMode(), TViewMode::MonthView);
    grid.PressAt(more, Qt::LeftButton);
    grid.ReleaseAt(more);
    EXPECT_EQ(Form->ViewMode(), TViewMode::DayView);
    EXPECT_EQ(Form->CurrentDate(), desktest::At(2026, 3, 10));
    int shown = 0;
    for (const TCalItem& item : Form->Grid().Items()) shown += item.Rect.Width() > 0;
    EXPECT_EQ(shown, 14);

    // In the week view the "+N" over the 11th opens that day too.
    Form->SetViewMode(TViewMode::WeekView);
    Form->GoToDate(desktest::At(2026, 3, 11));
    ASSERT_EQ(Form->Grid().MoreMarkBoxes().size(), 1u);
    const auto [plus, plusDay] = Form->Grid().MoreMarkBoxes()[0];
    EXPECT_EQ(plusDay, desktest::At(2026, 3, 11));
    Form->Grid().PressAt(plus.ToQRect().center(), Qt::LeftButton);
    Form->Grid().ReleaseAt(plus.ToQRect().center());
    EXPECT_EQ(Form->ViewMode(), TViewMode::DayView);
    EXPECT_EQ(Form->CurrentDate(), desktest::At(2026, 3, 11));

    // The small calendar shows this month (March 2026, today the 2nd) and the next.
    Form->SetViewMode(TViewMode::WeekView);
    TSmallCalendar& small = Form->SmallMonths();
    ASSERT_GE(small.width(), 70);
    const int c = small.width() / 7, firstWeeks = 2 * kSideRowHeight;
    const struct {
        QPoint At;
        quillet::DateValue Date;  // 0: not on a day
    } clicks[] = {
        {{c * 2 + 5, firstWeeks + kSideRowHeight + 5}, desktest::At(2026, 3, 4)},  // row 1, Wednesday (weeks from Monday)
        {{c * 0 + 5, firstWeeks + kSideRowHeight * 2 + 5}, desktest::At(2026, 3, 9)},
        {{c * 6 + 5, firstWeeks + 5}, desktest::At(2026, 3, 1)},
        {{5, 5}, 0},                                                     // the caption
        {{c * 3 + 5, kSideRowHeight + 5}, 0},                            // the initials
        {{c * 0 + 5, firstWeeks + 5}, 0},                                // 23 February is not drawn
        {{c * 2 + 5, SmallMonthHeight(6) + firstWeeks + 5}, desktest::At(2026, 4, 1)},
    };
    for (const auto& k : clicks) EXPECT_EQ(small.DateAt(k.At), k.Date) << k.At.x() << "," << k.At.y();
    QMouseEvent press(QEvent::MouseButtonPress, clicks[1].At, small.mapToGlobal(clicks[1].At), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&small, &press);
    EXPECT_EQ(Form->ViewMode(), TViewMode::WeekView);
    EXPECT_EQ(Form->Grid().FirstDay(), desktest::At(2026, 3, 9));
}

// The times the browser shows follow the same clock as the desktop lists.
TEST_F(MainCalFormTest, TimesFollowTheUsersClock) {
    for (bool twelve : {true, false}) {
        platform::SetUserClockTwelveHour(twelve);
        Form.reset();
        OpenForm();
        ASSERT_TRUE(Form->Grid().TimeText);
        EXPECT_EQ(Form->Grid().TwelveHour, twelve);
        EXPECT_EQ(Form->Grid().TimeText(At(3, 3, 14, 5)), twelve ? "02:05 pm" : "14:05");
    }
}
