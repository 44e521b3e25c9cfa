/*
 * Draws the month window's content onto a TGdiTool canvas. It uses the skin's window setting for
 * fonts and offsets, a TCalendarLayout for where each label and cell goes, and a TCalendarPicture
 * for the texts and flags to show. Paint works in a fixed order: year and month as shadow text,
 * then the weekday names in one text layer. Next come the day numbers in a second layer, with the
 * today marker drawn beneath them on the canvas, then the week numbers. The month buttons come
 * last, and their rectangles are returned for the mouse hit tests.
 */
#include "orvelle/desk/CalendarPainter.h"

#include <QImage>
#include <QString>

namespace orvelle {

namespace {

void ShadowText(TGdiTool& tool, const std::string& text, TXMLOffsetType at, TXMLFontType font) {
    tool.DrawShadowText(text, at.X(), at.Y(), font.Color(), font.Size(), font.Style(), font.FontName());
}

// Returns an empty rectangle and draws nothing when the path is empty or the file does not load as
// an image; otherwise the rectangle is the image's own size at the skin offset, e.g. a 16x12 image
// at (200, 8) spans 200..216 by 8..20.
QRect DrawButton(TGdiTool& tool, const std::string& path, TXMLOffsetType at) {
    if (path.empty()) return {};
    const QImage image(QString::fromStdString(path));
    if (image.isNull()) return {};
    const QRect rect(at.X(), at.Y(), image.width(), image.height());
    tool.DrawImageFile(path, {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
    return rect;
}

}  // namespace

TCalendarButtons TCalendarPainter::Paint(TGdiTool& tool, const TXMLWindowSettingType& skin,
                                         const TCalendarLayout& layout, const TCalendarPicture& picture, int width,
                                         int height) {
    TCalendarButtons buttons;
    // Without a window setting nothing is drawn and both button rectangles stay empty.
    if (!skin.Assigned()) return buttons;

    ShadowText(tool, std::to_string(picture.Year), skin.Year().Offset(), skin.Year().Font());
    ShadowText(tool, picture.MonthName, skin.Month().Offset(), skin.Month().Font());

    // The layer is as high as the window, so a skin whose weekday row sits low is not clipped.
    TXMLFontType weekday = skin.WeekDay().Font();
    tool.SetFont(weekday.FontName(), weekday.Size(), weekday.Style());
    tool.BeginTextLayer(width, height, 0xFFFFFFFF);
    for (int c = 1; c <= 7; ++c) {
        const QPoint p = layout.WeekdayPosition(c);
        tool.DrawLayerText(picture.WeekdayNames[c - 1], p.x(), p.y(), weekday.Color());
    }
    tool.EndTextLayer();

    TXMLFontType day = skin.Day().Font();
    const TColor holiday = skin.Day().HolidayColor();
    tool.SetFont(day.FontName(), day.Size(), day.Style());
    // Turning the shadow off affects the day layer only; it is switched back on after the layer in
    // every case, so week numbers keep their shadow.
    if (day.ShadowOff()) tool.SetShadowEnabled(false);
    tool.BeginTextLayer(width, height, day.Color());
    for (int r = 0; r < 6; ++r)
        for (int c = 1; c <= 7; ++c) {
            const int n = layout.DayIn(r, c);
            if (n == 0) continue;
            const QPoint p = layout.NumberPosition(r, c);
            const std::string text = std::to_string(n);
            if (n == picture.Today) {
                // On the canvas, under the numbers that the layer puts on top.
                const int left = p.x(), top = p.y() - 3;
                // The marker box starts 3 pixels above the number's drawing point and spans the
                // number's measured width and height.
                tool.DrawTodayMarker(
                    {left, top, left + tool.MeasureTextWidth(text, 100), top + tool.MeasureTextHeight(text, 100)});
            }
            // HasEvents is indexed by the day number itself, so day 31 uses its last slot; days
            // with events take the skin's holiday colour.
            tool.DrawLayerText(text, p.x(), p.y(), picture.HasEvents[n] ? holiday : day.Color());
        }
    tool.EndTextLayer();
    tool.SetShadowEnabled(true);

    TXMLWeekNumberType weeks = skin.WeekNumber();
    if (weeks.Visible())
        for (int r = 0; r < layout.WeekNumberRows(); ++r) {
            const QPoint p = layout.WeekNumberPosition(r);
            TXMLFontType font = weeks.Font();
            tool.DrawShadowText(std::to_string(layout.WeekNumber(r)), p.x(), p.y(), font.Color(), font.Size(),
                                font.Style(), font.FontName());
        }

    buttons.NextRect = DrawButton(tool, picture.NextButtonImage, skin.NextButton().Offset());
    // The buttons come as a pair: when the next image is missing or fails to load, the previous
    // one is not drawn and PrevRect stays empty too.
    if (!buttons.NextRect.isEmpty())
        buttons.PrevRect = DrawButton(tool, picture.PrevButtonImage, skin.PreButton().Offset());
    return buttons;
}

}  // namespace orvelle
