/*
 * Formats dates in a fixed English locale and paints the browser header from a THeaderPicture, all
 * through the tool and painter passed in. The order is a white background with a grey title band,
 * the title, the optional tiled strip, then the column texts for the view mode. The time views
 * then add separator lines and, when a layout is given, the all-day events as rounded boxes with
 * wrapped summaries.
 */
#include "orvelle/browser/HeaderPainter.h"

#include "orvelle/browser/GridPainter.h"

#include <QDate>
#include <QLocale>

namespace orvelle {

std::string FormatBrowserDate(quillet::DateValue date, const char* qtFormat) {
    const auto f = quillet::ValueToFields(date);
    // A static en_US locale keeps month and day names in English whatever the system locale is. It
    // is built once, on the first call.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(QDate(f.year, f.month, f.day), QString::fromLatin1(qtFormat)).toStdString();
}

void THeaderPainter::Paint(QPainter& painter, TGdiTool& tool, const THeaderPicture& picture) {
    const int w = picture.Width, h = picture.Height;
    tool.FillRect(0xFFFFFFFF, {0, 0, w, h});
    tool.FillRect(0xFF7D7D7D, {0, 0, w, 50});
    tool.SetFont("Tahoma", kLargeFontPx, 1);
    // The month view indents the title further than the time views.
    tool.DrawText(picture.Title, picture.Mode == TViewMode::MonthView ? 10 : 4, 10, 0xFFFFFFFF);
    // The strip is skipped when it is absent or a null image. In the month view it covers
    // everything below the title band; in the time views it stops at y 70, where the separator
    // lines sit.
    if (picture.Strip && !picture.Strip->isNull()) tool.TileImage(*picture.Strip, {0, 50, w, picture.Mode == TViewMode::MonthView ? h + 1 : 70});
    DrawLine(painter, 0xFFA0A0A0, 0, 69, w, 69);
    tool.SetFont("Tahoma", kMediumFontPx, 1);
    // Without a layout, the width past the time column is split into seven days. For example, w =
    // 770 with a 70-pixel time column would give 100 per day.
    const int dayWidth = picture.Layout ? picture.Layout->DayWidth : (w - kTimeColumnWidth) / 7;
    switch (picture.Mode) {
    case TViewMode::MonthView:
        // Month columns split the full width into seven, with no time column. Returning here skips
        // the separator lines and the all-day boxes below.
        for (int i = 0; i < 7; ++i) tool.DrawText(picture.ColumnTexts[i], i * (w / 7) + 10, 52, 0xFF000000);
        return;
    case TViewMode::WeekView:
        for (int i = 0; i < 7; ++i) {
            const int x = i * dayWidth + kTimeColumnWidth;
            tool.DrawText(picture.ColumnTexts[i], x + 4, 52, 0xFF000000);
            DrawLine(painter, kGridLineColour, x, h, x, 51);
        }
        break;
    case TViewMode::DayView:
        tool.DrawText(picture.ColumnTexts[0], kTimeColumnWidth + 4, 52, 0xFF000000);
        break;
    }
    DrawLine(painter, kGridLineColour, 0, 70, w, 70);
    DrawLine(painter, 0xFF000000, 0, h - 1, w, h - 1);
    // Only the week and day views reach this point, and without a layout there are no all-day
    // rectangles to place.
    if (!picture.Layout) return;
    tool.SetFont("Tahoma", kSmallFontPx, 0);
    // AllDay and Layout->Rects pair up by index, and the loop stops at the shorter of the two.
    for (std::size_t i = 0; i < picture.AllDay.size() && i < picture.Layout->Rects.size(); ++i) {
        const TRectLTRB& r = picture.Layout->Rects[i];
        // A rectangle with no width is not drawn.
        if (r.Width() <= 0) continue;
        const TCalItem& item = *picture.AllDay[i];
        tool.DrawRoundRect(r, Lighten(item.Colour, 80), 50, false, false);
        tool.DrawWrappedText(item.Summary, r.Width(), r.Left, r.Top, WithAlpha(item.Colour, 255));
    }
}

}  // namespace orvelle
