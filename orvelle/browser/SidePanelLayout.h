#pragma once
// The rectangles of the two panels beside the grid: the small two-month calendar and the list of
// calendars, with the list's hit tests.
#include "orvelle/desk/GdiTool.h"

namespace orvelle {

constexpr int kSideRowHeight = 20;

// Small calendar: a month drawn at y0 has a caption row, a row of day initials and `rows` weeks.
inline int SmallMonthHeight(int rows) { return kSideRowHeight * rows + 2 * kSideRowHeight; }
inline int SmallCalendarHeight(int rows1, int rows2) { return kSideRowHeight * (rows1 + rows2 + 4); }
// Week band r of a month at y0, shrunk by 2 at the top and bottom.
inline TRectLTRB SmallWeekBand(int y0, int row, int width) {
    const int top = y0 + 2 * kSideRowHeight + kSideRowHeight * row;
    return {0, top + 2, (width / 7) * 7, top + kSideRowHeight - 2};
}
// Cell (row, column 1-7) of a month at y0, shrunk by 2 at the top and bottom.
inline TRectLTRB SmallDayCell(int y0, int row, int column, int width) {
    const int c = width / 7, top = y0 + 2 * kSideRowHeight + kSideRowHeight * row;
    return {(column - 1) * c, top + 2, (column - 1) * c + c, top + kSideRowHeight - 2};
}
// The week row and column (1-7) of a month at y0 with `rows` weeks under the point; false when
// the point is on no day cell (the caption, the initials, beside or below the weeks).
inline bool SmallCellAt(int y0, int rows, int x, int y, int width, int& row, int& column) {
    const int c = width / 7, top = y0 + 2 * kSideRowHeight;
    if (c <= 0 || x < 0 || x >= 7 * c || y < top || y >= top + rows * kSideRowHeight) return false;
    row = (y - top) / kSideRowHeight;
    column = x / c + 1;
    return true;
}
inline TRectLTRB SmallInitialCell(int y0, int column0, int width) {
    const int c = width / 7;
    return {column0 * c, y0 + kSideRowHeight, column0 * c + c, y0 + 2 * kSideRowHeight};
}

// Calendar list: a title row, then one row per calendar.
inline TRectLTRB ListRowRect(int index, int width) {
    return {0, kSideRowHeight * (index + 1), width, kSideRowHeight * (index + 2)};
}
inline int ListPanelHeight(int rows) { return kSideRowHeight * rows + kSideRowHeight; }
// The row under y, -1 for the title or below the last row.
inline int ListRowAt(int y, int rows) {
    if (y < kSideRowHeight) return -1;
    const int i = y / kSideRowHeight - 1;
    return i < rows ? i : -1;
}
// The 16 x 16 check mark at a row's top-left corner.
inline bool InListCheck(int x, int y, int index) {
    const int top = kSideRowHeight * (index + 1);
    return x >= 0 && x < 16 && y >= top && y < top + 16;
}

}  // namespace orvelle
