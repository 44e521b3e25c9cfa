/*
 * FindEvents goes over every event of each shown calendar, matches the trimmed text against its
 * summary, location and description whatever the case, and lists each match once with a date to
 * jump to. A series' date comes from SeriesDate, which computes occurrences on a clone so that the
 * event's own periods stay as queries left them. Results are then sorted by date and cut to the
 * limit.
 */
#include "orvelle/browser/EventSearch.h"

#include <cmath>

#include <QString>
#include <algorithm>

namespace orvelle {

namespace {

// The host-local date of a series' first occurrence on or after `today`, else of its last one
// before; 0 when it has none. Computed on a copy: the event's own occurrences belong to queries.
quillet::DateValue SeriesDate(quillet::Event& series, quillet::DateValue today) {
    // About five years ahead; a series whose next occurrence lies further off is placed on its
    // last past one instead.
    constexpr int kLookAheadDays = 5 * 366;
    quillet::EventPtr copy = series.Clone();
    copy->ComputePeriods(today, today + kLookAheadDays);
    copy->Periods().SortByStart();
    // The periods are sorted, so the first one on or after today is the next occurrence.
    for (const auto& p : copy->Periods())
        if (p->StartTime()->localtime() >= today) return quillet::DateOnly(p->StartTime()->localtime());
    const quillet::DateValue first = quillet::DateOnly(series.DTStart()->localtime());
    // A series that starts today or later with no occurrence in the window gets 0, and the caller
    // keeps its start date.
    if (first >= today) return 0;
    // From the series' first date up to today; after the sort, the last period is the latest past
    // occurrence.
    copy->ComputePeriods(first, today);
    copy->Periods().SortByStart();
    if (copy->Periods().Count() == 0) return 0;
    return quillet::DateOnly(copy->Periods().Item(copy->Periods().Count())->StartTime()->localtime());
}

}  // namespace

std::vector<TFoundEvent> FindEvents(const TQuilletManager& manager, const std::vector<bool>& shown, const std::string& text,
                                    std::size_t limit) {
    std::vector<TFoundEvent> found;
    const QString needle = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    // Text that is empty or only spaces finds nothing.
    if (needle.isEmpty()) return found;
    // The floor drops the time of day from the manager's clock.
    const quillet::DateValue today = std::floor(manager.Now());
    auto holds = [&](const std::string& field) {
        return !field.empty() &&
               QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())).contains(needle, Qt::CaseInsensitive);
    };
    for (int i = 0; i < manager.CalendarCount(); ++i) {
        // A calendar with no entry in `shown` counts as hidden.
        if (i >= static_cast<int>(shown.size()) || !shown[i]) continue;
        for (const auto& ev : manager.Calendar(i)->Events()) {
            if (!holds(ev->Summary()->Value()) && !holds(ev->Location()->Value()) && !holds(ev->Description()->Value()))
                continue;
            TFoundEvent f;
            f.Event = ev;
            f.Calendar = i;
            f.Date = quillet::DateOnly(ev->DTStart()->localtime());
            f.Summary = ev->Summary()->Value();
            // Only a master counts as a series; an override (recurrence ID set) is listed on its
            // own start date.
            f.Series = !ev->RecurID()->IsSet() && (ev->RRule().Count() > 0 || ev->RDate().Count() > 0);
            if (f.Series)
                if (const quillet::DateValue next = SeriesDate(*ev, today)) f.Date = next;
            found.push_back(std::move(f));
        }
    }
    // The stable sort keeps events of the same date in calendar and event order, and the limit is
    // applied after it, so the earliest matches are the ones kept.
    std::stable_sort(found.begin(), found.end(), [](const TFoundEvent& a, const TFoundEvent& b) { return a.Date < b.Date; });
    if (found.size() > limit) found.resize(limit);
    return found;
}

}  // namespace orvelle
