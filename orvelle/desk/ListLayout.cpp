/*
 * Measures list rows into stacked vertical bands, then paints them back with the same fonts and
 * width, so RowAt hits what was drawn.
 */
#include "orvelle/desk/ListLayout.h"

#include "orvelle/desk/ListDot.h"

namespace orvelle {

void TListLayout::Place(std::vector<TDeskListRow> rows, std::vector<TDeskListRowStyle> styles, TGdiTool& measure, int left,
                        int top, int maxWidth) {
    FRows = std::move(rows);
    FStyles = std::move(styles);
    // One style per row: extra styles are dropped and missing ones get defaults, so Style(i) is
    // valid for every row.
    FStyles.resize(FRows.size());
    FLeft = left;
    FTop = top;
    FMaxWidth = maxWidth;
    FTops.clear();
    FHeights.clear();
    int y = top;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        measure.SetCurrentFont(&FStyles[i].Font);
        const int h = measure.MeasureTextHeight(FRows[i].Text, maxWidth);
        FTops.push_back(y);
        FHeights.push_back(h);
        // Example: top 10 and heights 20 and 25 give tops 10 and 30 and a bottom of 55.
        y += h;
    }
    // Otherwise the tool would keep a pointer into FStyles, which a later Place or Clear replaces.
    measure.SetCurrentFont(nullptr);
    FBottom = y;
}

int TListLayout::RowAt(int y) const {
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (y >= FTops[i] && y < FTops[i] + FHeights[i]) return static_cast<int>(i);
    return -1;
}

void PaintListRows(TGdiTool& tool, const TListLayout& layout) {
    const int x = layout.Left() + 5;
    for (int i = 0; i < layout.Count(); ++i) {
        const TDeskListRowStyle& style = layout.Style(i);
        if (style.Dot) tool.DrawDot(ListDotLeft(x, &style.Font), layout.Top(i) + style.DotTop, style.DotColor);
        tool.SetCurrentFont(&style.Font);
        tool.DrawWrappedText(layout.Rows()[static_cast<std::size_t>(i)].Text, layout.MaxWidth(), x, layout.Top(i), style.Color);
    }
    tool.SetCurrentFont(nullptr);
}

}  // namespace orvelle
