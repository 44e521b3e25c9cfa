#pragma once
// Draws the browser's grid from plain data: hour lines and labels, day columns or month cells,
// and the laid-out items.
#include "orvelle/browser/CalGridLayout.h"

#include <QPainter>
#include <functional>

namespace orvelle {

struct TGridPicture {
    const TCalGridLayout* Layout = nullptr;
    const std::vector<TCalItem>* Items = nullptr;  // laid out
    std::vector<int> MoreCells;                      // month view
    std::vector<TMoreMark> MoreMarks;                // day and week views
    int SelectedCalendar = -1;
    int SelectedItem = -1;
    int SelectedColumn = 0;  // week view
    int SelectedCell = 0;    // month view
    quillet::DateValue Today = 0;
    bool TwelveHour = false;
    std::function<std::string(quillet::Secs)> TimeText;  // an item's start as the user reads times
};

// Fonts: the sizes are those of the grid in pixels.
constexpr int kSmallFontPx = 13, kMediumFontPx = 16, kLargeFontPx = 27;
// Event boxes narrower than this show no text.
constexpr int kMinTextWidth = 40;

class TGridPainter {
public:
    // `painter` is active on the panel's image; `tool` draws through it.
    static void Paint(QPainter& painter, TGdiTool& tool, const TGridPicture& picture);
    // One event box with its start and summary; `selected`: in the chosen calendar's style.
    static void PaintTimedItem(QPainter& painter, TGdiTool& tool, const TGridPicture& picture, const TCalItem& item, bool selected);

private:
    static void PaintBase(QPainter& painter, TGdiTool& tool, const TGridPicture& picture);
    static void PaintMonthItems(TGdiTool& tool, const TGridPicture& picture);
};

// A one-pixel line in an ARGB colour.
void DrawLine(QPainter& painter, TColor color, int x1, int y1, int x2, int y2);

}  // namespace orvelle
