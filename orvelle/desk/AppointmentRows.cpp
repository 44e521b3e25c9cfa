#include "orvelle/desk/AppointmentRows.h"

#include <unordered_map>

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

TAppointmentRows BuildAppointmentRows(const std::vector<TEventDay>& days, const TQuilletManager& manager,
                                      DateValue today, std::size_t maxRows) {
    const std::size_t cap = maxRows ? maxRows : static_cast<std::size_t>(-1);
    // One walk over the manager's list finds the indices of the few events shown.
    std::unordered_map<const quillet::Event*, int> index;
    std::size_t wanted = 0;
    for (const TEventDay& day : days) {
        if (wanted >= cap) break;
        if (!day.Events.empty()) ++wanted;
        for (const auto& ev : day.Events) {
            if (wanted++ >= cap) break;
            index.emplace(ev.get(), -1);
        }
    }
    int found = 0;
    for (int i = 0; i < manager.EventCount() && found < static_cast<int>(index.size()); ++i) {
        auto it = index.find(manager.EventAt(i).get());
        if (it != index.end() && it->second < 0) {
            it->second = i;
            ++found;
        }
    }

    TAppointmentRows out;
    for (const TEventDay& day : days) {
        if (day.Events.empty()) continue;
        if (out.Rows.size() >= cap) break;
        out.Rows.push_back({DayCaption(day.Day, true, today), {}, "[eventday]", 0});
        out.Items.push_back({nullptr, day.Day, 0, false});
        for (const auto& ev : day.Events) {
            if (out.Rows.size() >= cap) break;
            const auto known = index.find(ev.get());
            const int i = known != index.end() ? known->second : manager.IndexOfEvent(ev);
            out.Rows.push_back({"  " + EventLabel(*ev), i >= 0 ? std::to_string(i) : std::string(), {}, 0});
            TAppointmentItem item{ev, day.Day, 0, false};
            item.HasOccurrence = OccurrenceOn(*ev, day.Day, item.OccurrenceStart);
            out.Items.push_back(item);
        }
    }
    // The list ends with an empty row, which keeps a line's space below the last event.
    out.Rows.push_back({});
    out.Items.push_back({});
    return out;
}

TColor CalendarDotColor(std::int32_t calendarColor) {
    const auto c = static_cast<std::uint32_t>(calendarColor);
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace orvelle
