/*
 * Maps between panel pixels and calendar times for the day, week and month views, and lays out
 * event boxes on them. The constructor sets the column width for the view. SetMonth then fills the
 * month cells, which CellAt, CellOf, LayoutMonth and MoreRect read; the day and week views use the
 * time column, ColumnOf and TimedRect instead. A day's 1440 minutes span the full height linearly.
 * LayoutTimed puts each timed item in its column, and SpreadOverlaps then splits overlapping boxes
 * into side-by-side lanes and returns marks that count the boxes that did not fit.
 */
#include "orvelle/browser/CalGridLayout.h"

#include "orvelle/core/CalendarHelper.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

using quillet::DateValue;
using quillet::Secs;
using quillet::kSecondsPerDay;

namespace {

// Overlap test on half-open rectangles; a rectangle with no width overlaps nothing.
bool Intersects(const TRectLTRB& a, const TRectLTRB& b) {
    return a.Width() > 0 && b.Width() > 0 && a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom &&
           b.Top < a.Bottom;
}

// Left and top edges count as inside and right and bottom edges do not, so two neighbouring cells
// never both hold one point.
bool Holds(const TRectLTRB& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

TCalGridLayout::TCalGridLayout(TViewMode mode, int width, int height, const std::array<DateValue, 7>& days)
    : FMode(mode), FWidth(width), FHeight(std::max(height, 1)), FDays(days) {
    // Example: week view at width 750 gives (750 - 50) / 7 = 100 per column. Day view has one
    // column of width - 60, which leaves a 10-pixel margin on the right.
    FCellWidth = mode == TViewMode::MonthView ? width / 7 : (width - kTimeColumnWidth) / 7;
    if (mode == TViewMode::DayView) FCellWidth = width - 10 - kTimeColumnWidth;
    // Kept at least 1 so that ColumnAt never divides by zero.
    FCellWidth = std::max(FCellWidth, 1);
}

void TCalGridLayout::SetMonth(const TCalendarHelper& grid) {
    FRows = grid.RowCount();
    FCellWidth = std::max(FWidth / 7, 1);
    FCellHeight = std::max(FHeight / FRows, 1);
    FCells.clear();
    for (int row = 0; row < FRows; ++row)
        for (int column = 0; column < 7; ++column) {
            TCell cell;
            // CellDate takes its column counting from 1.
            cell.Date = grid.CellDate(row, column + 1);
            // Cells are stored row by row, so a cell's index is row * 7 + column; the month view
            // has no time column.
            cell.Rect = {column * FCellWidth, row * FCellHeight, (column + 1) * FCellWidth, (row + 1) * FCellHeight};
            FCells.push_back(cell);
        }
}

QSize TCalGridLayout::ConstrainSize(TViewMode mode, int w, int h, int scrollBoxHeight) {
    switch (mode) {
    case TViewMode::MonthView:
        // A month column under 100 pixels resets the width to 700, seven 100-pixel columns. The
        // height comes from the scroll box and is reset to 500 when five rows would each be under
        // 100.
        if (w / 7 < 100) w = 700;
        h = scrollBoxHeight;
        if (h / 5 < 100) h = 500;
        break;
    case TViewMode::WeekView:
        if ((w - kTimeColumnWidth) / 7 < 100) w = 750;
        // Each half hour needs at least kMinSlotHeight pixels; below that the height becomes 48 *
        // 32 = 1536.
        if (h / kSlotsPerDay < kMinSlotHeight) h = kSlotsPerDay * kMinSlotHeight;
        break;
    case TViewMode::DayView:
        // A width of 150 leaves the single column 100 pixels beside the time labels.
        if (w - kTimeColumnWidth < 100) w = 150;
        if (h / kSlotsPerDay < kMinSlotHeight) h = kSlotsPerDay * kMinSlotHeight;
        break;
    }
    return QSize(w, h);
}

int TCalGridLayout::ColumnAt(int x) const {
    if (FMode == TViewMode::DayView) return 0;
    // An x inside the time column counts as the first day, and the result is clamped to the seven
    // week columns.
    const int column = x < kTimeColumnWidth ? 0 : (x - kTimeColumnWidth) / FCellWidth;
    return std::clamp(column, 0, 6);
}

TRectLTRB TCalGridLayout::ColumnRect(int column) const {
    const int left = kTimeColumnWidth + column * FCellWidth;
    return {left, 0, left + FCellWidth, FHeight};
}

Secs TCalGridLayout::TimeAt(int x, int y) const {
    // y is clamped into the panel, turned into whole minutes of the day, and added to that
    // column's day start. Example: FHeight 1536 and y 768 give 720 minutes, 12:00.
    const double fraction = std::clamp(y, 0, FHeight) / static_cast<double>(FHeight);
    const auto minutes = static_cast<Secs>(std::nearbyint(fraction * 1440.0));
    return DayStart(ColumnAt(x)) + minutes * 60;
}

int TCalGridLayout::YOf(Secs secondsIntoDay) const {
    // Inverse of TimeAt: 13:30 (48600 s) on a 1536-pixel panel gives 810 / 1440 * 1536 = 864.
    return static_cast<int>(std::nearbyint(static_cast<double>(secondsIntoDay) / 60.0 * FHeight / 1440.0));
}

int TCalGridLayout::ColumnOf(DateValue day) const {
    const DateValue date = quillet::DateOnly(day);
    // Day view checks only the first entry of FDays. A date with the time stripped is matched by
    // its seconds, and -1 means the date is not shown.
    const int columns = FMode == TViewMode::WeekView ? 7 : 1;
    for (int i = 0; i < columns; ++i)
        if (quillet::ToSeconds(FDays[i]) == quillet::ToSeconds(date)) return i;
    return -1;
}

TRectLTRB TCalGridLayout::TimedRect(int column, Secs start, Secs end) const {
    const Secs dayStart = DayStart(column);
    // Both ends are clamped into the column's day, so an event crossing midnight is cut at the
    // day's edges, and an end before its start gives a box of zero height.
    const Secs from = std::clamp<Secs>(start - dayStart, 0, kSecondsPerDay);
    const Secs to = std::clamp<Secs>(std::max(end, start) - dayStart, 0, kSecondsPerDay);
    TRectLTRB r;
    if (FMode == TViewMode::DayView) {
        r.Left = kTimeColumnWidth;
        // In day view the box spans the width less the 10-pixel right margin, as in the
        // constructor.
        r.Right = FWidth - 10;
    } else {
        r.Left = kTimeColumnWidth + column * FCellWidth;
        r.Right = r.Left + FCellWidth;
    }
    r.Top = YOf(from);
    r.Bottom = YOf(to);
    return r;
}

std::vector<TMoreMark> SpreadOverlaps(std::vector<TCalItem>& items, int priority) {
    // Per day column, by start: a run of boxes that overlap one another shares the column in
    // lanes, each box in the first lane that is free over its span. Lanes narrower than
    // kMinLaneWidth are not made: what does not fit is counted instead.
    std::vector<TMoreMark> marks;
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i].Rect.Width() > 0) order.push_back(i);
    // Sorted by column, then by top. The sort is stable, so boxes at the same place keep their
    // input order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TRectLTRB &ra = items[a].Rect, &rb = items[b].Rect;
        return ra.Left != rb.Left ? ra.Left < rb.Left : ra.Top < rb.Top;
    });
    std::size_t first = 0;
    while (first < order.size()) {
        const int left = items[order[first]].Rect.Left, right = items[order[first]].Rect.Right;
        const int top = items[order[first]].Rect.Top;
        int bottom = items[order[first]].Rect.Bottom;
        std::size_t last = first + 1;
        // A run grows while the next box in the same column starts above the run's lowest bottom,
        // so a chain of overlaps forms one run.
        while (last < order.size() && items[order[last]].Rect.Left == left && items[order[last]].Rect.Top < bottom) {
            bottom = std::max(bottom, items[order[last]].Rect.Bottom);
            ++last;
        }
        std::vector<int> run(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(last));
        // The item being dragged or selected takes its lane first, so it is never the one left out.
        auto p = std::find(run.begin(), run.end(), priority);
        // rotate moves the priority item to the front and keeps the others in their order.
        if (p != run.end()) std::rotate(run.begin(), p, p + 1);
        const int width = right - left;
        // At least one lane, so even a column narrower than kMinLaneWidth still shows one box.
        const int maxLanes = std::max(1, width / kMinLaneWidth);
        std::vector<std::vector<std::pair<int, int>>> lanes;
        std::vector<int> laneOf(run.size(), -1);
        int hidden = 0;
        for (std::size_t k = 0; k < run.size(); ++k) {
            const TRectLTRB& r = items[run[k]].Rect;
            std::size_t lane = 0;
            auto busy = [&](std::size_t l) {
                return std::any_of(lanes[l].begin(), lanes[l].end(), [&](const std::pair<int, int>& span) {
                    return span.first < r.Bottom && r.Top < span.second;
                });
            };
            while (lane < lanes.size() && busy(lane)) ++lane;
            if (lane == lanes.size()) {
                // When every lane is busy and no new lane fits, the box is hidden and counted.
                if (static_cast<int>(lanes.size()) == maxLanes) {
                    ++hidden;
                    continue;
                }
                lanes.emplace_back();
            }
            lanes[lane].emplace_back(r.Top, r.Bottom);
            laneOf[k] = static_cast<int>(lane);
        }
        const int count = static_cast<int>(lanes.size());
        for (std::size_t k = 0; k < run.size(); ++k) {
            TRectLTRB& r = items[run[k]].Rect;
            if (laneOf[k] < 0) {
                // A hidden box gets an empty rect, so ItemAt never hits it.
                r = {};
            } else if (count > 1) {
                r.Left = left + width * laneOf[k] / count;
                r.Right = left + width * (laneOf[k] + 1) / count - 1;
            }
        }
        // The mark sits at the run's top right and carries the hidden count.
        if (hidden > 0) marks.push_back({right, top, hidden});
        first = last;
    }
    return marks;
}

