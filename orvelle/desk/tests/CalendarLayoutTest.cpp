#include "orvelle/desk/CalendarLayout.h"

#include "orvelle/core/CalendarHelper.h"
#include "quillet/DateValue.h"

#include <gtest/gtest.h>

using namespace orvelle;
using quillet::FieldsToValue;

namespace {

TCalendarHelper MonthOf(int year, int month, bool fromSunday) {
    TCalendarHelper grid(fromSunday, [=] { return FieldsToValue({year, month, 15, 12, 0, 0}); });
    grid.GoToday();
    return grid;
}

TCalendarMetrics Metrics() {
    TCalendarMetrics m;
    m.Dayspace = 30;
    m.DayOffsetX = 10;
    m.DayOffsetY = 60;
    m.DayFontSize = 12;
    m.WeekDayFontSize = 9;
    m.WeekNumberX = 4;
    m.WeekNumberY = 60;
    return m;
}

}  // namespace

// Dayspace 30, Day/Offset (10, 60), a day font of 12: rows 18 high. The 5th in row 1, column 3
// stands at (100, 78); a 15th in row 2, column 3 at (95, 96), two digits moving it 5 to the left.
TEST(CalendarLayout, NumbersAndCellsFollowTheSkinArithmetic) {
    TCalendarHelper may = MonthOf(2026, 5, true);  // the 1st is a Friday: the 5th on Tuesday of row 1
    int row = 0, column = 0;
    ASSERT_TRUE(may.FindDay(5, row, column));
    ASSERT_EQ(std::make_pair(row, column), std::make_pair(1, 3));
    TCalendarLayout layout(Metrics(), may);
    EXPECT_EQ(layout.RowHeight(), 18);
    EXPECT_EQ(layout.NumberPosition(1, 3), QPoint(100, 78));
    // The weekday row stands 21 pixels above the grid when a column is 30 wide.
    EXPECT_EQ(layout.WeekdayPosition(3), QPoint(3 * 30 + 10 - 9, 60 - 21));

    TCalendarHelper september = MonthOf(2026, 9, true);  // the 1st is a Tuesday: the 15th in row 2
    ASSERT_TRUE(september.FindDay(15, row, column));
    ASSERT_EQ(std::make_pair(row, column), std::make_pair(2, 3));
    layout = TCalendarLayout(Metrics(), september);
    EXPECT_EQ(layout.NumberPosition(2, 3), QPoint(95, 96));
    const TRectLTRB cell = layout.CellRect(2, 3);
    EXPECT_EQ((std::array<int, 4>{cell.Left, cell.Top, cell.Right, cell.Bottom}), (std::array<int, 4>{95, 96, 125, 114}));
    // Hit tests: left and top inclusive, right and bottom exclusive; nothing outside the cells.
    EXPECT_EQ(layout.DayAt({95, 96}), 15);
    EXPECT_EQ(layout.DayAt({124, 113}), 15);
    EXPECT_EQ(layout.DayAt({125, 100}), 16);
    EXPECT_EQ(layout.DayAt({0, 0}), 0);
}

TEST(CalendarLayout, ASixRowMonthIsOneRowTaller) {
    TCalendarLayout six(Metrics(), MonthOf(2026, 8, true));   // the 1st is a Saturday, 31 days
    TCalendarLayout five(Metrics(), MonthOf(2026, 4, true));  // the 1st is a Wednesday, 30 days
    ASSERT_EQ(six.RowCount(), 6);
    ASSERT_EQ(five.RowCount(), 5);
    EXPECT_EQ(six.ContentHeight(), 60 + 18 * 6 + 12);
    EXPECT_EQ(six.ContentHeight() - five.ContentHeight(), 18);
}

// Week numbers follow ISO 8601 across the turn of the year: December 2024 with Monday first.
TEST(CalendarLayout, WeekNumbersAreIsoWeeksOfEachRowsLastDay) {
    TCalendarHelper grid = MonthOf(2024, 12, false);
    TCalendarLayout layout(Metrics(), grid);
    std::vector<int> weeks;
    for (int r = 0; r < layout.WeekNumberRows(); ++r)
        weeks.push_back(layout.WeekNumber(r));
    EXPECT_EQ(weeks, (std::vector<int>{48, 49, 50, 51, 52, 1}));
    struct Case {
        int y, m, d, week;
    } cases[] = {{2026, 1, 1, 1}, {2020, 12, 31, 53}, {2021, 1, 3, 53}, {2021, 1, 4, 1}, {2024, 12, 30, 1}, {1900, 1, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(IsoWeekNumber(FieldsToValue({c.y, c.m, c.d, 0, 0, 0})), c.week) << c.y << "-" << c.m << "-" << c.d;
}
