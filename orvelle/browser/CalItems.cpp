#include "orvelle/browser/CalItems.h"

#include "orvelle/desk/AppointmentRows.h"
#include "quillet/EventDays.h"

#include <unordered_map>
#include <utility>

namespace orvelle {

using quillet::Secs;

namespace {

// The occurrence that touches the day, from the periods the query has just computed.
bool OccurrenceOn(const quillet::Event& ev, Secs dayStart, Secs& start, Secs& end) {
    const Secs dayEnd = dayStart + quillet::kSecondsPerDay;
    for (const auto& p : ev.Periods()) {
        const Secs ps = p->StartTime()->ValueSeconds();
        const Secs pe = ps + p->GetDuration()->Span();
        if (ps < dayEnd && (pe > dayStart || ps == dayStart)) {
            start = ps;
            end = pe;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<TCalItem> LoadCalItems(const TQuilletManager& manager, const std::vector<bool>& shown, quillet::DateValue first,
                                   quillet::DateValue last) {
    std::vector<quillet::iCalendarPtr> calendars;
    std::unordered_map<const quillet::iCalendar*, int> index;
    for (int i = 0; i < manager.CalendarCount(); ++i) {
        if (i >= static_cast<int>(shown.size()) || !shown[i]) continue;
        calendars.push_back(manager.Calendar(i));
        index.emplace(calendars.back().get(), i);
    }
    std::vector<TCalItem> items;
    for (const TEventDay& day : quillet::QueryEventDays(calendars, first, last)) {
        const Secs dayStart = quillet::ToSeconds(day.Day);
        for (const auto& ev : day.Events) {
            TCalItem item;
            item.Event = ev;
            item.Day = day.Day;
            auto cal = ev->Quillet();
            if (cal) {
                auto found = index.find(cal.get());
                if (found != index.end()) item.Calendar = found->second;
                item.Colour = CalendarDotColor(cal->Color());
            }
            item.AllDay = ev->IsAllDay();
            item.Summary = ev->Summary()->Value();
            // Read through const: asking the mutable event for its dates would make them.
            item.Recurring = ev->RRule().Count() > 0 || std::as_const(*ev).RDate().Count() > 0;
            if (OccurrenceOn(*ev, dayStart, item.Start, item.End)) {
                item.HasOccurrence = item.Recurring;
                item.OccurrenceStart = item.Start;
            } else {
                item.Start = ev->DTStart()->LocalSeconds();
                item.End = ev->DTEnd()->IsSet() ? ev->DTEnd()->LocalSeconds() : item.Start;
            }
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace orvelle
