/*
 * Builds the view's items: picks the shown calendars, maps each calendar object to its manager
 * index, and asks the manager for the events of every day in the range. Each event listed on a day
 * becomes one item carrying that day's span, its calendar index and colour, and whether it recurs,
 * so an event listed on several days yields several items.
 */
#include "orvelle/browser/CalItems.h"

#include "orvelle/desk/AppointmentRows.h"

#include <unordered_map>
#include <utility>

namespace orvelle {

using quillet::Secs;

std::vector<TCalItem> LoadCalItems(const TQuilletManager& manager, const std::vector<bool>& shown, quillet::DateValue first,
                                   quillet::DateValue last) {
    std::vector<int> calendars;
    // Calendars beyond the end of `shown` are left out.
    for (int i = 0; i < manager.CalendarCount(); ++i)
        if (i < static_cast<int>(shown.size()) && shown[i]) calendars.push_back(i);
    // Lets an item find its calendar's index from the calendar object its event names.
    std::unordered_map<const quillet::iCalendar*, int> index;
    for (int i : calendars) index.emplace(manager.Calendar(i).get(), i);
    std::vector<TCalItem> items;
    for (const TEventDay& day : manager.QueryDays(calendars, first, last)) {
        for (std::size_t k = 0; k < day.Events.size(); ++k) {
            const quillet::EventPtr& ev = day.Events[k];
            TCalItem item;
            item.Event = ev;
            item.Day = day.Day;
            auto cal = ev->Quillet();
            if (cal) {
                auto found = index.find(cal.get());
                // An event whose calendar is not among the shown ones keeps TCalItem's default
                // Calendar, but still takes its calendar's colour.
                if (found != index.end()) item.Calendar = found->second;
                item.Colour = CalendarDotColor(cal->Color());
            }
            item.AllDay = ev->IsAllDay();
            item.Summary = ev->Summary()->Value();
            // Read through const: asking the mutable event for its dates would make them.
            item.Recurring = ev->RRule().Count() > 0 || std::as_const(*ev).RDate().Count() > 0;
            // Spans runs parallel to Events, so k picks this event's times on this day.
            item.Start = day.Spans[k].Start;
            item.End = day.Spans[k].End;
            // A recurring item records its occurrence as the span of the day it is listed on.
            item.HasOccurrence = item.Recurring;
            item.OccurrenceStart = item.Start;
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace orvelle
