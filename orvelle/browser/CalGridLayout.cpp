#include "orvelle/browser/CalGridLayout.h"

#include "orvelle/core/CalendarHelper.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

using quillet::DateValue;
using quillet::Secs;
using quillet::kSecondsPerDay;

namespace {

bool Intersects(const TRectLTRB& a, const TRectLTRB& b) {
    return a.Width() > 0 && b.Width() > 0 && a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom &&
           b.Top < a.Bottom;
}

bool Holds(const TRectLTRB& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

TCalGridLayout::TCalGridLayout(TViewMode mode, int width, int height, const std::array<DateValue, 7>& days)
    : FMode(mode), FWidth(width), FHeight(std::max(height, 1)), FDays(days) {
    FCellWidth = mode == TViewMode::MonthView ? width / 7 : (width - kTimeColumnWidth) / 7;
    if (mode == TViewMode::DayView) FCellWidth = width - 10 - kTimeColumnWidth;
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
            cell.Date = grid.CellDate(row, column + 1);
            cell.Rect = {column * FCellWidth, row * FCellHeight, (column + 1) * FCellWidth, (row + 1) * FCellHeight};
            FCells.push_back(cell);
        }
}

QSize TCalGridLayout::ConstrainSize(TViewMode mode, int w, int h, int scrollBoxHeight) {
    switch (mode) {
    case TViewMode::MonthView:
        if (w / 7 < 100) w = 700;
        h = scrollBoxHeight;
        if (h / 5 < 100) h = 500;
        break;
    case TViewMode::WeekView:
        if ((w - kTimeColumnWidth) / 7 < 100) w = 750;
        if (h / kSlotsPerDay < kMinSlotHeight) h = kSlotsPerDay * kMinSlotHeight;
        break;
    case TViewMode::DayView:
        if (w - kTimeColumnWidth < 100) w = 150;
        if (h / kSlotsPerDay < kMinSlotHeight) h = kSlotsPerDay * kMinSlotHeight;
        break;
    }
    return QSize(w, h);
}

int TCalGridLayout::ColumnAt(int x) const {
    if (FMode == TViewMode::DayView) return 0;
    const int column = x < kTimeColumnWidth ? 0 : (x - kTimeColumnWidth) / FCellWidth;
    return std::clamp(column, 0, 6);
}

TRectLTRB TCalGridLayout::ColumnRect(int column) const {
    const int left = kTimeColumnWidth + column * FCellWidth;
    return {left, 0, left + FCellWidth, FHeight};
}

Secs TCalGridLayout::TimeAt(int x, int y) const {
    const double fraction = std::clamp(y, 0, FHeight) / static_cast<double>(FHeight);
    const auto minutes = static_cast<Secs>(std::nearbyint(fraction * 1440.0));
    return DayStart(ColumnAt(x)) + minutes * 60;
}

int TCalGridLayout::YOf(Secs secondsIntoDay) const {
    return static_cast<int>(std::nearbyint(static_cast<double>(secondsIntoDay) / 60.0 * FHeight / 1440.0));
}

int TCalGridLayout::ColumnOf(DateValue day) const {
    const DateValue date = quillet::DateOnly(day);
    const int columns = FMode == TViewMode::WeekView ? 7 : 1;
    for (int i = 0; i < columns; ++i)
        if (quillet::ToSeconds(FDays[i]) == quillet::ToSeconds(date)) return i;
    return -1;
}

TRectLTRB TCalGridLayout::TimedRect(int column, Secs start, Secs end) const {
    const Secs dayStart = DayStart(column);
    const Secs from = std::clamp<Secs>(start - dayStart, 0, kSecondsPerDay);
    const Secs to = std::clamp<Secs>(std::max(end, start) - dayStart, 0, kSecondsPerDay);
    TRectLTRB r;
    if (FMode == TViewMode::DayView) {
        r.Left = kTimeColumnWidth;
        r.Right = FWidth - 10;
    } else {
        r.Left = kTimeColumnWidth + column * FCellWidth;
        r.Right = r.Left + FCellWidth;
    }
    r.Top = YOf(from);
    r.Bottom = YOf(to);
    return r;
}

void SpreadOverlaps(std::vector<TCalItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (Intersects(items[i].Rect, items[j].Rect)) {
                items[j].Rect.Left += 20;
                items[i].Rect.Left += 10;
                items[i].Rect.Right -= 10;
            }
}

void TCalGridLayout::LayoutTimed(std::vector<TCalItem>& items) const {
    for (TCalItem& item : items) {
        const int column = ColumnOf(item.Day);
        item.Rect = item.AllDay || column < 0 ? TRectLTRB{} : TimedRect(column, item.Start, item.End);
    }
    SpreadOverlaps(items);
}

int TCalGridLayout::ItemAt(const std::vector<TCalItem>& items, int x, int y, int preferred, TGridHit& hit) const {
    int found = -1;
    if (preferred >= 0 && preferred < static_cast<int>(items.size()) && Holds(items[preferred].Rect, x, y))
        found = preferred;
    for (int i = static_cast<int>(items.size()) - 1; found < 0 && i >= 0; --i)
        if (Holds(items[i].Rect, x, y)) found = i;
    hit = TGridHit::None;
    if (found < 0) return -1;
    const TRectLTRB& r = items[found].Rect;
    hit = y < r.Top + 2 ? TGridHit::ResizeStart : y > r.Bottom - 5 ? TGridHit::ResizeEnd : TGridHit::Move;
    return found;
}

int TCalGridLayout::CellAt(int x, int y) const {
    for (std::size_t i = 0; i < FCells.size(); ++i)
        if (Holds(FCells[i].Rect, x, y)) return static_cast<int>(i);
    return -1;
}

int TCalGridLayout::CellOf(DateValue day) const {
    const Secs want = quillet::ToSeconds(quillet::DateOnly(day));
    for (std::size_t i = 0; i < FCells.size(); ++i)
        if (FCells[i].Date != 0 && quillet::ToSeconds(FCells[i].Date) == want) return static_cast<int>(i);
    return -1;
}

std::vector<int> TCalGridLayout::LayoutMonth(std::vector<TCalItem>& items, const TMeasureText& measure) const {
    std::vector<int> used(FCells.size(), 15);  // below the day number
    std::vector<int> more;
    for (TCalItem& item : items) {
        item.Rect = {};
        const int cell = CellOf(item.Day);
        if (cell < 0) continue;
        const TRectLTRB& c = FCells[cell].Rect;
        const int h = measure(item.Summary, FCellWidth);
        if (used[cell] + h < FCellHeight) {
            item.Rect = {c.Left, c.Top + used[cell], c.Right, c.Top + used[cell] + h};
            used[cell] += h;
        } else if (std::find(more.begin(), more.end(), cell) == more.end()) {
            more.push_back(cell);
        }
    }
    return more;
}

}  // namespace orvelle
