#pragma once
// Where the header above the grid puts the all-day events: one column per shown day, each day's
// events stacked under one another, and the header as high as the tallest day needs.
#include "orvelle/browser/CalGridLayout.h"

#include <vector>

namespace orvelle {

constexpr int kHeaderTop = 70;  // title band and day names above the all-day rows

struct TCalHeaderLayout {
    int DayWidth = 0;
    int AllDayHeight = 0;
    std::vector<TRectLTRB> Rects;  // one per all-day item, in their order
    int Height(TViewMode mode) const { return mode == TViewMode::MonthView ? kHeaderTop : kHeaderTop + AllDayHeight; }
};

// The day columns' width: the grid's, less a vertical scroll bar's share once they are wide.
int HeaderDayWidth(TViewMode mode, int width, int scrollBarWidth);

// `allDay` are the header's items; their `Day` picks the column (from days[0]).
TCalHeaderLayout LayoutHeader(TViewMode mode, int width, int scrollBarWidth, const std::array<quillet::DateValue, 7>& days,
                              const std::vector<const TCalItem*>& allDay, const TMeasureText& measure);

}  // namespace orvelle
