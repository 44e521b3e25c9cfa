#pragma once
// Where the month window puts everything, computed from the skin's numbers and the month grid,
// without a widget: the paint uses it and the mouse hit tests use the rectangles of the last paint.
#include "orvelle/desk/GdiTool.h"

#include <QPoint>
#include <array>

namespace orvelle {

class TCalendarHelper;

struct TCalendarMetrics {
    int DayOffsetX = 0, DayOffsetY = 0;
    int Dayspace = 0;
    int DayFontSize = 0;
    int WeekDayFontSize = 0;
    int WeekNumberX = 0, WeekNumberY = 0;
};

class TCalendarLayout {
public:
    TCalendarLayout() = default;
    TCalendarLayout(const TCalendarMetrics& metrics, const TCalendarHelper& grid);

    int ColumnWidth() const { return FMetrics.Dayspace; }
    int RowHeight() const { return FMetrics.DayFontSize * 150 / 100; }
    int RowCount() const { return FRowCount; }
    // The window height the grid needs.
    int ContentHeight() const;

    // The top-left of weekday name c (1-7).
    QPoint WeekdayPosition(int column) const;
    // Where day number of cell (row 0-5, column 1-7) is drawn, and its rectangle; an empty cell
    // has an empty rectangle.
    QPoint NumberPosition(int row, int column) const;
    const TRectLTRB& CellRect(int row, int column) const { return FCells[row][column - 1]; }
    int DayIn(int row, int column) const { return FDays[row][column - 1]; }

    // The day number under the point, 0 for none: the first cell in row order whose rectangle holds
    // the point (left and top inclusive).
    int DayAt(QPoint p) const;
    bool CellAt(QPoint p, int& row, int& column) const;

    // The rows that show a week number and where: row 0 always, later rows when their first cell
    // holds a day.
    int WeekNumberRows() const;
    QPoint WeekNumberPosition(int row) const;
    // The ISO 8601 week of the row's last day (row 0 ends in the month; later rows begin in it).
    int WeekNumber(int row) const { return FWeeks[row]; }

private:
    TCalendarMetrics FMetrics;
    int FRowCount = 5;
    std::array<std::array<int, 7>, 6> FDays{};
    std::array<std::array<TRectLTRB, 7>, 6> FCells{};
    std::array<int, 6> FWeeks{};
};

// ISO 8601 week number of a date value.
int IsoWeekNumber(double date);

}  // namespace orvelle
