/*
 * Draws one TGridPicture in layers: PaintBase lays down lines, hour labels, highlights and day
 * numbers, then either the month view's items and "more" marks, or the timed boxes in stacking
 * order followed by the "+N" marks. The picture's Layout and Items pointers are read without
 * checks, so both must be set. Nothing is kept between calls; colours are ARGB values.
 */
#include "orvelle/browser/GridPainter.h"

#include "orvelle/browser/HourLabel.h"

#include <algorithm>

namespace orvelle {

void DrawLine(QPainter& painter, TColor color, int x1, int y1, int x2, int y2) {
    // A one-pixel pen in the given ARGB colour.
    painter.setPen(QPen(QColor::fromRgba(color), 1));
    painter.drawLine(x1, y1, x2, y2);
}

void TGridPainter::Paint(QPainter& painter, TGdiTool& tool, const TGridPicture& picture) {
    // Without antialiasing, a one-pixel line lands on one pixel row instead of spreading over two.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintBase(painter, tool, picture);
    const TCalGridLayout& layout = *picture.Layout;
    if (layout.Mode() == TViewMode::MonthView) {
        PaintMonthItems(tool, picture);
        return;
    }
    const auto& items = *picture.Items;
    // Other calendars first, then the chosen calendar's, the selected item on top.
    auto ofSelected = [&](const TCalItem& item) { return item.Calendar == picture.SelectedCalendar && item.Calendar >= 0; };
    // Later boxes cover earlier ones: other calendars' items first, then the chosen calendar's
    // except the selected item, which is drawn last of all.
    for (const TCalItem& item : items)
        if (!ofSelected(item)) PaintTimedItem(painter, tool, picture, item, false);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (ofSelected(items[i]) && i != picture.SelectedItem) PaintTimedItem(painter, tool, picture, items[i], true);
    // The selected item gets the selected style only when it belongs to the chosen calendar.
    if (picture.SelectedItem >= 0 && picture.SelectedItem < static_cast<int>(items.size()))
        PaintTimedItem(painter, tool, picture, items[picture.SelectedItem], ofSelected(items[picture.SelectedItem]));
    tool.SetFont("Tahoma", kSmallFontPx, 1);
    for (const TMoreMark& mark : picture.MoreMarks) {
        const std::string text = mark.Text();
        // The mark's box is sized to its text, measured up to 200 pixels.
        const TRectLTRB box = mark.Box(tool.MeasureTextWidth(text, 200));
        tool.DrawRoundRect(box, 0xE0303030, 30, false, false);
        tool.DrawTextCentred(text, box, Qt::AlignVCenter, 0xFFFFFFFF);
    }
}

void TGridPainter::PaintBase(QPainter& painter, TGdiTool& tool, const TGridPicture& picture) {
    const TCalGridLayout& layout = *picture.Layout;
    // The picture is white already (the panel clears it before every paint).
    const int w = layout.Width(), h = layout.Height();
    if (layout.Mode() == TViewMode::MonthView) {
        const int rows = layout.RowCount(), cw = layout.CellWidth(), ch = layout.CellHeight();
        // Rows + 1 horizontal and 8 vertical lines, so the outer border is drawn as well.
        for (int k = 0; k <= rows; ++k) DrawLine(painter, kGridLineColour, 0, k * ch, w, k * ch);
        for (int k = 0; k <= 7; ++k) DrawLine(painter, kGridLineColour, k * cw, h, k * cw, 0);
        tool.SetFont("Tahoma", kMediumFontPx, 1);
        const auto& cells = layout.Cells();
        const quillet::Secs today = quillet::ToSeconds(quillet::DateOnly(picture.Today));
        for (int k = 0; k < static_cast<int>(cells.size()); ++k) {
            const auto& c = cells[k];
            // The selected cell is filled before its number, so the number shows over the
            // highlight; a cell with date 0 can be highlighted but gets no number.
            if (k == picture.SelectedCell) tool.FillRect(kHighlightColour, c.Rect);
            if (c.Date == 0) continue;
            const int day = quillet::ValueToFields(c.Date).day;
            // Today is found by comparing dates in seconds; its number is drawn in a different
            // colour from the others.
            const TColor colour = quillet::ToSeconds(c.Date) == today ? 0xFFFF0000 : 0xFF000000;
            tool.DrawText(std::to_string(day), c.Rect.Left + 2, c.Rect.Top + 2, colour);
        }
        return;
    }
    const int r = layout.RowHeight();
    tool.SetFont("Tahoma", kSmallFontPx, 1);
    // Even rows are hour lines drawn from x = 0 and labelled with hour i / 2; odd rows are lines
    // that start after the time column.
    for (int i = 0; i <= kSlotsPerDay + 1; ++i) {
        const int y = r * i;
        if (i % 2 == 0) {
            DrawLine(painter, kHourLineColour, 0, y, w - 10, y);
            // The label guard skips hour 24, so the last line of the day has no label.
            if (i / 2 < 24) tool.DrawText(HourLabel(i / 2, picture.TwelveHour), 3, y + 3, 0xFF808080);
        } else {
            DrawLine(painter, kGridLineColour, kTimeColumnWidth, y, w - 10, y);
        }
    }
    if (layout.Mode() == TViewMode::DayView) {
        // The day view has one column, so only the line after the time column is drawn.
        DrawLine(painter, kGridLineColour, kTimeColumnWidth, h, kTimeColumnWidth, 0);
        return;
    }
    // Eight lines bound seven columns; j == 7 is the right edge, so it is never filled.
    for (int j = 0; j <= 7; ++j) {
        const int x = j * layout.CellWidth() + kTimeColumnWidth;
        // The highlight is filled before the column's line, so the line stays visible on top of
        // it.
        if (j == picture.SelectedColumn && j < 7) tool.FillRect(kHighlightColour, {x, 0, x + layout.CellWidth(), h});
        DrawLine(painter, kGridLineColour, x, h - 10, x, 0);
    }
}

void TGridPainter::PaintMonthItems(TGdiTool& tool, const TGridPicture& picture) {
    const TCalGridLayout& layout = *picture.Layout;
    tool.SetFont("Tahoma", kSmallFontPx, 0);
    for (const TCalItem& item : *picture.Items) {
        // Items given no width in the layout are not drawn.
        if (item.Rect.Width() <= 0) continue;
        // The chosen calendar's items get a filled box with white text; other items show their
        // summary in their own colour without a box.
        if (item.Calendar == picture.SelectedCalendar && item.Calendar >= 0) {
            tool.DrawRoundRect(item.Rect, item.Colour, 50, false, false);
            tool.DrawWrappedText(item.Summary, layout.CellWidth(), item.Rect.Left, item.Rect.Top, 0xFFFFFFFF);
        } else {
            tool.DrawWrappedText(item.Summary, layout.CellWidth(), item.Rect.Left, item.Rect.Top, item.Colour);
        }
    }
    for (int cell : picture.MoreCells) {
        const TRectLTRB m = layout.MoreRect(cell);
        // "more" is right-aligned in the cell's mark box with a 2-pixel gap.
        tool.DrawText("more", m.Right - tool.MeasureTextWidth("more", layout.CellWidth()) - 2, m.Top, 0xFF808080);
    }
}

void TGridPainter::PaintTimedItem(QPainter& painter, TGdiTool& tool, const TGridPicture& picture, const TCalItem& item, bool selected) {
    // All-day items and items given no width get no timed box.
    if (item.AllDay || item.Rect.Width() <= 0) return;
    TColor text;
    if (selected) {
        tool.DrawRoundRect(item.Rect, item.Colour, 10, !item.Unselected, true);
        text = 0xFFFFFFFF;
    } else {
        // Other calendars' boxes are a lightened fill with text in the item's colour at full
        // alpha.
        tool.DrawRoundRect(item.Rect, Lighten(item.Colour, 125), 10, false, false);
        text = WithAlpha(item.Colour, 255);
    }
    // A box too narrow for a word shows its colour only: letters stacked one per line read as noise.
    if (item.Rect.Width() < kMinTextWidth) return;
    // Kept at 1 or more so the wrap width is never zero or negative.
    const int width = std::max(item.Rect.Width() - 4, 1);
    // Short events show what fits in their box; their text never runs over the next hour.
    painter.save();
    // The clip keeps text inside its box; the restore below removes it before the next item.
    painter.setClipRect(item.Rect.ToQRect());
    tool.SetFont("Tahoma", kSmallFontPx, 1);
    const std::string time = picture.TimeText ? picture.TimeText(item.Start) : std::string();
    // One line: a narrow box cuts the time off rather than stacking its digits over the summary.
    tool.DrawText(time, item.Rect.Left + 2, item.Rect.Top + 2, text);
    // The summary goes under the time line only when the box is taller than 20 pixels.
    if (item.Rect.Height() > 20) {
        tool.SetFont("Tahoma", kSmallFontPx, 0);
        tool.DrawWrappedText(item.Summary, width, item.Rect.Left + 2, item.Rect.Top + 18, text);
    }
    painter.restore();
}

}  // namespace orvelle
