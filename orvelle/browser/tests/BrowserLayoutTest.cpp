// The browser's geometry without a widget: sizes, columns, boxes, hit tests, the header's all-day
// rows and the hour labels.
#include "orvelle/browser/CalGridLayout.h"
#include "orvelle/browser/CalHeaderLayout.h"
#include "orvelle/browser/HourLabel.h"
#include "orvelle/browser/SidePanelLayout.h"
#include "orvelle/browser/WeekDates.h"
#include "orvelle/core/CalendarHelper.h"

#include <gtest/gtest.h>

using namespace orvelle;
using quillet::DateValue;
using quillet::Secs;

namespace {

DateValue Day(int y, int m, int d) { return quillet::FieldsToValue({y, m, d, 0, 0, 0}); }
Secs At(int y, int m, int d, int h, int mi = 0) { return quillet::FieldsToSeconds({y, m, d, h, mi, 0}); }

// Monday 2026-03-02 to Sunday 2026-03-08; 1536 pixels: 32 per half hour.
TCalGridLayout Week(int width = 750) { return TCalGridLayout(TViewMode::WeekView, width, 1536, WeekOf(Day(2026, 3, 4), false)); }

TCalItem Timed(DateValue day, Secs start, Secs end) {
    TCalItem item;
    item.Day = day;
    item.Start = start;
    item.End = end;
    return item;
}

}  // namespace

TEST(BrowserLayout, SizesEachViewAccepts) {
    struct Case {
        TViewMode mode;
        int w, h, box;
        QSize want;
    } cases[] = {
        {TViewMode::MonthView, 600, 300, 450, {700, 500}},   // too narrow and too low for 5 rows
        {TViewMode::MonthView, 900, 300, 650, {900, 650}},   // the scroll box's height
        {TViewMode::WeekView, 700, 900, 0, {750, 1536}},     // 32 pixels per half hour at least
        {TViewMode::WeekView, 1000, 2000, 0, {1000, 2000}},
        {TViewMode::DayView, 120, 900, 0, {150, 1536}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCalGridLayout::ConstrainSize(c.mode, c.w, c.h, c.box), c.want) << static_cast<int>(c.mode) << " " << c.w;
}

TEST(BrowserLayout, WeekStartsOnTheChosenDay) {
    // 2026-03-01 is a Sunday.
    EXPECT_EQ(WeekOf(Day(2026, 3, 1), true)[0], Day(2026, 3, 1));
    EXPECT_EQ(WeekOf(Day(2026, 3, 1), false)[0], Day(2026, 2, 23));
    EXPECT_EQ(WeekOf(Day(2026, 3, 7), true)[6], Day(2026, 3, 7));
    EXPECT_EQ(WeekOf(Day(2026, 3, 8), false)[6], Day(2026, 3, 8));
}

TEST(BrowserLayout, ColumnsAndTimesStayInsideTheGrid) {
    const TCalGridLayout week = Week();  // columns of (750 - 50) / 7 = 100
    EXPECT_EQ(week.ColumnAt(49), 0);
    EXPECT_EQ(week.ColumnAt(150), 1);
    EXPECT_EQ(week.ColumnAt(5000), 6);  // a grabbed mouse far right stays in the last day
    EXPECT_EQ(week.ColumnAt(-300), 0);
    EXPECT_EQ(week.TimeAt(160, 32 * 19), At(2026, 3, 3, 9, 30));
    EXPECT_EQ(week.TimeAt(160, -50), At(2026, 3, 3, 0));
    EXPECT_EQ(week.TimeAt(160, 99999), At(2026, 3, 4, 0));
}

TEST(BrowserLayout, BoxesCoverTheirTimeAndAnEventEndingAtMidnightReachesTheBottom) {
    const TCalGridLayout week = Week();
    const DateValue tue = Day(2026, 3, 3);
    TRectLTRB r = week.TimedRect(1, At(2026, 3, 3, 9), At(2026, 3, 3, 10, 30));
    EXPECT_EQ(r.Left, 150);
    EXPECT_EQ(r.Right, 250);
    EXPECT_EQ(r.Top, 9 * 64);
    EXPECT_EQ(r.Bottom, 10 * 64 + 32);
    // 22:00 to midnight, and an event that goes on into the next day.
    r = week.TimedRect(1, At(2026, 3, 3, 22), At(2026, 3, 4, 0));
    EXPECT_EQ(r.Top, 22 * 64);
    EXPECT_EQ(r.Bottom, 1536);
    r = week.TimedRect(2, At(2026, 3, 3, 22), At(2026, 3, 4, 2));
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Bottom, 2 * 64);
    // An item under a day that is not shown gets no box.
    std::vector<TCalItem> items{Timed(Day(2026, 3, 20), At(2026, 3, 20, 9), At(2026, 3, 20, 10)), Timed(tue, At(2026, 3, 3, 9), At(2026, 3, 3, 10))};
    week.LayoutTimed(items);
    EXPECT_EQ(items[0].Rect.Width(), 0);
    EXPECT_EQ(items[1].Rect.Top, 9 * 64);
}

