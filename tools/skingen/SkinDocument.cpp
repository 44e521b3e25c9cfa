/*
 * Turns a TSkinStyle into the skin.xml tree. BuildSkinDocument clears the document, adds one Skin
 * root and calls AddWindow once for each desktop window. AddWindow writes that window's own
 * background and header, then copies the skin's shared month and list items into every
 * WindowSetting. The small Add helpers each append one child element or a set of attributes, and
 * ColourText gives every colour its "$AARRGGBB" text. Nothing is saved here; the caller writes the
 * filled document to disk.
 */
#include "SkinDocument.h"

#include <cstdio>

namespace skingen {

// rgba() packs alpha, red, green and blue as 0xAARRGGBB, so opaque white prints as "$FFFFFFFF".
// Those nine characters plus the terminator fit the 16-byte buffer.
std::string ColourText(const QColor& colour) {
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(colour.rgba()));
    return text;
}

namespace {

void AddText(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

void AddInteger(pugi::xml_node parent, const char* name, int value) {
    AddText(parent, name, std::to_string(value));
}

void AddOffset(pugi::xml_node parent, const QPoint& offset) {
    pugi::xml_node node = parent.append_child("Offset");
    node.append_attribute("X").set_value(offset.x());
    node.append_attribute("Y").set_value(offset.y());
}

// Returns the Font element so a caller can add more attributes to it, as the Day item does with
// shadow.
pugi::xml_node AddFont(pugi::xml_node parent, const TFontSpec& font) {
    pugi::xml_node node = parent.append_child("Font");
    node.append_attribute("size").set_value(font.Size);
    node.append_attribute("color").set_value(ColourText(font.Color).c_str());
    node.append_attribute("fontName").set_value(font.Family.c_str());
    node.append_attribute("style").set_value(font.Style);
    return node;
}

void AddFontItem(pugi::xml_node parent, const char* name, const TFontSpec& font) {
    AddFont(parent.append_child(name), font);
}

// Only the Background and Header parts come from the given window. Every later item reads the
// skin's shared month and list styles, so all four WindowSettings carry identical copies of them.
void AddWindow(pugi::xml_node skinNode, const char* windowName, const TWindowStyle& window,
               const TSkinStyle& skin) {
    const TMonthStyle& month = skin.MonthItems;
    pugi::xml_node node = skinNode.append_child("WindowSetting");
    node.append_attribute("windowName").set_value(windowName);

    pugi::xml_node background = node.append_child("Background");
    AddText(background, "Bitmap", window.Bitmap);
    AddInteger(background, "Width", window.Width);
    pugi::xml_node margin = background.append_child("Margin");
    margin.append_attribute("top").set_value(window.Margin.Top);
    margin.append_attribute("left").set_value(window.Margin.Left);
    margin.append_attribute("bottom").set_value(window.Margin.Bottom);
    margin.append_attribute("right").set_value(window.Margin.Right);
    AddOffset(background, window.Offset);
    AddInteger(background, "TextMaxWidth", window.TextMaxWidth);

    pugi::xml_node header = node.append_child("Header");
    // Header alignment and header bitmap are fixed at 0 and an empty name; the shipped-look test
    // accepts an empty name as no header image.
    AddInteger(header, "Align", 0);
    AddText(header, "Bitmap", "");
    AddFont(header, window.HeaderFont);
    AddOffset(header, window.HeaderOffset);
    AddText(header, "Text", window.HeaderText);

    AddFontItem(node, "EventList", skin.EventList);

    pugi::xml_node year = node.append_child("Year");
    AddFont(year, month.Year);
    AddOffset(year, month.YearOffset);

    pugi::xml_node monthNode = node.append_child("Month");
    AddFont(monthNode, month.Month);
    AddOffset(monthNode, month.MonthOffset);

    pugi::xml_node week = node.append_child("WeekNumber");
    AddFont(week, month.WeekNumber);
    AddText(week, "Visible", month.WeekNumberVisible ? "true" : "false");
    AddOffset(week, month.WeekNumberOffset);

    AddFontItem(node, "WeekDay", month.WeekDay);

    pugi::xml_node day = node.append_child("Day");
    AddFont(day, month.Day).append_attribute("shadow").set_value(month.DayShadow ? "true" : "false");
    AddInteger(day, "Dayspace", month.Dayspace);
    AddText(day, "EventColor", ColourText(month.EventColor));
    AddText(day, "HolidayColor", ColourText(month.HolidayColor));
    AddOffset(day, month.DayOffset);

    AddFontItem(node, "EventDay", skin.EventDay);

    // Carried for the skin editor; the month window always uses the shared today marker.
    AddText(node, "TodayImg", "");

    pugi::xml_node next = node.append_child("NextButton");
    AddOffset(next, month.NextOffset);
    // These names must match the files GenerateAll paints into the skin folder, "next.png" and
    // "prev.png".
    AddText(next, "Img", "next.png");

    pugi::xml_node previous = node.append_child("PreButton");
    AddOffset(previous, month.PrevOffset);
    AddText(previous, "Img", "prev.png");
}

}  // namespace

void BuildSkinDocument(const TSkinStyle& skin, pugi::xml_document& document) {
    // reset drops any earlier content, so a reused document ends up with a single Skin root
    // instead of a second one.
    document.reset();
    pugi::xml_node root = document.append_child("Skin");
    // The window names and their order match the WindowNames list that the shipped-look test looks
    // up.
    AddWindow(root, "CalendarForm", skin.Calendar, skin);
    AddWindow(root, "AppointmentForm", skin.Appointment, skin);
    AddWindow(root, "TaskForm", skin.Task, skin);
    AddWindow(root, "WeatherForm", skin.Weather, skin);
}

}  // namespace skingen
