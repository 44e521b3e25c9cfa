/*
 * Gives the day columns their width and stacks each shown day's all-day items down its column, one
 * measured summary height apiece. Rects stay index-aligned with the items, and the header grows by
 * the tallest column's stack.
 */
#include "orvelle/browser/CalHeaderLayout.h"

#include <algorithm>

namespace orvelle {

int HeaderDayWidth(TViewMode mode, int width, int scrollBarWidth) {
    // One column spans all but the time column and a 10-pixel margin; the minimum of 1 keeps a
    // narrow window's width positive.
    if (mode == TViewMode::DayView) return std::max(width - kTimeColumnWidth - 10, 1);
    int day = (width - kTimeColumnWidth) / 7;
    // Only once a column would exceed 100 pixels does the scroll bar's width come off the seven
    // columns.
    if (day > 100) day = (width - kTimeColumnWidth - scrollBarWidth) / 7;
    return std::max(day, 1);
}

TCalHeaderLayout LayoutHeader(TViewMode mode, int width, int scrollBarWidth, const std::array<quillet::DateValue, 7>& days,
                              const std::vector<const TCalItem*>& allDay, const TMeasureText& measure) {
    TCalHeaderLayout out;
    out.DayWidth = HeaderDayWidth(mode, width, scrollBarWidth);
    if (mode == TViewMode::MonthView) return out;
    std::array<int, 7> sums{};
    const quillet::Secs first = quillet::ToSeconds(days[0]);
    for (const TCalItem* item : allDay) {
        auto d = static_cast<int>((quillet::ToSeconds(quillet::DateOnly(item->Day)) - first) / quillet::kSecondsPerDay);
        // The day view shows one column, so every item goes in column 0.
        if (mode == TViewMode::DayView) d = 0;
        if (d < 0 || d > 6) {
            // An item outside the seven days still gets an empty box, keeping Rects aligned with
            // allDay.
            out.Rects.push_back({});
            continue;
        }
        const int h = measure(item->Summary, out.DayWidth);
        const int left = kTimeColumnWidth + d * out.DayWidth;
        const int top = kHeaderTop + sums[d];
        out.Rects.push_back({left + 2, top + 2, left + out.DayWidth - 2, top + h - 2});
        sums[d] += h;
    }
    // The tallest column's stack; 0 when there are no items.
    out.AllDayHeight = *std::max_element(sums.begin(), sums.end());
    return out;
}

}  // namespace orvelle
