#pragma once
// What the browser's panels share: the views, the colours and sizes of the grid, and one event as a
// panel shows it under one day.
#include "orvelle/desk/GdiTool.h"
#include "quillet/DateValue.h"
#include "quillet/Event.h"

#include <string>

namespace orvelle {

enum class TViewMode { DayView = 0, WeekView = 1, MonthView = 2 };

constexpr int kTimeColumnWidth = 50;  // the hour labels left of the day columns
constexpr TColor kHourLineColour = 0xFFC2C2C2;
constexpr TColor kGridLineColour = 0xFFD3D3D3;  // also the half-hour lines
constexpr TColor kHighlightColour = 0x1E7D7D7D;
constexpr int kSlotsPerDay = 48;  // half hours
constexpr int kMinSlotHeight = 32;

// One event under one day. Times are host-local wall seconds of the occurrence shown on that day,
// taken when the items were loaded; a drag shows its proposal without touching the event.
struct TCalItem {
    quillet::EventPtr Event;
    int Calendar = -1;  // the calendar's index in the manager
    quillet::DateValue Day = 0;
    quillet::Secs Start = 0, End = 0;
    bool AllDay = false;
    bool Recurring = false;           // a series (or an instance of one): a drag asks what to change
    bool HasOccurrence = false;       // Start names one occurrence of the event's rule
    quillet::Secs OccurrenceStart = 0;
    std::string Summary;
    TColor Colour = 0xFF000000;
    TRectLTRB Rect;  // panel pixels; empty until laid out
    bool Unselected = true;
};

}  // namespace orvelle