std::vector<TMoreMark> TCalGridLayout::LayoutTimed(std::vector<TCalItem>& items, int priority) const {
    for (TCalItem& item : items) {
        const int column = ColumnOf(item.Day);
        // All-day items and days outside the view get an empty rect.
        item.Rect = item.AllDay || column < 0 ? TRectLTRB{} : TimedRect(column, item.Start, item.End);
    }
    return SpreadOverlaps(items, priority);
}

int TCalGridLayout::ItemAt(const std::vector<TCalItem>& items, int x, int y, int preferred, TGridHit& hit) const {
    int found = -1;
    // The preferred item wins when it holds the point, so a dragged box stays grabbed even under
    // others; otherwise the search runs from the end of the list.
    if (preferred >= 0 && preferred < static_cast<int>(items.size()) && Holds(items[preferred].Rect, x, y))
        found = preferred;
    for (int i = static_cast<int>(items.size()) - 1; found < 0 && i >= 0; --i)
        if (Holds(items[i].Rect, x, y)) found = i;
    hit = TGridHit::None;
    if (found < 0) return -1;
    const TRectLTRB& r = items[found].Rect;
    // The top 2 pixels resize the start, the bottom 5 resize the end, and the rest moves the box.
    // E.g. for a box from 100 to 140, y 101 resizes the start, y 136 resizes the end and y 120
    // moves it.
    hit = y < r.Top + 2 ? TGridHit::ResizeStart : y > r.Bottom - 5 ? TGridHit::ResizeEnd : TGridHit::Move;
    return found;
}

