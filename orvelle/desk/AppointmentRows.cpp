#include "orvelle/desk/AppointmentRows.h"


namespace orvelle {

using quillet::DateValue;
using quillet::Secs;

const quillet::Period* OccurrencePeriodOn(const quillet::Event& ev, DateValue day) {
    const Secs dayStart = quillet::ToSeconds(day);
    const Secs dayEnd = dayStart + quillet::kSecondsPerDay;
    for (const auto& p : ev.Periods()) {
        const Secs ps = p->StartTime()->ValueSeconds();
        const Secs pe = ps + p->GetDuration()->Span();
        if (ps < dayEnd && (pe > dayStart || ps == dayStart)) return p.get();
    }
    return nullptr;
}

namespace {

bool OccurrenceOn(const quillet::Event& ev, DateValue day, Secs& start) {
    const quillet::Period* p = OccurrencePeriodOn(ev, day);
    if (p) start = p->StartTime()->ValueSeconds();
    return p != nullptr;
}

}  // namespace

std::vector<TDeskListRow> BuildAppointmentRows(const std::vector<TEventDay>& days, DateValue today, std::size_t maxRows) {
    const std::size_t cap = maxRows ? maxRows : static_cast<std::size_t>(-1);
    std::vector<TDeskListRow> rows;
    for (const TEventDay& day : days) {
        if (day.Events.empty()) continue;
        if (rows.size() >= cap) break;
        TDeskListRow header;
        header.Kind = TDeskListRowKind::DayHeader;
        header.Text = DayCaption(day.Day, true, today);
        header.Day = day.Day;
        rows.push_back(std::move(header));
        for (const auto& ev : day.Events) {
            if (rows.size() >= cap) break;
            TDeskListRow row;
            row.Kind = TDeskListRowKind::Event;
            row.Text = "  " + EventLabel(*ev);
            row.Event = ev;
            row.Day = day.Day;
            row.HasOccurrence = OccurrenceOn(*ev, day.Day, row.OccurrenceStart);
            rows.push_back(std::move(row));
        }
    }
    rows.push_back({});  // the closing row
    return rows;
}

TColor CalendarDotColor(std::int32_t calendarColor) {
    const auto c = static_cast<std::uint32_t>(calendarColor);
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace orvelle