TEST(BrowserLayout, OverlappingBoxesShareTheirColumn) {
    const TCalGridLayout week = Week();
    const DateValue tue = Day(2026, 3, 3), wed = Day(2026, 3, 4);
    // 9-11 and 10-12 overlap, 11:30-12:30 overlaps the second only, 13-14 stands alone; the
    // Wednesday event at the same hours is in another column.
    std::vector<TCalItem> items{Timed(tue, At(2026, 3, 3, 10), At(2026, 3, 3, 12)), Timed(tue, At(2026, 3, 3, 9), At(2026, 3, 3, 11)),
                                Timed(tue, At(2026, 3, 3, 11, 30), At(2026, 3, 3, 12, 30)), Timed(tue, At(2026, 3, 3, 13), At(2026, 3, 3, 14)),
                                Timed(wed, At(2026, 3, 4, 9), At(2026, 3, 4, 11))};
    week.LayoutTimed(items);
    EXPECT_EQ(items[1].Rect.Left, 150);  // the earliest: the first lane
    EXPECT_EQ(items[1].Rect.Right, 199);
    EXPECT_EQ(items[0].Rect.Left, 200);
    EXPECT_EQ(items[0].Rect.Right, 249);
    EXPECT_EQ(items[2].Rect.Left, 150);  // the first lane is free again by 11:30
    EXPECT_EQ(items[3].Rect.Left, 150);
    EXPECT_EQ(items[3].Rect.Right, 250);
    EXPECT_EQ(items[4].Rect.Left, 250);
    EXPECT_EQ(items[4].Rect.Right, 350);
}

TEST(BrowserLayout, EventsBeyondTheLanesOfAColumnAreCountedButTheDraggedOneIsShown) {
    const TCalGridLayout week = Week();  // 100 wide: four lanes
    const DateValue fri = Day(2026, 3, 6);
    std::vector<TCalItem> items(6, Timed(fri, At(2026, 3, 6, 9), At(2026, 3, 6, 10)));
    const auto marks = week.LayoutTimed(items, 5);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Count, 2);
    EXPECT_EQ(marks[0].Right, 550);
    EXPECT_EQ(marks[0].Top, 9 * 64);
    EXPECT_EQ(items[5].Rect.Left, 450);  // the priority: the first lane
    int shown = 0;
    for (const auto& item : items) shown += item.Rect.Width() > 0;
    EXPECT_EQ(shown, 4);
}

TEST(BrowserLayout, PressesOnTheEdgesResizeAndInsideMoves) {
    const TCalGridLayout week = Week();
    std::vector<TCalItem> items{Timed(Day(2026, 3, 3), At(2026, 3, 3, 9), At(2026, 3, 3, 10))};  // y 576 to 640
    week.LayoutTimed(items);
    struct Case {
        int y;
        int item;
        TGridHit hit;
    } cases[] = {{576, 0, TGridHit::ResizeStart}, {577, 0, TGridHit::ResizeStart}, {578, 0, TGridHit::Move},
                 {634, 0, TGridHit::Move},        {636, 0, TGridHit::ResizeEnd},   {639, 0, TGridHit::ResizeEnd},
                 {640, -1, TGridHit::None},       {500, -1, TGridHit::None}};
    for (const Case& c : cases) {
        TGridHit hit;
        EXPECT_EQ(week.ItemAt(items, 200, c.y, -1, hit), c.item) << c.y;
        EXPECT_EQ(hit, c.hit) << c.y;
    }
}

