#include "quillet/EventDays.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "quillet/internal/HostZoneScope.h"

namespace quillet {

const iCalendar::EventBounds& iCalendar::Bounds(EventBounds& memo, Event& ev) {
    const Date_TimePtr& start = ev.DTStart();
    const Date_TimePtr& end = ev.DTEnd();
    const Secs rawStart = start->ValueSeconds(), rawEnd = end->ValueSeconds();
    const bool allDay = ev.IsAllDay();
    if (memo.Ev != &ev || memo.RawStart != rawStart || memo.RawEnd != rawEnd || memo.AllDay != allDay)
        memo = {&ev, allDay, rawStart, rawEnd, allDay ? rawStart : start->LocalSeconds(),
                allDay ? rawEnd : end->LocalSeconds()};
    return memo;
}

void iCalendar::CollectDayEvents(std::vector<DayHit>& found, std::vector<EventPtr>& overrides, DateValue vFromDate,
                                 Secs queryTo) {
    CheckAlive();
    const Secs from = ToSeconds(vFromDate);
    // What QueryEventInto does, except that an event that happens once is tested against the range
    // from its remembered bounds first: working out its local times again for every month paged is
    // most of the cost of a large calendar. One walk over the events: they are many and scattered
    // in memory, the overriding instances few, and computed together at the end.
    const auto& items = events_->Items();
    bounds_.resize(items.size());
    overrides.clear();
    auto keep = [&](const EventPtr& ev, const EventBounds* single) {
        if (ev->Periods().Count() == 0) return;
        const Secs start = single ? single->Start : ToSeconds(ev->DTStart()->localtime());
        found.push_back({ev, ev->IsAllDay(), ((start % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay});
    };
    for (size_t i = 0; i < items.size(); ++i) {
        Event& ev = *items[i];
        if (ev.HasRecurID()) {
            overrides.push_back(items[i]);
            continue;
        }
        const EventBounds* single = nullptr;
        if (ev.RRule().Empty() && std::as_const(ev).RDate().Empty()) {
            single = &Bounds(bounds_[i], ev);
            if (!(single->Start < queryTo && single->End > from)) {
                if (ev.Periods().Count() != 0) ev.Periods().ClearPeriods();
                continue;
            }
        }
        items[i]->ComputePeriods(vFromDate, FromSeconds(queryTo));
        keep(items[i], single);
    }
    if (overrides.empty()) return;
    ComputeInstances(overrides, vFromDate, FromSeconds(queryTo));
    for (const EventPtr& ev : overrides) keep(ev, nullptr);
}

std::vector<EventDay> QueryEventDays(const std::vector<iCalendarPtr>& calendars, DateValue vFromDate,
                                     DateValue vToDate) {
    const Secs from = ToSeconds(vFromDate), to = ToSeconds(vToDate);
    // The last day is listed too, so the query must cover it whole, not end at its midnight.
    const Secs queryTo = to + kSecondsPerDay;
    HostZoneScope hostZone;
    std::vector<iCalendar::DayHit> found;
    std::vector<EventPtr> overrides;
    for (const auto& cal : calendars)
        if (cal) cal->CollectDayEvents(found, overrides, vFromDate, queryTo);
    // A day lists all-day events first in query order, then timed events by start time, equal
    // times in query order: the order of one stable sort of the events found, which every day
    // then keeps.
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const iCalendar::DayHit &x = found[a], &y = found[b];
        if (x.AllDay != y.AllDay) return x.AllDay;
        return !x.AllDay && x.TimeOfDay < y.TimeOfDay;
    });
    const std::int64_t dayCount = to < from ? 0 : (to - from) / kSecondsPerDay + 1;
    std::vector<EventDay> result(dayCount);
    for (std::int64_t d = 0; d < dayCount; ++d) result[d].Day = FromSeconds(from + d * kSecondsPerDay);
    // Each event is placed on the days its occurrences touch, as WillOccureInDay decides, from the
    // periods the query has just worked out: one pass over the events instead of one per day.
    for (size_t i : order) {
        const EventPtr& ev = found[i].Ev;
        std::int64_t lastDay = -1;
        for (const auto& p : ev->Periods()) {
            const Secs ps = p->StartTime()->ValueSeconds(), pe = ps + p->GetDuration()->Span();
            // Days whose start lies in (ps - 1 day, pe): those the period overlaps.
            std::int64_t first = (ps - from) >= 0 ? (ps - from) / kSecondsPerDay
                                                   : -((from - ps + kSecondsPerDay - 1) / kSecondsPerDay);
            if (from + first * kSecondsPerDay <= ps - kSecondsPerDay) ++first;
            first = std::max(first, lastDay + 1);
            for (std::int64_t d = std::max<std::int64_t>(first, 0); d < dayCount && from + d * kSecondsPerDay < pe;
                 ++d) {
                result[d].Events.push_back(ev);
                lastDay = d;
            }
        }
    }
    return result;
}

}  // namespace quillet
