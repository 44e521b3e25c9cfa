#pragma once
// Where the forecast's days stand: the first day across the top row, the others in the rows
// below (3 x 3 cells for seven days, 4 x 2 for five). Geometry only, no widget.
#include "orvelle/desk/GdiTool.h"

#include <QPoint>
#include <vector>

namespace orvelle {

class TWeatherLayout {
public:
    TWeatherLayout() = default;
    // days: 7 or 5; gridWidth: the skin's text width; left, top: where the grid starts.
    TWeatherLayout(int days, int gridWidth, int left = 0, int top = 0);

    int Days() const { return FDays; }
    int Columns() const { return FColumns; }
    int Rows() const { return static_cast<int>(FRowHeights.size()); }
    int GridWidth() const { return FWidth; }
    int GridHeight() const { return FHeight; }
    int RowHeight(int row) const { return FRowHeights.at(row); }
    int ColumnWidth() const { return FColumns ? FWidth / FColumns : 0; }
    // The cell (row, column); row 0 has one cell as wide as the grid.
    TRectLTRB CellRect(int row, int column) const;
    // The cell of day i (0 is the top row).
    TRectLTRB DayRect(int day) const;
    // The day whose cell holds the point (left and top inclusive), -1 for none.
    int DayAt(QPoint p) const;

private:
    int FDays = 0;
    int FColumns = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FLeft = 0;
    int FTop = 0;
    std::vector<int> FRowHeights;
};

}  // namespace orvelle
