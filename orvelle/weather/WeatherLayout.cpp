/*
 * Computes the cell rectangles of the forecast grid from a day count and a width. Row 0 spans the
 * full width, and the later rows split it into equal columns; DayAt hit-tests by walking DayRect.
 */
#include "orvelle/weather/WeatherLayout.h"

namespace orvelle {

TWeatherLayout::TWeatherLayout(int days, int gridWidth, int left, int top)
    : FDays(days == 7 ? 7 : 5), FWidth(gridWidth), FLeft(left), FTop(top) {
    if (FDays == 7) {
        FColumns = 3;
        FRowHeights = {80, 54, 54};
        FHeight = 210;
    } else {
        FColumns = 4;
        FRowHeights = {80, 54};
        FHeight = 160;
    }
}

TRectLTRB TWeatherLayout::CellRect(int row, int column) const {
    int top = FTop;
    for (int r = 0; r < row; ++r) top += FRowHeights.at(r);
    const int h = FRowHeights.at(row);
    if (row == 0) return {FLeft, top, FLeft + FWidth, top + h};
    const int w = ColumnWidth();
    return {FLeft + column * w, top, FLeft + (column + 1) * w, top + h};
}

TRectLTRB TWeatherLayout::DayRect(int day) const {
    if (day <= 0) return CellRect(0, 0);
    // Day 1 starts row 1. With 3 columns, day 5 gives row (4/3)+1 = 2 and column 4%3 = 1.
    return CellRect((day - 1) / FColumns + 1, (day - 1) % FColumns);
}

int TWeatherLayout::DayAt(QPoint p) const {
    for (int d = 0; d < FDays; ++d) {
        const TRectLTRB r = DayRect(d);
        if (p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom) return d;
    }
    return -1;
}

}  // namespace orvelle
