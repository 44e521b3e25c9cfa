#pragma once
#include <QColor>
#include <QPoint>
#include <string>

namespace skingen {

// Font as a skin file stores it: family, size (pixels, or points for the year, month and week
// number), colour, style bits (1 bold, 2 italic, 4 underline, 8 strike-out).
struct TFontSpec {
    std::string Family;
    int Size = 0;
    QColor Color;
    int Style = 0;
};

struct TMargins {
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};

// How a window's background panel is drawn. The window stretches the image by nine slices, so
// everything with shape lives in the margins: the rounded corners, the drop shadow, and a header
// band that must fit in the top margin. The middle stays one plain colour.
struct TPanelLook {
    QColor Fill;               // the plain middle
    QColor Border;             // 1-pixel outline, transparent for none
    QColor InnerLine;          // 1-pixel line just inside the outline, transparent for none
    QColor GlossTop;           // a fading highlight under the top edge, transparent for none
    int GlossHeight = 0;
    QColor BandTop, BandBottom;  // header band gradient, used when BandHeight > 0
    int BandHeight = 0;
    QColor BandLine;           // line under the band, transparent for none
    int Radius = 0;
    int Shadow = 0;            // width of the soft drop shadow around the panel, 0 for none
    int ShadowAlpha = 0;       // its darkness next to the panel
};

// One window's background and list look.
struct TWindowStyle {
    int Width = 0;
    TMargins Margin;
    QPoint Offset;             // list origin of the list windows
    int TextMaxWidth = 0;
    std::string Bitmap;        // file name in the skin folder
    TPanelLook Panel;
    std::string HeaderText;
    TFontSpec HeaderFont;
    QPoint HeaderOffset;
};

enum class TArrowKind { Triangle, Chevron };

struct TArrowLook {
    TArrowKind Kind = TArrowKind::Triangle;
    int Size = 12;
    QColor Color;
    QColor Outline;            // soft outline that keeps the arrow visible on any backdrop
    QColor Disc;               // a round button face behind the arrow, transparent for none
};

// The month window's items.
struct TMonthStyle {
    TFontSpec Year, Month, WeekNumber, WeekDay, Day;
    QPoint YearOffset, MonthOffset, WeekNumberOffset, DayOffset;
    bool WeekNumberVisible = false;
    int Dayspace = 0;
    QColor EventColor, HolidayColor;
    bool DayShadow = true;
    QPoint NextOffset, PrevOffset;
    TArrowLook Arrow;
};

// A whole skin: the four windows share the fonts of the lists and the month items.
struct TSkinStyle {
    std::string Name;          // the folder name, also the StyleName a user picks
    TWindowStyle Calendar, Appointment, Task, Weather;
    TMonthStyle MonthItems;
    TFontSpec EventList, EventDay;
};

}  // namespace skingen
