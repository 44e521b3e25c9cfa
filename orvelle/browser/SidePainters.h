#pragma once
// Draws the two panels beside the grid from plain data: the small two-month calendar and the list
// of calendars.
#include "orvelle/desk/GdiTool.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <string>
#include <vector>

namespace orvelle {

struct TSmallMonth {
    std::string Caption;                        // "Dec 2026"
    std::array<std::array<int, 7>, 6> Days{};   // day numbers by row and column, 0 for none
    int Rows = 5;
    int TodayRow = -1, TodayColumn = -1;        // column 0-6
};

struct TSmallCalendarPicture {
    int Width = 0;
    std::array<std::string, 7> Initials;
    std::array<TSmallMonth, 2> Months;
};

struct TListRow {
    std::string Name;
    TColor Colour = 0xFF000000;  // ARGB
    bool Checked = true;
};

struct TListPicture {
    int Width = 0;
    std::vector<TListRow> Rows;
    int SelectedIndex = -1;
    const QImage* Strip = nullptr;
    const QImage* CheckedIcon = nullptr;
    const QImage* BallIcon = nullptr;
};

class TSidePainters {
public:
    static void PaintSmallCalendar(TGdiTool& tool, const TSmallCalendarPicture& picture);
    static void PaintList(TGdiTool& tool, const TListPicture& picture);
};

}  // namespace orvelle
