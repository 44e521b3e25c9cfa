#pragma once
// The rows of the event-list and to-do windows, placed before anything is painted: what each row
// is and refers to, how it is drawn, and the band it takes. The painter draws the bands and the
// hit tests and the hover read them, so what is clicked is what was drawn.
#include "orvelle/desk/GdiTool.h"
#include "quillet/Event.h"
#include "quillet/Todo.h"

#include <QFont>

#include <string>
#include <vector>

namespace orvelle {

enum class TDeskListRowKind {
    DayHeader,  // a day's caption in the event list
    Event,
    Todo,
    Closing  // the empty row that ends the event list and keeps a line's space below it
};

struct TDeskListRow {
    TDeskListRowKind Kind = TDeskListRowKind::Closing;
    std::string Text;
    quillet::EventPtr Event;  // an Event row's event
    quillet::TodoPtr Todo;    // a Todo row's to-do
    quillet::DateValue Day = 0;  // the day of a DayHeader or an Event row
    // The occurrence an Event row shows, taken when the rows are built: later queries (the month
    // window's among them) compute the event's periods again.
    quillet::Secs OccurrenceStart = 0;  // host-local wall time, or the date of an all-day event
    bool HasOccurrence = false;
};

struct TDeskListRowStyle {
    QFont Font;
    TColor Color = 0;
    bool Dot = false;  // a 7-pixel dot before the text
    TColor DotColor = 0;
    int DotTop = 0;  // the dot's top below the row's top
};

class TListLayout {
public:
    // Lays `rows` one under another from (left, top); each is as tall as its text wraps within
    // maxWidth in its style's font. `styles` has one entry per row.
    void Place(std::vector<TDeskListRow> rows, std::vector<TDeskListRowStyle> styles, TGdiTool& measure, int left, int top,
               int maxWidth);
    void Clear() { *this = TListLayout(); }

    const std::vector<TDeskListRow>& Rows() const { return FRows; }
    const TDeskListRowStyle& Style(int i) const { return FStyles[static_cast<std::size_t>(i)]; }
    int Count() const { return static_cast<int>(FRows.size()); }
    int Left() const { return FLeft; }
    int MaxWidth() const { return FMaxWidth; }
    int Top(int i) const { return FTops[static_cast<std::size_t>(i)]; }
    int Height(int i) const { return FHeights[static_cast<std::size_t>(i)]; }
    // Below the last row (the top when there is none), and the rows' height together.
    int Bottom() const { return FBottom; }
    int TotalHeight() const { return FBottom - FTop; }
    // The row at a window y, -1 for none.
    int RowAt(int y) const;

private:
    std::vector<TDeskListRow> FRows;
    std::vector<TDeskListRowStyle> FStyles;
    std::vector<int> FTops, FHeights;
    int FLeft = 0, FTop = 0, FBottom = 0, FMaxWidth = 0;
};

// The one row painter of the list windows: each row's dot, then its wrapped text, in its band.
void PaintListRows(TGdiTool& tool, const TListLayout& layout);

}  // namespace orvelle
