#pragma once
// Where the browser's grid puts everything, without a widget: the day columns and half-hour rows of
// the day and week views, the cells of the month view, the boxes of the events, the time under a
// point and the item under a point. The painter draws from it and the mouse tests use it.
#include "orvelle/browser/BrowserTypes.h"

#include <QSize>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace orvelle {

class TCalendarHelper;

// The height of a text wrapped in a width, as the painter's font measures it.
using TMeasureText = std::function<int(const std::string& text, int width)>;

enum class TGridHit { None, Move, ResizeStart, ResizeEnd };

// Boxes side by side are at least this wide; more overlapping events than fit are counted.
constexpr int kMinLaneWidth = 24;

// "+3": events of a day column that did not fit beside the others, at the top right of their run.
struct TMoreMark {
    int Right = 0, Top = 0;
    int Count = 0;
    std::string Text() const { return "+" + std::to_string(Count); }
    // The mark's box for a text this wide: drawn there, and a press in it opens the day.
    TRectLTRB Box(int textWidth) const { return {Right - textWidth - 7, Top + 1, Right - 1, Top + 17}; }
};

// Where a month cell's summaries begin: below its day number.
constexpr int kMonthItemsTop = 22;
// The width of a month cell's "more" mark, at its top right beside the day number.
constexpr int kMoreWidth = 44;

class TCalGridLayout {
public:
    // `days`: the seven dates of the week in the week view; in the day view only days[0] counts.
    TCalGridLayout(TViewMode mode, int width, int height, const std::array<quillet::DateValue, 7>& days);
    // The month view's cells from the month grid (5 or 6 rows).
    void SetMonth(const TCalendarHelper& grid);

    // The size the grid accepts for a proposed one; the month view takes the scroll box's height.
    static QSize ConstrainSize(TViewMode mode, int width, int height, int scrollBoxHeight);

    TViewMode Mode() const { return FMode; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Columns() const { return FMode == TViewMode::WeekView ? 7 : FMode == TViewMode::DayView ? 1 : 7; }
    int CellWidth() const { return FCellWidth; }
    int CellHeight() const { return FCellHeight; }  // month view
    int RowHeight() const { return FHeight / kSlotsPerDay; }  // one half hour
    const std::array<quillet::DateValue, 7>& Days() const { return FDays; }

    // Day and week views. The column under x, clamped to the shown days: a drag that leaves the
    // grid stays in its first or last column.
    int ColumnAt(int x) const;
    TRectLTRB ColumnRect(int column) const;
    quillet::Secs DayStart(int column) const { return quillet::ToSeconds(FDays[column]); }
    // The time under the point to the nearest minute; y is clamped to the grid.
    quillet::Secs TimeAt(int x, int y) const;
    int YOf(quillet::Secs secondsIntoDay) const;
    // The column of a date, -1 when it is not shown.
    int ColumnOf(quillet::DateValue day) const;
    // The box of a time span in a column: the part of it that lies in the column's day, so an
    // event ending at midnight reaches the bottom and one that began yesterday starts at the top.
    TRectLTRB TimedRect(int column, quillet::Secs start, quillet::Secs end) const;
    // Lays out the timed items (all-day items get an empty box) and sets overlapping boxes side
    // by side; `priority` (an index, or -1) is always among those shown.
    std::vector<TMoreMark> LayoutTimed(std::vector<TCalItem>& items, int priority = -1) const;
    // The item under the point, -1 for none; `preferred` wins when it holds the point (it is
    // painted on top). `hit` tells whether the press lies on the box's top or bottom edge.
    int ItemAt(const std::vector<TCalItem>& items, int x, int y, int preferred, TGridHit& hit) const;

    // Month view.
    struct TCell {
        quillet::DateValue Date = 0;  // 0 for an empty cell
        TRectLTRB Rect;
    };
    const std::vector<TCell>& Cells() const { return FCells; }
    int RowCount() const { return FRows; }
    int CellAt(int x, int y) const;  // -1 for none
    // Where a cell's "more" mark stands and takes clicks.
    TRectLTRB MoreRect(int cell) const;
    int CellOf(quillet::DateValue day) const;
    // Summaries from the top of each cell down (below the day number) while they fit; returns the
    // cells that could not show every item ("more").
    std::vector<int> LayoutMonth(std::vector<TCalItem>& items, const TMeasureText& measure) const;

private:
    TViewMode FMode;
    int FWidth, FHeight;
    std::array<quillet::DateValue, 7> FDays;
    int FCellWidth = 100, FCellHeight = 100;
    int FRows = 5;
    std::vector<TCell> FCells;
};

// Boxes of one day column that overlap share its width side by side, so each stays readable;
// those that would be narrower than kMinLaneWidth get an empty box and are counted.
std::vector<TMoreMark> SpreadOverlaps(std::vector<TCalItem>& items, int priority = -1);

}  // namespace orvelle