TEST(BrowserLayout, MonthCellsFillWhileTextFitsAndCountTheRest) {
    TCalendarHelper grid(true, [] { return Day(2026, 3, 4); });
    grid.SetMonth(Day(2026, 3, 1));  // March 2026 starts on a Sunday: five rows
    TCalGridLayout month(TViewMode::MonthView, 700, 500, {});
    month.SetMonth(grid);
    ASSERT_EQ(month.Cells().size(), 35u);
    EXPECT_EQ(month.CellHeight(), 100);
    EXPECT_EQ(month.CellOf(Day(2026, 3, 10)), 9);
    EXPECT_EQ(month.CellAt(250, 150), 9);
    std::vector<TCalItem> items(5);
    for (auto& item : items) item.Day = Day(2026, 3, 10);
    const auto more = month.LayoutMonth(items, [](const std::string&, int) { return 30; });
    // Below the day number: 22 + 30 + 30 + 30 = 112 does not fit under 100, so two items show.
    EXPECT_EQ(items[0].Rect.Top, 100 + kMonthItemsTop);
    EXPECT_EQ(items[1].Rect.Top, 100 + kMonthItemsTop + 30);
    EXPECT_EQ(items[2].Rect.Width(), 0);
    EXPECT_EQ(more, std::vector<int>{9});
    // A six-row month divides the height by six.
    grid.SetMonth(Day(2026, 8, 1));  // August 2026 starts on a Saturday
    TCalGridLayout six(TViewMode::MonthView, 700, 600, {});
    six.SetMonth(grid);
    EXPECT_EQ(six.RowCount(), 6);
    EXPECT_EQ(six.CellHeight(), 100);
}

TEST(BrowserLayout, AllDayEventsStackPerDayAndTheHeaderGrows) {
    const auto days = WeekOf(Day(2026, 3, 4), false);
    TCalItem a, b, c;
    a.Day = b.Day = Day(2026, 3, 3);
    c.Day = Day(2026, 3, 5);
    const auto layout = LayoutHeader(TViewMode::WeekView, 750, 0, days, {&a, &b, &c}, [](const std::string&, int) { return 20; });
    ASSERT_EQ(layout.Rects.size(), 3u);
    EXPECT_EQ(layout.DayWidth, 100);
    EXPECT_EQ(layout.Rects[0].Left, 152);
    EXPECT_EQ(layout.Rects[0].Top, 72);
    EXPECT_EQ(layout.Rects[1].Top, 92);  // under the first, not over it
    EXPECT_EQ(layout.Rects[2].Left, 352);
    EXPECT_EQ(layout.AllDayHeight, 40);
    EXPECT_EQ(layout.Height(TViewMode::WeekView), 110);
    EXPECT_EQ(layout.Height(TViewMode::MonthView), 70);
}

TEST(BrowserLayout, SidePanelsRowsAndChecks) {
    EXPECT_EQ(ListRowAt(10, 3), -1);  // the title
    EXPECT_EQ(ListRowAt(45, 3), 1);
    EXPECT_EQ(ListRowAt(85, 3), -1);  // below the last row
    EXPECT_TRUE(InListCheck(5, 45, 1));
    EXPECT_FALSE(InListCheck(20, 45, 1));
    EXPECT_EQ(SmallCalendarHeight(5, 6), 300);
    EXPECT_EQ(SmallDayCell(0, 1, 3, 140).Left, 40);
    EXPECT_EQ(SmallDayCell(0, 1, 3, 140).Top, 62);
}

TEST(BrowserLayout, HourLabelsOnEitherClock) {
    struct Case {
        int hour;
        bool twelve;
        const char* want;
    } cases[] = {{0, false, "0:00"},     {9, false, "9:00"},     {12, false, "12:00"},   {23, false, "23:00"},
                 {0, true, "12:00 AM"},  {9, true, "9:00 AM"},   {12, true, "Noon"},     {13, true, "1:00 PM"},
                 {23, true, "11:00 PM"}, {24, true, "12:00 AM"}};
    for (const Case& c : cases) EXPECT_EQ(HourLabel(c.hour, c.twelve), c.want) << c.hour;
}
