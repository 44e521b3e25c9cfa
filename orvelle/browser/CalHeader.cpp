/*
 * The header panel above the grid keeps pointers to the all-day items among the grid's items, lays
 * them out with the small font, and hands the layout, title and column texts to the header
 * painter. SetItems must come before HeightFor or Draw, and the vector it was given must not move
 * or shrink while the header holds those pointers. HeightFor and Draw both recompute FLayout; Draw
 * does it at the widget's own width.
 */
#include "orvelle/browser/CalHeader.h"

#include "orvelle/browser/GridPainter.h"
#include "orvelle/browser/HeaderPainter.h"
#include "orvelle/core/CalendarHelper.h"

namespace orvelle {

TCalHeader::TCalHeader(bool startFromSunday, QWidget* parent) : TCustomCalPanel(parent), FStartFromSunday(startFromSunday) {
    setObjectName(QStringLiteral("Header"));
}

void TCalHeader::SetItems(const std::vector<TCalItem>& items) {
    // Cleared first so a switch to the month view leaves no pointers into an old list; the month
    // view shows no all-day rows.
    FAllDay.clear();
    if (Mode == TViewMode::MonthView) return;
    for (const TCalItem& item : items)
        if (item.AllDay) FAllDay.push_back(&item);
}

void TCalHeader::Measure(TGdiTool& tool, int width) {
    // The small Tahoma font is set before every measurement, so each height comes from that font
    // whatever the tool held before.
    FLayout = LayoutHeader(Mode, width, 0, Days, FAllDay, [&tool](const std::string& text, int w) {
        tool.SetFont("Tahoma", kSmallFontPx, 0);
        return tool.MeasureTextHeight(text, w);
    });
}

int TCalHeader::HeightFor(int width) {
    // HeightFor may be asked outside a paint, so a 1×1 bitmap gives a tool to measure with;
    // FLayout keeps the layout at the asked width.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    auto tool = TGdiTool::CreateForBitmap(scratch);
    Measure(*tool, width);
    return FLayout.Height(Mode);
}

void TCalHeader::Draw(QPainter& painter, TGdiTool& tool) {
    // Measured again at the real width, since the width given to HeightFor may differ and the
    // boxes must match what is drawn.
    Measure(tool, width());
    THeaderPicture picture;
    picture.Mode = Mode;
    picture.Width = width();
    picture.Height = height();
    picture.Layout = &FLayout;
    picture.AllDay = FAllDay;
    picture.Strip = &Strip;
    switch (Mode) {
    case TViewMode::MonthView: {
        picture.Title = FormatBrowserDate(CurrentDate, "MMMM yyyy");
        // The month view's columns carry the seven weekday names, in the order the week start
        // gives.
        picture.ColumnTexts = TCalendarHelper(FStartFromSunday).DayNames();
        break;
    }
    case TViewMode::WeekView:
        // The month in the title; a column has room for the weekday and the day's number only.
        picture.Title = FormatBrowserDate(CurrentDate, "MMMM yyyy");
        for (int i = 0; i < 7; ++i) picture.ColumnTexts[i] = FormatBrowserDate(Days[i], "ddd d");
        break;
    case TViewMode::DayView:
        // In the day view the year stands alone in the title and the one column carries weekday,
        // month and day.
        picture.Title = FormatBrowserDate(CurrentDate, "yyyy");
        picture.ColumnTexts[0] = FormatBrowserDate(CurrentDate, "ddd, MMM d");
        break;
    }
    THeaderPainter::Paint(painter, tool, picture);
}

}  // namespace orvelle
