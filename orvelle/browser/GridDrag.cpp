/*
 * Press records what lies under the mouse and the starting times; MoveTo turns later positions
 * into a proposed start and end snapped to 15 minutes; the owner reads Start, End, Column and
 * Changed when the button comes up. MoveTo does nothing until a press, and nothing until the mouse
 * has moved past the threshold. Create and both resizes stay within the pressed day; Move can
 * carry the box to another column.
 */
#include "orvelle/browser/GridDrag.h"

#include <algorithm>
#include <cstdlib>

namespace orvelle {

using quillet::Secs;
using quillet::kSecondsPerDay;

Secs SnapSeconds(Secs value, Secs step) {
    const Secs half = step / 2;
    // Negatives are mirrored, so halves round away from zero: with step 900, 449 gives 0, 450
    // gives 900, and -450 gives -900.
    return value >= 0 ? (value + half) / step * step : -((-value + half) / step * step);
}

void TGridDrag::Press(const TCalGridLayout& layout, const std::vector<TCalItem>& items, int item, TGridHit hit, int x, int y) {
    // Clears every field, so nothing of an earlier drag carries over.
    Cancel();
    FPressX = x;
    FPressY = y;
    FPressColumn = FColumn = layout.ColumnAt(x);
    if (item < 0) {
        FKind = TKind::Create;
        // The press is snapped within its day: 9:23 gives 9:30 (1380 s + 450 = 1830, / 900 = 2, so
        // 1800 s past 9:00).
        FAnchor = layout.DayStart(FColumn) + SnapSeconds(layout.TimeAt(x, y) - layout.DayStart(FColumn), kSnap);
        // The 30-minute default must end by midnight: a press at 23:50 anchors at 23:30.
        FAnchor = std::min(FAnchor, layout.DayStart(FColumn) + kSecondsPerDay - kNewLength);
        FStart = FOrigStart = FAnchor;
        FEnd = FOrigEnd = FAnchor + kNewLength;
        return;
    }
    const TCalItem& it = items[item];
    // All-day items cannot be dragged; the kind stays None, so Pressed is false.
    if (it.AllDay) return;
    FItem = item;
    FStart = FOrigStart = it.Start;
    FEnd = FOrigEnd = it.End;
    const int column = layout.ColumnOf(it.Day);
    // When the item's day has no column (-1), the pressed column stays.
    if (column >= 0) FPressColumn = FColumn = column;
    FKind = hit == TGridHit::ResizeStart ? TKind::ResizeStart : hit == TGridHit::ResizeEnd ? TKind::ResizeEnd : TKind::Move;
}

bool TGridDrag::MoveTo(const TCalGridLayout& layout, int x, int y) {
    if (FKind == TKind::None) return false;
    if (!FStarted) {
        // Distance is counted in x plus y: 2 right and 1 down makes 3, still a click.
        if (std::abs(x - FPressX) + std::abs(y - FPressY) < kThreshold) return false;
        FStarted = true;
    }
    const Secs oldStart = FStart, oldEnd = FEnd;
    const Secs dayStart = layout.DayStart(FPressColumn), dayEnd = dayStart + kSecondsPerDay;
    // Resizing and creating keep to the pressed column whatever x does.
    const Secs at = dayStart + SnapSeconds(layout.TimeAt(layout.ColumnRect(FPressColumn).Left, y) - dayStart, kSnap);
    switch (FKind) {
    case TKind::Create: {
        Secs lo = std::min(FAnchor, at), hi = std::max(FAnchor, at);
        if (hi - lo < kNewLength) hi = lo + kNewLength;
        if (hi > dayEnd) {
            // Capped at midnight while keeping 30 minutes where the anchor allows: a drag past the
            // end of the day gives 23:30 to 24:00.
            hi = dayEnd;
            lo = std::min(lo, hi - kNewLength);
        }
        FStart = lo;
        FEnd = hi;
        break;
    }
    case TKind::ResizeStart:
        // The start stays at least 15 minutes before the original end: an end at 10:00 allows a
        // start up to 9:45; the max keeps the range valid when the end is near the day's start.
        FStart = std::clamp(at, dayStart, std::max(dayStart, FOrigEnd - kSnap));
        break;
    case TKind::ResizeEnd:
        // Likewise the end stays at least 15 minutes after the original start and no later than
        // midnight.
        FEnd = std::clamp(at, std::min(FOrigStart + kSnap, dayEnd), dayEnd);
        break;
    case TKind::Move: {
        FColumn = layout.ColumnAt(x);
        const Secs length = FOrigEnd - FOrigStart;
        // The grid's height stands for 1440 minutes: with a height of 960, 40 pixels down is 60
        // minutes; the division cuts toward zero.
        const Secs minutes = static_cast<Secs>(y - FPressY) * 1440 / layout.Height();
        Secs start = FOrigStart + (FColumn - FPressColumn) * kSecondsPerDay + SnapSeconds(minutes * 60, kSnap);
        // A box that fits in one day stays in the day it is dragged to.
        if (length <= kSecondsPerDay && FOrigStart >= layout.DayStart(FPressColumn)) {
            const Secs targetDay = layout.DayStart(FColumn);
            start = std::clamp(start, targetDay, targetDay + kSecondsPerDay - length);
        }
        FStart = start;
        FEnd = start + length;
        break;
    }
    case TKind::None:
        break;
    }
    // Create always reports a change, so the new box is redrawn on every move even when its times
    // stay the same.
    return FStart != oldStart || FEnd != oldEnd || FKind == TKind::Create;
}

}  // namespace orvelle
