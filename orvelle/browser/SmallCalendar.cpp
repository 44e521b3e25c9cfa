/*
 * Shows today's month and the next one as a small calendar. NeededHeight, DateAt and Draw each
 * build a fresh TCalendarHelper from the clock, set it to today's month and step once with
 * NextMonth. Because of this, all three see the same two months with the same row counts. A left
 * click goes through DateAt to OnDateClicked.
 */
#include "orvelle/browser/SmallCalendar.h"

#include "orvelle/browser/HeaderPainter.h"
#include "orvelle/browser/SidePainters.h"
#include "orvelle/browser/SidePanelLayout.h"
#include "orvelle/qt/Guarded.h"

#include <QMouseEvent>


namespace orvelle {

using quillet::DateValue;

TSmallCalendar::TSmallCalendar(bool startFromSunday, TCalendarHelper::TClock today, QWidget* parent)
    : TCustomCalPanel(parent), FStartFromSunday(startFromSunday), FToday(std::move(today)) {
    setObjectName(QStringLiteral("SmallMonths"));
}

int TSmallCalendar::NeededHeight() const {
    TCalendarHelper grid(FStartFromSunday, FToday);
    grid.SetMonth(FToday());
    const int first = grid.RowCount();
    grid.NextMonth();
    // Two months of 5 and 6 weeks give 20 * (5 + 6 + 4) = 300 pixels.
    return SmallCalendarHeight(first, grid.RowCount());
}

DateValue TSmallCalendar::DateAt(QPoint p) const {
    TCalendarHelper grid(FStartFromSunday, FToday);
    grid.SetMonth(FToday());
    int y0 = 0;
    for (int m = 0; m < 2; ++m) {
        int row = 0, column = 0;
        // Uses the current month's row count and the widget's width, then advances y0 the same way
        // the painter does, so hits match what is drawn.
        if (SmallCellAt(y0, grid.RowCount(), p.x(), p.y(), width(), row, column)) return grid.CellDate(row, column);
        y0 += SmallMonthHeight(grid.RowCount());
        grid.NextMonth();
    }
    return 0;
}

void TSmallCalendar::mousePressEvent(QMouseEvent* event) {
    RunGuarded([&] {
        if (event->button() != Qt::LeftButton) return;
        const DateValue day = DateAt(event->position().toPoint());
        // Presses other than the left button, presses off any day cell (date 0) and a missing
        // handler all do nothing.
        if (day > 0 && OnDateClicked) OnDateClicked(day);
    });
}

void TSmallCalendar::Draw(QPainter&, TGdiTool& tool) {
    TSmallCalendarPicture picture;
    picture.Width = width();
    TCalendarHelper grid(FStartFromSunday, FToday);
    grid.SetMonth(FToday());
    const auto initials = grid.DayInitials();
    for (int i = 0; i < 7; ++i) picture.Initials[i] = initials[i];
    for (int m = 0; m < 2; ++m) {
        TSmallMonth& month = picture.Months[m];
        // The caption takes its month from the first cell of the third week row, which lies inside
        // the month whichever day starts the week.
        month.Caption = FormatBrowserDate(grid.CellDate(2, 1), "MMM yyyy");
        month.Rows = grid.RowCount();
        // All six rows are copied; the painter draws only the first month.Rows of them.
        for (int r = 0; r < 6; ++r) month.Days[r] = grid.Grid()[r];
        grid.TodayCell(month.TodayRow, month.TodayColumn);
        grid.NextMonth();
    }
    TSidePainters::PaintSmallCalendar(tool, picture);
}

}  // namespace orvelle
