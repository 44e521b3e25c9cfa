/*
 * Paints the two panels beside the grid from plain picture data onto a TGdiTool, taking every
 * rectangle from the SidePanelLayout helpers so that what is drawn matches the hit tests. The
 * small calendar stacks its months downward, each drawn relative to a running y0. The list draws a
 * title row and then one row per calendar, highlighting the selected one.
 */
#include "orvelle/browser/SidePainters.h"

#include "orvelle/browser/GridPainter.h"
#include "orvelle/browser/SidePanelLayout.h"

#include <QtGlobal>

namespace orvelle {

void TSidePainters::PaintSmallCalendar(TGdiTool& tool, const TSmallCalendarPicture& picture) {
    const int w = picture.Width;
    int y0 = 0;
    // Each month starts below the one before: y0 grows by SmallMonthHeight(month.Rows), so a
    // five-week month moves the next one down by 20 * 5 + 40 = 140 pixels.
    for (const TSmallMonth& month : picture.Months) {
        tool.SetFont("Tahoma", kMediumFontPx, 1);
        tool.DrawText(month.Caption, 2, y0, 0xFF000000);
        for (int i = 0; i < 7; ++i)
            tool.DrawTextCentred(picture.Initials[i], SmallInitialCell(y0, i, w), Qt::AlignVCenter, 0xFF000000);
        tool.SetFont("Verdana", kSmallFontPx, 1);
        for (int r = 0; r < month.Rows; ++r) {
            const bool todayRow = r == month.TodayRow;
            // Today's week gets a darker band; every other week gets a light one.
            tool.DrawRoundRect(SmallWeekBand(y0, r, w), todayRow ? 0xFF808080 : 0xFFDCDCDC, 50, false, false);
            for (int k = 1; k <= 7; ++k) {
                const int day = month.Days[r][k - 1];
                // A 0 marks a cell with no day of this month, which is left blank.
                if (day == 0) continue;
                const TRectLTRB cell = SmallDayCell(y0, r, k, w);
                // Only the cell whose row and column both match today is filled; the whole today
                // row is drawn with white text over its darker band.
                if (todayRow && k - 1 == month.TodayColumn) tool.FillRect(0xFF87CEEB, cell);
                tool.DrawTextCentred(std::to_string(day), cell, Qt::AlignVCenter, todayRow ? 0xFFFFFFFF : 0xFF000000);
            }
        }
        y0 += SmallMonthHeight(month.Rows);
    }
}

void TSidePainters::PaintList(TGdiTool& tool, const TListPicture& picture) {
    const int w = picture.Width;
    const TRectLTRB title{0, 0, w, kSideRowHeight};
    // The title strip is tiled only when an image is given and not null; otherwise the title is
    // just framed.
    if (picture.Strip && !picture.Strip->isNull()) tool.TileImage(*picture.Strip, title);
    tool.FrameRect(0xFFD3D3D3, title);
    tool.SetFont("Tahoma", kMediumFontPx, 1);
    tool.DrawTextCentred("Calendar", title, Qt::AlignVCenter, 0xFF000000);
    tool.SetFont("Tahoma", kSmallFontPx, 0);
    for (int i = 0; i < static_cast<int>(picture.Rows.size()); ++i) {
        const TListRow& row = picture.Rows[i];
        const TRectLTRB r = ListRowRect(i, w);
        // SelectedIndex of -1, or any value outside the rows, highlights nothing.
        const bool selected = i == picture.SelectedIndex;
        if (selected) tool.FillGloss(0xFF1F1F1F, r);
        tool.DrawText(row.Name, 18, r.Top + 2, selected ? 0xFFFFFFFF : 0xFF000000);
        const QImage* icon = row.Checked ? picture.CheckedIcon : picture.BallIcon;
        // Swaps the red and blue bytes and drops alpha before tinting the icon: 0xFF00AA11 becomes
        // 0x11AA00.
        const std::uint32_t bgr = ((row.Colour & 0xFF) << 16) | (row.Colour & 0xFF00) | ((row.Colour >> 16) & 0xFF);
        if (icon && !icon->isNull()) {
            tool.DrawTinted(bgr, *icon, 0, r.Top + 2);
        } else {
            // Without the icons the state still shows: a filled box when shown, a frame when not.
            const TRectLTRB box{2, r.Top + 3, 16, r.Top + 17};
            if (row.Checked) tool.FillRect(row.Colour, box);
            tool.FrameRect(row.Colour, box);
        }
    }
}

}  // namespace orvelle
