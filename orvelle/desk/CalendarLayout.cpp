/*
 * Places the skinned month grid's weekday names, day numbers and week numbers, and maps window
 * points back to day cells. The constructor copies the helper's six-row grid, where 0 marks an
 * empty cell, and builds each day's rectangle from the metrics. Every later hit test and position
 * reads only these copies. Columns are 1-based in the interface and 0-based in the arrays.
 */
#include "orvelle/desk/CalendarLayout.h"

#include "orvelle/core/CalendarHelper.h"
#include "quillet/DateValue.h"

#include <cmath>

namespace orvelle {

TCalendarLayout::TCalendarLayout(const TCalendarMetrics& metrics, const TCalendarHelper& grid)
    : FMetrics(metrics), FRowCount(grid.RowCount()) {
    for (int r = 0; r < 6; ++r)
        for (int c = 1; c <= 7; ++c) {
            const int n = grid.Grid()[r][c - 1];
            FDays[r][c - 1] = n;
            if (n == 0) continue;
            const QPoint p = NumberPosition(r, c);
            // Two-digit numbers are drawn 5 pixels further left, and the cell's right edge moves
            // in by the same amount.
            const int narrow = n >= 10 ? 5 : 0;
            // NumberPosition reads FDays, so the day must be stored before this line.
            FCells[r][c - 1] = {p.x(), p.y(), FMetrics.DayOffsetX + (c + 1) * ColumnWidth() - narrow,
                                FMetrics.DayOffsetY + (r + 1) * RowHeight()};
        }
    // Each row's week is taken from its last cell: column 7 in row 0, and column 1 plus six days
    // in later rows. Rows whose first cell is empty are skipped.
    FWeeks[0] = IsoWeekNumber(grid.CellDate(0, 7));
    for (int r = 1; r < 6; ++r)
        if (grid.CellDate(r, 1) != 0) FWeeks[r] = IsoWeekNumber(grid.CellDate(r, 1) + 6);
}

int TCalendarLayout::ContentHeight() const {
    return FMetrics.DayOffsetY + RowHeight() * FRowCount + FMetrics.DayFontSize;
}

QPoint TCalendarLayout::WeekdayPosition(int column) const {
    return {column * ColumnWidth() + FMetrics.DayOffsetX - FMetrics.WeekDayFontSize,
            FMetrics.DayOffsetY - ColumnWidth() * 70 / 100};
}

QPoint TCalendarLayout::NumberPosition(int row, int column) const {
    const int n = FDays[row][column - 1];
    return {column * ColumnWidth() + FMetrics.DayOffsetX - (n >= 10 ? 5 : 0), row * RowHeight() + FMetrics.DayOffsetY};
}

bool TCalendarLayout::CellAt(QPoint p, int& row, int& column) const {
    for (int r = 0; r < 6; ++r)
        for (int c = 1; c <= 7; ++c) {
            if (FDays[r][c - 1] == 0) continue;
            const TRectLTRB& cell = FCells[r][c - 1];
            if (p.x() >= cell.Left && p.x() < cell.Right && p.y() >= cell.Top && p.y() < cell.Bottom) {
                row = r;
                column = c;
                return true;
            }
        }
    return false;
}

int TCalendarLayout::DayAt(QPoint p) const {
    int r = 0, c = 0;
    return CellAt(p, r, c) ? FDays[r][c - 1] : 0;
}

int TCalendarLayout::WeekNumberRows() const {
    int rows = 1;
    while (rows < 6 && FDays[rows][0] != 0) ++rows;
    return rows;
}

QPoint TCalendarLayout::WeekNumberPosition(int row) const {
    return {FMetrics.WeekNumberX, FMetrics.WeekNumberY + row * RowHeight()};
}

int IsoWeekNumber(double date) {
    // Day 0 of the count, 1899-12-30, was a Saturday.
    const long long day = static_cast<long long>(std::floor(date));
    // Adding 5 makes day 0, a Saturday, come out as 5. The second modulo keeps days before day 0
    // from going negative.
    const int weekday = static_cast<int>(((day + 5) % 7 + 7) % 7);  // 0 Monday .. 6 Sunday
    // The week belongs to the year of its Thursday.
    const double thursday = std::floor(date) - weekday + 3;
    const quillet::DateFields t = quillet::ValueToFields(thursday);
    const double jan1 = quillet::FieldsToValue({t.year, 1, 1, 0, 0, 0});
    // A Thursday on the eighth day of its year gives 7 / 7 + 1, which is week 2.
    return static_cast<int>((thursday - jan1) / 7) + 1;
}

}  // namespace orvelle
