#pragma once
// Draws the month window's content from plain data onto the window's canvas.
#include "orvelle/desk/CalendarLayout.h"
#include "orvelle/desk/GdiTool.h"
#include "orvelle/desk/Skin.h"

#include <QRect>
#include <array>
#include <string>

namespace orvelle {

struct TCalendarPicture {
    int Year = 0;
    std::string MonthName;
    std::array<std::string, 7> WeekdayNames;  // as shown: three letters, upper case
    std::array<bool, 32> HasEvents{};          // by day number
    int Today = 0;                              // today's number in the shown month, else 0
    std::string NextButtonImage, PrevButtonImage;  // paths, empty for none
};

struct TCalendarButtons {
    QRect NextRect, PrevRect;  // empty when the skin has no image
};

class TCalendarPainter {
public:
    // Everything but the background: year, month, weekday row, day numbers with the today marker,
    // week numbers and the month buttons. Returns where the buttons were drawn.
    static TCalendarButtons Paint(TGdiTool& tool, const TXMLWindowSettingType& skin, const TCalendarLayout& layout,
                                  const TCalendarPicture& picture, int width, int height);
};

}  // namespace orvelle
