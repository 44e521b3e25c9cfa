#include "YearOccurrences.h"

#include <map>
#include <set>

namespace orvelle::bench {

long QuilletOccurrences(quillet::iCalendar& cal, int year, const PerEvent& each) {
    using namespace quillet;
    EventCollection found = cal.QueryEvent(FieldsToValue({year, 1, 1, 0, 0, 0}), FieldsToValue({year + 1, 1, 1, 0, 0, 0}));
    long total = 0;
    for (const auto& ev : found) {
        total += ev->Periods().Count();
        if (each) each(ev->UID()->Value(), ev->Periods().Count());
    }
    return total;
}

namespace {

struct Tally {
    time_t from, to;
    bool allDay;
    const std::set<time_t>* replaced;  // starts of the instances edited apart, or null
    long count = 0;
};

// The instant a RECURRENCE-ID names, its TZID looked up among the calendar's own zones.
time_t ReplacedInstant(icalcomponent* root, icalproperty* rid) {
    icaltimetype t = icalproperty_get_recurrenceid(rid);
    if (icalparameter* tzid = icalproperty_get_first_parameter(rid, ICAL_TZID_PARAMETER); tzid && !t.zone)
        t.zone = icalcomponent_get_timezone(root, icalparameter_get_tzid(tzid));
    return icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
}

// libical stretches the span of an all-day occurrence by a day less a second (it reads DTEND as
// the last day), so one ending where the year begins would count; take the end as the file gives
// it and count what overlaps [from, to), as the quillet query does.
void CountOccurrence(icalcomponent*, icaltime_span* span, void* data) {
    auto& t = *static_cast<Tally*>(data);
    if (t.replaced && t.replaced->count(span->start)) return;
    time_t end = t.allDay ? span->end - (24 * 60 * 60 - 1) : span->end;
    bool overlaps = span->start < t.to && (end > t.from || (end == span->start && span->start >= t.from));
    if (overlaps) ++t.count;
}

}  // namespace

long LibicalOccurrences(icalcomponent* root, int year, const PerEvent& each) {
    // Date-times, not dates: against a DATE bound libical compares days only and drops the
    // evening of Dec 31 in zones west of UTC.
    icaltimetype from = icaltime_from_string((std::to_string(year) + "0101T000000Z").c_str());
    icaltimetype to = icaltime_from_string((std::to_string(year + 1) + "0101T000000Z").c_str());
    // libical's expansion of a series keeps the instances that events with a RECURRENCE-ID replace;
    // a client takes them out itself, as the quillet query does.
    std::map<std::string, std::set<time_t>> replaced;
    for (icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(ev);
        if (icalproperty* rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY); uid && rid)
            replaced[uid].insert(ReplacedInstant(root, rid));
    }
    long total = 0;
    for (icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const std::set<time_t>* edited = nullptr;
        const char* uid = icalcomponent_get_uid(ev);
        if (uid && !replaced.empty() && !icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
            auto it = replaced.find(uid);
            if (it != replaced.end()) edited = &it->second;
        }
        Tally t{icaltime_as_timet(from), icaltime_as_timet(to), icalcomponent_get_dtstart(ev).is_date == 1, edited};
        icalcomponent_foreach_recurrence(ev, from, to, CountOccurrence, &t);
        total += t.count;
        if (each && t.count > 0) each(icalcomponent_get_uid(ev), t.count);
    }
    return total;
}

}  // namespace orvelle::bench
