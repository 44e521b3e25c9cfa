#include "orvelle/browser/CalItems.h"

#include "orvelle/desk/AppointmentRows.h"
#include "quillet/EventDays.h"

#include <unordered_map>
#include <utility>

namespace orvelle {

using quillet::Secs;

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
            if (const quillet::Period* p = OccurrencePeriodOn(*ev, day.Day)) {
                item.Start = p->StartTime()->ValueSeconds();
                item.End = item.Start + p->GetDuration()->Span();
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