int TCalGridLayout::CellAt(int x, int y) const {
    for (std::size_t i = 0; i < FCells.size(); ++i)
        if (Holds(FCells[i].Rect, x, y)) return static_cast<int>(i);
    return -1;
}

int TCalGridLayout::CellOf(DateValue day) const {
    // The month's days stand in consecutive cells from the first that holds a date.
    const Secs want = quillet::ToSeconds(quillet::DateOnly(day));
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        if (FCells[i].Date == 0) continue;
        // Leading blank cells are skipped, then whole days are counted from the first dated cell.
        // E.g. if cell 3 holds the 1st, the 10th gives offset 9 and cell 12.
        const Secs offset = (want - quillet::ToSeconds(FCells[i].Date)) / kSecondsPerDay;
        const std::size_t at = i + static_cast<std::size_t>(std::max<Secs>(offset, 0));
        // A day before the first date, past the grid, or landing on a blank cell gives -1.
        if (want < quillet::ToSeconds(FCells[i].Date) || at >= FCells.size() || FCells[at].Date == 0) return -1;
        return static_cast<int>(at);
    }
    return -1;
}

std::vector<int> TCalGridLayout::LayoutMonth(std::vector<TCalItem>& items, const TMeasureText& measure) const {
    // Items stack downward in each cell, starting kMonthItemsTop pixels below the cell's top.
    std::vector<int> used(FCells.size(), kMonthItemsTop);
    std::vector<bool> full(FCells.size(), false);
    std::vector<int> more;
    for (TCalItem& item : items) {
        item.Rect = {};
        const int cell = CellOf(item.Day);
        // A full cell measures nothing more: a busy day holds hundreds of events.
        if (cell < 0 || full[cell]) continue;
        const TRectLTRB& c = FCells[cell].Rect;
        // measure gives the height the summary takes at the cell width.
        const int h = measure(item.Summary, FCellWidth);
        // An item is placed only if it ends above the cell's bottom. The first item that does not
        // fit marks the cell full and adds it once to the returned cells, and later items for that
        // cell are skipped.
        if (used[cell] + h < FCellHeight) {
            item.Rect = {c.Left, c.Top + used[cell], c.Right, c.Top + used[cell] + h};
            used[cell] += h;
        } else {
            full[cell] = true;
            more.push_back(cell);
        }
    }
    return more;
}

TRectLTRB TCalGridLayout::MoreRect(int cell) const {
    const TRectLTRB& c = FCells[static_cast<std::size_t>(cell)].Rect;
    // The "more" box sits in the cell's top strip at the right, kMoreWidth wide, or spans the
    // whole cell when the cell is narrower than that.
    return {std::max(c.Left, c.Right - kMoreWidth), c.Top, c.Right, c.Top + kMonthItemsTop};
}

}  // namespace orvelle
