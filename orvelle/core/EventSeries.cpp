/*
 * Finds the events of a repeating series and builds the values that take one occurrence out of it
 * or give it an event of its own. Members of a series are tied by UID within one calendar:
 * SeriesMaster picks the member without a RECURRENCE-ID, and SeriesMembers collects all of them.
 * ExDateFor and MakeOccurrenceOverride both take the occurrence start as host-local wall time or a
 * date. They convert it into the form the series' start is stored in.
 */
#include "orvelle/core/EventSeries.h"

#include "quillet/HostZone.h"

#include <utility>

namespace orvelle {

namespace {

// An event without a UID yields an empty string, which the lookups below never match against
// others.
std::string UidOf(const quillet::Event& event) { return event.UID() ? event.UID()->Value() : std::string(); }

}  // namespace

bool IsRecurring(quillet::Event& event) {
    // Asked through const: the mutable event would make the dates and the id it lacks.
    return !event.RRule().Empty() || !std::as_const(event).RDate().Empty() || event.HasRecurID();
}

quillet::EventPtr SeriesMaster(quillet::iCalendar& calendar, quillet::Event& event) {
    // An event that is not an override is its own master; shared_from_this needs the event to be
    // owned by a shared_ptr.
    if (!event.RecurID()->IsSet()) return std::static_pointer_cast<quillet::Event>(event.shared_from_this());
    const std::string uid = UidOf(event);
    if (uid.empty()) return nullptr;
    for (const auto& e : calendar.Events())
        if (!e->RecurID()->IsSet() && UidOf(*e) == uid) return e;
    return nullptr;
}

std::vector<quillet::EventPtr> SeriesMembers(quillet::iCalendar& calendar, quillet::Event& event) {
    const std::string uid = UidOf(event);
    std::vector<quillet::EventPtr> members;
    for (const auto& e : calendar.Events())
        if (e.get() == &event || (!uid.empty() && UidOf(*e) == uid)) members.push_back(e);
    return members;
}

std::shared_ptr<quillet::Date_Time> ExDateFor(quillet::Event& series, quillet::Secs occurrenceStart) {
    const quillet::Date_Time& start = *series.DTStart();
    auto x = std::make_shared<quillet::Date_Time>();
    // For a series of dates the occurrence start already is the date and is stored unchanged.
    if (series.IsAllDay() || start.IsDate()) {
        x->SetIsDate(true);
        x->SetValueSeconds(occurrenceStart);
        return x;
    }
    if (start.KeepsWallTime() && !start.IsUTCTime()) {
        // A floating start stays floating: the same wall time on every clock.
        x->SetKeepsWallTime(true);
        x->SetValueSeconds(occurrenceStart);
        return x;
    }
    // A zoned or UTC start: the EXDATE copies its TZID and UTC flag and gets the instant of the
    // host-local wall time, so it is written the way DTSTART is.
    if (auto cal = series.Quillet()) x->SetQuillet(cal->SelfLink());
    x->SetTZID(start.TZID());
    x->SetIsUTCTime(start.IsUTCTime());
    x->SetValueSeconds(quillet::LocalToUTCSeconds(occurrenceStart));
    return x;
}

quillet::EventPtr MakeOccurrenceOverride(quillet::Event& master, quillet::Secs occurrenceStart) {
    // The clone keeps UID and the other properties; the four loops then remove the first entry
    // until none is left, so the override has no rule, extra date or exclusion of its own.
    auto ov = master.Clone();
    while (ov->RRule().Count() > 0) ov->RRule().Remove(1);
    while (ov->RDate().Count() > 0) ov->RDate().Remove(1);
    while (ov->ExDate().Count() > 0) ov->ExDate().Remove(1);
    while (ov->ExRule().Count() > 0) ov->ExRule().Remove(1);
    // The master's length carries over: with 09:00 to 10:30 it is 5400 s, so an override at 14:00
    // ends at 15:30. A master without an end gives 0, and the clone's end stays unset.
    const quillet::Secs length =
        master.DTEnd()->IsSet() ? master.DTEnd()->ValueSeconds() - master.DTStart()->ValueSeconds() : 0;
    const quillet::Secs at = master.DTStart()->IsDate() ? occurrenceStart : quillet::LocalToUTCSeconds(occurrenceStart);
    // A copy of the master's start, so the RECURRENCE-ID keeps its TZID, date flag and UTC flag;
    // only its seconds change.
    ov->SetRecurID(std::make_shared<quillet::Date_Time>(*master.DTStart()));
    ov->RecurID()->SetValueSeconds(at);
    ov->DTStart()->SetValueSeconds(at);
    if (ov->DTEnd()->IsSet()) ov->DTEnd()->SetValueSeconds(at + length);
    if (auto cal = master.Quillet()) ov->SetQuillet(cal->SelfLink());
    return ov;
}

}  // namespace orvelle
