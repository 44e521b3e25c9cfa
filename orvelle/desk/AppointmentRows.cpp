/*
 * Turns the days a query returned into the event list's rows, and turns a stored calendar colour
 * into an ARGB colour. The row builder walks the days in order, adds a header and then the day's
 * event rows, and stops at the row cap. It always ends with an empty closing row.
 */
#include "orvelle/desk/AppointmentRows.h"


namespace orvelle {

using quillet::DateValue;

std::vector<TDeskListRow> BuildAppointmentRows(const std::vector<TEventDay>& days, DateValue today, std::size_t maxRows) {
    // A limit of 0 becomes the largest size_t value, so the size checks below never stop the loop.
    const std::size_t cap = maxRows ? maxRows : static_cast<std::size_t>(-1);
    std::vector<TDeskListRow> rows;
    for (const TEventDay& day : days) {
        if (day.Events.empty()) continue;
        // With a cap of 3 and a first day of five events, the rows are the header and two events;
        // a header can also be the last row, with none of its events.
        if (rows.size() >= cap) break;
        TDeskListRow header;
        header.Kind = TDeskListRowKind::DayHeader;
        header.Text = DayCaption(day.Day, true, today);
        header.Day = day.Day;
        rows.push_back(std::move(header));
        for (std::size_t i = 0; i < day.Events.size(); ++i) {
            const quillet::EventPtr& ev = day.Events[i];
            if (rows.size() >= cap) break;
            TDeskListRow row;
            row.Kind = TDeskListRowKind::Event;
            row.Text = "  " + EventLabel(*ev);
            row.Event = ev;
            row.Day = day.Day;
            row.HasOccurrence = true;
            // Spans runs parallel to Events: entry i holds the start of the occurrence that event
            // i shows on this day.
            row.OccurrenceStart = day.Spans[i].Start;
            rows.push_back(std::move(row));
        }
    }
    // Added after the cap, so the list holds at most maxRows + 1 rows.
    rows.push_back({});  // the closing row
    return rows;
}

TColor CalendarDotColor(std::int32_t calendarColor) {
    const auto c = static_cast<std::uint32_t>(calendarColor);
    // The stored top byte is dropped and the red and blue bytes swap places: 0x00336699 gives r
    // 0x99, g 0x66, b 0x33, so 0xFF996633.
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace orvelle
