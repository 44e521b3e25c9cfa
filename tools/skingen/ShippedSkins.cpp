/*
 * Builds the skins shipped with the program as TSkinStyle values. Each skin function sets the
 * calendar window and its month items, the event and to-do list windows, the weather window and
 * the list fonts. ListWindow and WeatherWindow derive margins, offsets and text widths from a
 * panel look and a side margin, so PaintPanel's fit check holds for them. ShippedSkins returns the
 * three skins in a fixed order, with the one named FallbackSkinName first.
 */
#include "ShippedSkins.h"

#include <algorithm>

namespace skingen {

namespace {

// The style value for bold in TFontSpec; 0 is the default plain style.
constexpr int Bold = 1;

TFontSpec Font(const char* family, int size, QColor colour, int style = 0) {
    return TFontSpec{family, size, colour, style};
}

// The panel's bottom corners and its shadow, which falls a little lower, must stay in the margin.
int BottomMargin(const TPanelLook& panel, int side) {
    // The bottom margin needs shadow plus half shadow plus radius plus one. Graphite's panel gives
    // max(16, 6 + 3 + 9 + 1) = 19, above the 18 that CheckFits asks for.
    return std::max(side, panel.Shadow + panel.Shadow / 2 + panel.Radius + 1);
}

// A list window (events or to-dos): a caption in a band at the top, rows below it.
TWindowStyle ListWindow(int width, const TPanelLook& panel, int side, int bandBottom, const std::string& caption,
                        const TFontSpec& captionFont, QPoint captionAt) {
    TWindowStyle w;
    w.Width = width;
    w.Panel = panel;
    // The top margin ends two pixels below the band, and the bottom margin comes from
    // BottomMargin. For the first skin, band 24 gives a top of 26, above CheckFits' 25.
    w.Margin = {bandBottom + 2, side, BottomMargin(panel, side), side};
    w.Offset = QPoint(side - 2, bandBottom + 4);
    // Row text starts 5 pixels right of the list origin; keep the wrapped text off the right border.
    w.TextMaxWidth = width - w.Offset.x() - 5 - side - 2;
    w.Bitmap = "listbk.png";
    w.HeaderText = caption;
    w.HeaderFont = captionFont;
    w.HeaderOffset = captionAt;
    return w;
}

// The weather window is as wide as its forecast grid, which fills the whole window.
TWindowStyle WeatherWindow(int width, TPanelLook panel, int side) {
    // The weather window has no caption band, so the band is dropped from the copied look.
    panel.BandHeight = 0;
    TWindowStyle w;
    w.Width = width;
    w.Panel = panel;
    // The top must cover the gloss below the shadow. The first skin gives max(10, 0 + 12) = 12,
    // exactly what CheckFits needs.
    w.Margin = {std::max(side, panel.Shadow + panel.GlossHeight), side, BottomMargin(panel, side), side};
    w.Offset = QPoint(0, 0);
    // The forecast grid starts at the left edge and right-aligns the first day's text to its own
    // right edge: keep that edge off the border.
    w.TextMaxWidth = width - side;
    w.Bitmap = "weatherbk.png";
    return w;
}

TSkinStyle TransWhiteSmall() {
    TSkinStyle s;
    s.Name = FallbackSkinName;
    const QColor white(255, 255, 255);
    const QColor warm(255, 217, 102);

    // Smoked glass: light enough to read as "see-through", dark enough that white text with its
    // shadow stays legible over a pale wallpaper too.
    TPanelLook glass;
    glass.Fill = QColor(16, 24, 36, 104);
    glass.Border = QColor(255, 255, 255, 120);
    glass.InnerLine = QColor(255, 255, 255, 26);
    glass.GlossTop = QColor(255, 255, 255, 46);
    glass.GlossHeight = 12;
    glass.Radius = 8;

    const int width = 220;
    s.Calendar.Width = width;
    s.Calendar.Panel = glass;
    // A top of 12 covers the 12-pixel gloss; with no shadow, bottom and sides only need the
    // 8-pixel radius.
    s.Calendar.Margin = {12, 10, 10, 10};
    s.Calendar.Offset = QPoint(0, 0);
    // The text width is the window width less both side margins.
    s.Calendar.TextMaxWidth = width - 20;
    s.Calendar.Bitmap = "calbk.png";
    s.Calendar.HeaderFont = Font("Tahoma", 12, white, Bold);

    TMonthStyle& m = s.MonthItems;
    m.Year = Font("Tahoma", 9, QColor(255, 255, 255, 230));
    m.YearOffset = QPoint(15, 7);
    m.Month = Font("Tahoma", 14, white, Bold);
    m.MonthOffset = QPoint(13, 20);
    m.WeekNumber = Font("Tahoma", 7, QColor(255, 255, 255, 200));
    m.WeekNumberOffset = QPoint(6, 65);
    // Week numbers are styled but hidden in this skin.
    m.WeekNumberVisible = false;
    m.WeekDay = Font("Tahoma", 8, QColor(255, 255, 255, 235), Bold);
    m.Day = Font("Tahoma", 11, white, Bold);
    m.DayOffset = QPoint(4, 66);
    m.Dayspace = 26;
    m.EventColor = warm;
    m.HolidayColor = warm;
    m.DayShadow = true;
    m.Arrow = TArrowLook{TArrowKind::Triangle, 14, white, QColor(0, 0, 0, 110), Qt::transparent};
    // Both buttons are placed from the right edge, 18 pixels apart, so they follow the window
    // width.
    m.PrevOffset = QPoint(width - 46, 26);
    m.NextOffset = QPoint(width - 28, 26);

    // List rows are drawn without a shadow: a little more smoke keeps them as legible.
    TPanelLook listGlass = glass;
    // More opaque than the calendar's 104, and the gloss gives way to a band.
    listGlass.Fill = QColor(16, 24, 36, 124);
    listGlass.GlossHeight = 0;
    listGlass.BandTop = QColor(255, 255, 255, 50);
    listGlass.BandBottom = QColor(255, 255, 255, 22);
    listGlass.BandHeight = 24;
    listGlass.BandLine = QColor(255, 255, 255, 70);
    const TFontSpec caption = Font("Tahoma", 12, white, Bold);
    s.Appointment = ListWindow(width, listGlass, 10, 24, "Coming events", caption, QPoint(12, 5));
    s.Task = ListWindow(width, listGlass, 10, 24, "To-do", caption, QPoint(12, 5));
    // Built from the calendar's look rather than the list look, so the weather window keeps the
    // gloss. WeatherWindow drops the band either way.
    s.Weather = WeatherWindow(width, glass, 10);
    // WeatherWindow sets no header font, so it is set afterwards.
    s.Weather.HeaderFont = caption;

    s.EventList = Font("Tahoma", 11, white);
    s.EventDay = Font("Tahoma", 11, warm, Bold);
    return s;
}

TSkinStyle GraphiteDark() {
    TSkinStyle s;
    s.Name = "Graphite(dark)";
    const QColor text(230, 232, 235);
    const QColor amber(240, 164, 52);
    const QColor cyan(96, 200, 232);
    const QColor dim(128, 138, 150);

    TPanelLook panel;
    panel.Fill = QColor(32, 35, 41, 245);
    panel.Border = QColor(8, 9, 11, 230);
    panel.InnerLine = QColor(255, 255, 255, 20);
    panel.BandTop = QColor(60, 65, 75, 250);
    panel.BandBottom = QColor(43, 47, 55, 250);
    panel.BandHeight = 46;
    // The band line reuses the amber accent at alpha 200.
    panel.BandLine = QColor(amber.red(), amber.green(), amber.blue(), 200);
    panel.Radius = 9;
    panel.Shadow = 6;
    panel.ShadowAlpha = 140;

    const int width = 256;
    s.Calendar.Width = width;
    s.Calendar.Panel = panel;
    // A top of 54 covers the shadow, the 46-pixel band and its line (53). A bottom of 18 equals
    // corner 15 plus half the shadow, 3.
    s.Calendar.Margin = {54, 16, 18, 16};
    s.Calendar.Offset = QPoint(0, 0);
    s.Calendar.TextMaxWidth = width - 32;
    s.Calendar.Bitmap = "calbk.png";
    s.Calendar.HeaderFont = Font("Verdana", 12, amber, Bold);

    TMonthStyle& m = s.MonthItems;
    m.Month = Font("Verdana", 15, amber, Bold);
    m.MonthOffset = QPoint(18, 10);
    m.Year = Font("Verdana", 9, QColor(170, 178, 188));
    m.YearOffset = QPoint(20, 33);
    m.WeekNumber = Font("Verdana", 7, dim);
    m.WeekNumberOffset = QPoint(17, 79);
    m.WeekNumberVisible = true;
    m.WeekDay = Font("Verdana", 9, QColor(150, 160, 172), Bold);
    m.Day = Font("Verdana", 12, text);
    m.DayOffset = QPoint(16, 78);
    m.Dayspace = 30;
    m.EventColor = cyan;
    m.HolidayColor = cyan;
    m.DayShadow = true;
    m.Arrow = TArrowLook{TArrowKind::Chevron, 16, text, Qt::transparent, QColor(255, 255, 255, 30)};
    m.PrevOffset = QPoint(width - 62, 19);
    m.NextOffset = QPoint(width - 40, 19);

    // With a 26-pixel band and a band bottom of 32, the list top of 34 exceeds the 6 + 26 + 1 = 33
    // needed.
    TPanelLook listPanel = panel;
    listPanel.BandHeight = 26;
    const TFontSpec caption = Font("Verdana", 11, amber, Bold);
    s.Appointment = ListWindow(width, listPanel, 16, 32, "Coming events", caption, QPoint(18, 12));
    s.Task = ListWindow(width, listPanel, 16, 32, "To-do", caption, QPoint(18, 12));
    // The full panel is passed, and its 46-pixel band is dropped inside WeatherWindow.
    s.Weather = WeatherWindow(width, panel, 16);
    s.Weather.HeaderFont = caption;

    s.EventList = Font("Verdana", 11, text);
    s.EventDay = Font("Verdana", 11, cyan, Bold);
    return s;
}

TSkinStyle PaperLight() {
    TSkinStyle s;
    s.Name = "Paper(light)";
    const QColor ink(48, 52, 58);
    const QColor red(208, 52, 44);
    const QColor blue(47, 93, 155);
    const QColor white(255, 255, 255);

    TPanelLook panel;
    panel.Fill = QColor(251, 250, 246);
    panel.Border = QColor(0, 0, 0, 70);
    // A transparent inner line is skipped by PaintPanel's alpha test.
    panel.InnerLine = Qt::transparent;
    panel.BandTop = QColor(58, 106, 170);
    panel.BandBottom = QColor(40, 80, 138);
    panel.BandHeight = 52;
    panel.Radius = 6;
    panel.Shadow = 5;
    panel.ShadowAlpha = 110;

    const int width = 244;
    s.Calendar.Width = width;
    s.Calendar.Panel = panel;
    // A top of 60 covers 5 + 52 + 1 = 58. A bottom of 16 covers corner 11 plus half the shadow, 2.
    s.Calendar.Margin = {60, 12, 16, 12};
    s.Calendar.Offset = QPoint(0, 0);
    s.Calendar.TextMaxWidth = width - 24;
    s.Calendar.Bitmap = "calbk.png";
    s.Calendar.HeaderFont = Font("Arial", 13, white, Bold);

    TMonthStyle& m = s.MonthItems;
    m.Month = Font("Arial", 15, white, Bold);
    m.MonthOffset = QPoint(16, 11);
    m.Year = Font("Arial", 11, QColor(214, 226, 242));
    // The year is placed from the right edge so it follows the width.
    m.YearOffset = QPoint(width - 94, 14);
    m.WeekNumber = Font("Arial", 8, QColor(140, 146, 154));
    m.WeekNumberOffset = QPoint(8, 64);
    m.WeekNumberVisible = false;
    m.WeekDay = Font("Arial", 10, QColor(220, 230, 244), Bold);
    m.Day = Font("Arial", 12, ink);
    m.DayOffset = QPoint(0, 64);
    m.Dayspace = 30;
    m.EventColor = red;
    m.HolidayColor = red;
    // No shadow behind the day numbers on the light paper.
    m.DayShadow = false;
    m.Arrow = TArrowLook{TArrowKind::Triangle, 14, white, QColor(0, 0, 0, 60), QColor(255, 255, 255, 36)};
    m.PrevOffset = QPoint(width - 50, 15);
    m.NextOffset = QPoint(width - 32, 15);

    TPanelLook listPanel = panel;
    listPanel.BandHeight = 26;
    const TFontSpec caption = Font("Arial", 13, white, Bold);
    // A band bottom of 31 gives a top of 33, above the 5 + 26 + 1 = 32 needed. BottomMargin gives
    // max(12, 5 + 2 + 6 + 1) = 14.
    s.Appointment = ListWindow(width, listPanel, 12, 31, "Coming events", caption, QPoint(15, 10));
    s.Task = ListWindow(width, listPanel, 12, 31, "To-do", caption, QPoint(15, 10));
    TPanelLook weatherPanel = panel;
    s.Weather = WeatherWindow(width, weatherPanel, 12);
    s.Weather.HeaderFont = caption;

    s.EventList = Font("Arial", 12, ink);
    s.EventDay = Font("Arial", 12, blue, Bold);
    return s;
}

}  // namespace

// The order is fixed, with the skin named FallbackSkinName first.
std::vector<TSkinStyle> ShippedSkins() {
    return {TransWhiteSmall(), GraphiteDark(), PaperLight()};
}

}  // namespace skingen
