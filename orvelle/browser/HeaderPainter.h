#pragma once
// Draws the header above the grid from plain data: the title, the day names or dates, and the
// all-day events of the shown days.
#include "orvelle/browser/CalHeaderLayout.h"

#include <QImage>
#include <QPainter>

namespace orvelle {

struct THeaderPicture {
    TViewMode Mode = TViewMode::MonthView;
    int Width = 0, Height = 0;
    std::string Title;                       // "December 2026", or the year
    std::array<std::string, 7> ColumnTexts;  // month: day names; week: the dates; day: [0] the date
    const TCalHeaderLayout* Layout = nullptr;
    std::vector<const TCalItem*> AllDay;     // in the order of Layout->Rects
    const QImage* Strip = nullptr;           // the tiled band behind the day names; none drawn when null
};

class THeaderPainter {
public:
    static void Paint(QPainter& painter, TGdiTool& tool, const THeaderPicture& picture);
};

// "December 2026", "Mon, 12 14" and the like in English, whatever the locale.
std::string FormatBrowserDate(quillet::DateValue date, const char* qtFormat);

}  // namespace orvelle
