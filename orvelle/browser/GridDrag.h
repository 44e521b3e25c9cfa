#pragma once
// A drag on the day or week grid, without a widget: what was pressed, and the times the drag
// proposes as the mouse moves. The event itself changes only when the drag ends.
#include "orvelle/browser/CalGridLayout.h"

namespace orvelle {

class TGridDrag {
public:
    // Pixels the mouse must travel before a press becomes a drag: a click that wobbles is a click.
    static constexpr int kThreshold = 4;
    static constexpr quillet::Secs kSnap = 15 * 60;
    static constexpr quillet::Secs kNewLength = 30 * 60;

    enum class TKind { None, Create, Move, ResizeStart, ResizeEnd };

    // A press with the left button at (x, y); `item` is the item under it (-1 for empty grid).
    void Press(const TCalGridLayout& layout, const std::vector<TCalItem>& items, int item, TGridHit hit, int x, int y);
    // True when the proposal changed. The first move past the threshold starts the drag.
    bool MoveTo(const TCalGridLayout& layout, int x, int y);
    void Cancel() { *this = TGridDrag(); }

    bool Pressed() const { return FKind != TKind::None; }
    bool Started() const { return FStarted; }
    TKind Kind() const { return FKind; }
    int Item() const { return FItem; }
    int Column() const { return FColumn; }
    // The proposal: host-local wall times, and the day column the box stands in.
    quillet::Secs Start() const { return FStart; }
    quillet::Secs End() const { return FEnd; }
    bool Changed() const { return FStarted && (FStart != FOrigStart || FEnd != FOrigEnd || FKind == TKind::Create); }

private:
    TKind FKind = TKind::None;
    bool FStarted = false;
    int FItem = -1;
    int FPressX = 0, FPressY = 0;
    int FPressColumn = 0, FColumn = 0;
    quillet::Secs FOrigStart = 0, FOrigEnd = 0, FAnchor = 0;
    quillet::Secs FStart = 0, FEnd = 0;
};

// To the nearest multiple of `step` (halves away from zero).
quillet::Secs SnapSeconds(quillet::Secs value, quillet::Secs step);

}  // namespace orvelle
