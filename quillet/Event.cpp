#include "quillet/Event.h"

#include <algorithm>
#include <numeric>

#include "quillet/internal/ContentLines.h"
#include "quillet/HostZone.h"
#include "quillet/internal/HostZoneScope.h"
#include "quillet/LibraryError.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"
#include "quillet/internal/RecurExpansion.h"
#include "quillet/internal/XProps.h"
#include "quillet/ZoneRules.h"
#include "quillet/iCalendar.h"

namespace quillet {

Event::Event() {
    // The common fields are fresh from the base already: only what a reset adds to them is done
    // here, so that reading a large calendar does not make every object twice.
    duration_->Reset();
    status_ = -1;  // none until read or chosen
    class_ = "Public";
}

void Event::Reset() {
    ResetCommon();
    status_ = -1;
    transp_.reset();
}

const Date_TimePtr& Event::DTEnd() { return DerivedEnd(end_); }

const std::shared_ptr<quillet::Duration>& Event::Duration() {
    if (duration_->AllSeconds() == 0 && end_->IsSet())
        duration_->SetFromSeconds(end_->ValueSeconds() - dtstart_->ValueSeconds());
    return duration_;
}

bool Event::IsAllDay() {
    // A date-valued start makes an all-day event; a timed event that happens to run from one UTC
    // midnight to the next is still a timed event.
    return dtstart_->IsDate() && !HasTimeOfDay(DTEnd()->Value());
}

void Event::SetDTStartValue(DateValue vDTStart) { SetStartValue(vDTStart, end_); }

void Event::SetDTEndValue(DateValue vDTEnd) { SetEndValue(vDTEnd, end_); }

EventPtr Event::Parse(std::string_view vData) {
    ContentLineList lines{std::string(vData)};
    return Parse(lines.Lines());
}

EventPtr Event::Parse(const ContentLineRange& lines) {
    auto ev = Create();
    // A new event is freshly reset except for the class it is given, which a read event lacks.
    ev->class_.clear();
    ev->ParseComponent(lines, "Invalid event format");
    return ev;
}

void Event::TryParse(std::string_view vData) { ParseLinesOf(*this, vData); }

void Event::TryParse(const ContentLineRange& lines) {
    Reset();
    ParseComponent(lines, "Invalid event format");
}

bool Event::ReadOwn(Prop prop, const PropertyEntry& e, std::string_view raw) {
    switch (prop) {
        case Prop::DTEnd: ReadDate(*end_, e); return true;
        case Prop::Transp: ReadText(transp_, e); return true;
        case Prop::VTimeZone: return true;  // a zone belongs to the calendar, not to one event
        case Prop::RRule: {
            // A rule whose frequency is unknown cannot be expanded or written as a rule; it stays
            // with the other unmodelled lines so that a save keeps its text.
            auto r = std::make_shared<Recur>();
            if (!r->TryParse(raw) || r->Frequency() < SECONDLY || r->Frequency() > YEARLY) return false;
            r->SetParams(e.Params);
            WarnUnknownRuleParts(*r, e);
            rrule_.Add(r);
            return true;
        }
        default: return false;
    }
}

std::string Event::ToString() {
    std::vector<std::string> lines;
    lines.reserve(16 + xprop_.Count());
    WriteHead(lines);
    WriteStatus(lines);
    WriteSummary(lines);
    if (transp_) WriteText(lines, NameOf(Prop::Transp), *transp_);
    WriteStart(lines);
    // An end kept as read (its value unreadable) is written back as it was, and no other with it.
    if (!KeepsUnread(NameOf(Prop::DTEnd)) && !KeepsUnread(NameOf(Prop::Duration)))
        WriteEnd(lines, NameOf(Prop::DTEnd), *DTEnd(), ParamsOf(NameOf(Prop::Duration)), *duration_);
    WriteTail(lines);
    return JoinLines(lines);
}

EventPtr Event::Clone() {
    auto e = Create();
    std::string text = ToString();
    // The copy reads its TZIDs with the zones of this event's calendar.
    std::shared_ptr<iCalendar> cal;
    try {
        cal = Quillet();
    } catch (const std::exception&) {
    }
    ZoneParseScope scope(cal ? cal.get() : ZoneParseScope::Current());
    e->TryParse(text);
    return e;
}

namespace {

// The rule with its UNTIL instant restated on the wall clock of `zone`, the clock it is expanded on.
std::shared_ptr<const Recur> OnZoneClock(const RecurPtr& rule, const ZoneRules& zone) {
    const Date_TimePtr& until = rule->pUntil();
    if (!until->IsSet() || until->IsDate() || until->KeepsWallTime()) return rule;
    auto copy = std::make_shared<Recur>(*rule);
    auto wall = std::make_shared<Date_Time>();
    wall->SetKeepsWallTime(true);
    wall->SetValueSeconds(zone.ToWall(until->ValueSeconds()));
    copy->SetpUntil(wall);
    return copy;
}

// An all-day series runs on dates, so a date-time UNTIL is read as the wall time of its own
// clock, never of the host's: a UTC one on the calendar's own zone (mail servers write the local
// midnight of the last day there), else as the UTC date it names; one with a TZID on that zone's
// clock; a floating one as written.
std::shared_ptr<const Recur> OnDayClock(const RecurPtr& rule, const ZoneRulesPtr& calendarZone) {
    const Date_TimePtr& until = rule->pUntil();
    Secs wall = until->ZoneSeconds();
    if (until->IsUTCTime() && until->TZID().empty())
        wall = calendarZone ? calendarZone->ToWall(until->ValueSeconds()) : until->ValueSeconds();
    auto copy = std::make_shared<Recur>(*rule);
    auto onClock = std::make_shared<Date_Time>();
    onClock->SetKeepsWallTime(true);
    onClock->SetValueSeconds(wall);
    copy->SetpUntil(onClock);
    return copy;
}

}  // namespace

void Event::ComputePeriods(DateValue from, DateValue to) {
    if (!HasRecurID()) {
        // Whether this is an older revision of its event is known once its calendar has looked.
        if (link_)
            if (auto cal = Quillet(); cal && !cal->revisionsKnown_) cal->RefreshRevisions();
        return ComputeOwnPeriods(from, to);
    }
    // An instance also takes its occurrence out of its masters, as its calendar's query does.
    auto cal = Quillet();
    if (!cal) throw LibraryError(kErrWeakReference, "WeakReference", "Object variable not set");
    cal->ComputeInstances({std::static_pointer_cast<Event>(shared_from_this())}, from, to);
}

void Event::ComputeOwnPeriods(DateValue from, DateValue to) {
    HostZoneScope hostZone;
    periods_.ClearPeriods();
    if (hidden_) return;
    // An instance is the one occurrence it replaces: rules and dates of its own do not make it a
    // series of its own.
    const bool series = !HasRecurID() || orphan_;
    const bool allDay = IsAllDay();
    const Secs s = allDay ? dtstart_->ValueSeconds() : dtstart_->LocalSeconds();
    Secs e = allDay ? DTEnd()->ValueSeconds() : DTEnd()->LocalSeconds();
    const Secs f = ToSeconds(from), t = ToSeconds(to);
    auto length = Duration();
    // An all-day event that ends where it starts (no DTEND, or DTEND equal to DTSTART, as holiday
    // feeds write it) lasts its day.
    if (allDay && e <= s && length->Span() <= 0) {
        auto day = std::make_shared<quillet::Duration>();
        day->Reset();
        day->SetFromSeconds(kSecondsPerDay);
        length = std::move(day);
        e = s + kSecondsPerDay;
    }
    const Secs span = length->Span();
    // The rules as the expansion reads them: an all-day series' date-time UNTIL on its own clock.
    ZoneRulesPtr calendarZone;
    bool calendarZoneKnown = false;
    auto onClock = [&](const RecurPtr& rule) -> std::shared_ptr<const Recur> {
        const Date_TimePtr& until = rule->pUntil();
        if (!allDay || !until->IsSet() || until->IsDate() || until->KeepsWallTime()) return rule;
        if (!calendarZoneKnown && until->IsUTCTime()) {
            std::shared_ptr<iCalendar> cal;
            try {
                if (link_) cal = Quillet();
            } catch (const std::exception&) {
                // The calendar is gone: the UNTIL is read by its UTC date.
            }
            if (cal) calendarZone = cal->OwnZone();
            calendarZoneKnown = true;
        }
        return OnDayClock(rule, calendarZone);
    };
    // An event that ends where it starts is an instant: it is in a range that holds its start.
    auto overlaps = [&](Secs start, Secs len) { return start < t && start + std::max<Secs>(len, 1) > f; };

    // Starts that an EXRULE generates; the window is wide enough for the longest RDATE period.
    std::vector<Secs> excluded;
    if (series && !Seen().exrule.Empty()) {
        Secs widest = std::max(e - s, span);
        for (const auto& d : Seen().rdate)
            if (d->IsPeriod()) widest = std::max(widest, d->PeriodLength());
        for (const auto& rule : Seen().exrule) {
            // A rule without a usable frequency generates nothing to exclude.
            if (rule->Frequency() < SECONDLY || rule->Frequency() > YEARLY) continue;
            onClock(rule)->ExpandSeconds(s, widest, f, t, false, excluded, allDay);
        }
        std::sort(excluded.begin(), excluded.end());
    }
    // EXDATE values sorted once, so that each occurrence is looked up instead of compared with every one.
    // A date excludes the occurrence on that date of a timed event.
    std::vector<Secs> exStarts, exDays;
    for (const auto& x : Seen().exdate) {
        if (!allDay && x->IsDate()) exDays.push_back(x->ValueSeconds());
        else exStarts.push_back(allDay ? x->ValueSeconds() : x->LocalSeconds());
    }
    std::sort(exStarts.begin(), exStarts.end());
    std::sort(exDays.begin(), exDays.end());
    auto add = [&](Secs start, std::shared_ptr<quillet::Duration> own = nullptr) {
        if (std::binary_search(excluded.begin(), excluded.end(), start) ||
            std::binary_search(exStarts.begin(), exStarts.end(), start))
            return;
        const Secs day = start - ((start % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
        if (std::binary_search(exDays.begin(), exDays.end(), day)) return;
        periods_.AddPeriodSeconds(own ? std::move(own) : length, start);
    };

    // A timed recurring event in a zone of its own recurs on that zone's wall clock, one that
    // starts in UTC on the UTC clock (its occurrences keep their UTC time when the host changes
    // to or from daylight time); each occurrence is then placed on the host's clock.
    ZoneRulesPtr zone = allDay ? nullptr : dtstart_->Zone();
    if (!zone && !allDay && dtstart_->IsUTCTime() && dtstart_->TZID().empty()) zone = ZoneByName("UTC");
    if (series && zone && (!rrule_.Empty() || !Seen().exrule.Empty())) {
        const Secs zs = zone->ToWall(dtstart_->ValueSeconds());
        const Secs len = allDay ? e - s : DTEnd()->ValueSeconds() - dtstart_->ValueSeconds();
        // Zone and host clocks differ by less than two days.
        const Secs zf = f - 2 * kSecondsPerDay, zt = t + 2 * kSecondsPerDay;
        auto onHost = [&](const RecurPtr& rule, bool startIsOccurrence, Secs length, std::vector<Secs>& out) {
            const auto onZone = OnZoneClock(rule, *zone);
            std::vector<Secs> walls;
            // The bound on starts returned counts those in the margins too, which a dense rule can
            // fill on its own: while it cuts a walk before the range has its share, the walk goes on
            // after the last start returned (each round starts later, and all end at zt). The range
            // keeps the bound's number of starts, as without margins.
            size_t inRange = 0;
            for (Secs lower = zf;;) {
                walls.clear();
                onZone->ExpandSeconds(zs, length, lower, zt, startIsOccurrence, walls);
                for (Secs w : walls) {
                    const Secs occ = UTCToLocalSeconds(zone->ToUTC(w));
                    if (!overlaps(occ, length)) continue;
                    if (inRange == RecurExpansion::kMaxOccurrences) return;
                    out.push_back(occ);
                    ++inRange;
                }
                if (walls.size() < RecurExpansion::kMaxOccurrences) return;
                lower = walls.back() + length;  // the next round returns only starts after it
            }
        };
        excluded.clear();
        for (const auto& rule : Seen().exrule) {
            if (rule->Frequency() < SECONDLY || rule->Frequency() > YEARLY) continue;
            onHost(rule, false, std::max(len, span), excluded);
        }
        std::sort(excluded.begin(), excluded.end());
        std::vector<Secs> starts;
        if (rrule_.Empty()) starts.push_back(s);
        for (const auto& rule : rrule_) onHost(rule, true, len, starts);
        for (Secs occ : starts)
            if (overlaps(occ, len)) add(occ);
    } else if (!series || rrule_.Empty()) {
        if (overlaps(s, e - s)) add(s);
    } else {
        std::vector<Secs> starts;
        for (const auto& rule : rrule_) {
            starts.clear();
            onClock(rule)->ExpandSeconds(s, std::max<Secs>(e - s, 1), f, t, true, starts, allDay);
            for (Secs occ : starts)
                if (overlaps(occ, e - s)) add(occ);
        }
    }
    for (const auto& d : Seen().rdate) {
        if (!series) break;
        Secs ds = allDay ? d->ValueSeconds() : d->LocalSeconds();
        std::shared_ptr<quillet::Duration> own;
        Secs dspan = span;
        if (d->IsPeriod()) {
            own = std::make_shared<quillet::Duration>();
            own->Reset();
            own->SetFromSeconds(d->PeriodLength());
            dspan = d->PeriodLength();
        }
        if (allDay && dspan <= 0) dspan = kSecondsPerDay;
        if (overlaps(ds, dspan)) add(ds, own);
    }
    periods_.SortByStart();
}

std::pair<Secs, Secs> Event::NamedOccurrence(const Date_Time& rid, bool masterAllDay) {
    // An instance names the master's occurrence by its original start, on the master's clock (an
    // instant for a timed master, a date for an all-day one or a date id).
    auto dayStart = [](Secs v) { return v - ((v % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; };
    if (rid.IsDate()) return {rid.ValueSeconds(), rid.ValueSeconds() + (masterAllDay ? 1 : kSecondsPerDay)};
    if (!masterAllDay) {
        const Secs at = rid.LocalSeconds();
        return {at, at + 1};
    }
    // The date of an all-day occurrence is read on the id's own clock (its zone, or UTC for a
    // UTC time), never on the host's, which would move it to another day east or west of it.
    const Secs wall = rid.IsUTCTime() && rid.TZID().empty() ? rid.ValueSeconds() : rid.ZoneSeconds();
    const Secs day = dayStart(wall);
    return {day, day + 1};
}

void Event::RemoveOverridden(Event& master, const std::vector<const Event*>& instances) {
    const bool masterAllDay = master.IsAllDay();
    auto named = [&](const Event& instance) { return NamedOccurrence(*instance.RecurID(), masterAllDay); };
    auto& items = master.periods_.Items();
    std::vector<Secs> starts;
    starts.reserve(items.size());
    for (const auto& p : items) starts.push_back(p->StartTime()->ValueSeconds());
    if (!std::is_sorted(starts.begin(), starts.end())) {
        // Periods in an order of their own: the first that matches, by looking at each.
        for (const Event* instance : instances) {
            const auto [lo, hi] = named(*instance);
            for (int i = 1; i <= master.periods_.Count(); ++i) {
                const Secs ps = master.periods_.Item(i)->StartTime()->ValueSeconds();
                if (ps >= lo && ps < hi) {
                    master.periods_.RemoveAt(i);
                    break;
                }
            }
        }
        return;
    }
    // Sorted, as computed: each instance is a binary search, and the periods go in one pass, so that
    // many instances of one series cost no more than their number. next[i] leads past the periods
    // already taken to the first one still there at or after i.
    const size_t n = starts.size();
    std::vector<size_t> next(n + 1);
    std::iota(next.begin(), next.end(), size_t{0});
    auto present = [&](size_t i) {
        while (next[i] != i) i = next[i] = next[next[i]];
        return i;
    };
    std::vector<bool> taken(n, false);
    bool any = false;
    for (const Event* instance : instances) {
        const auto [lo, hi] = named(*instance);
        const size_t i = present(static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), lo) - starts.begin()));
        if (i == n || starts[i] >= hi) continue;
        taken[i] = true;
        next[i] = i + 1;
        any = true;
    }
    if (any) master.periods_.RemoveMarked(taken);
}

bool Event::HasOccurrenceIn(Secs lo, Secs hi) {
    PeriodCollection computed = std::move(periods_);
    periods_ = PeriodCollection();
    ComputeOwnPeriods(FromSeconds(lo), FromSeconds(hi));
    bool found = false;
    for (const auto& p : periods_) {
        const Secs ps = p->StartTime()->ValueSeconds();
        if (ps >= lo && ps < hi) found = true;
    }
    periods_ = std::move(computed);
    return found;
}

bool Event::ExcludesOccurrenceIn(Secs lo, Secs hi) {
    const bool allDay = IsAllDay();
    for (const auto& x : Seen().exdate) {
        if (allDay || !x->IsDate()) {
            const Secs xs = allDay ? x->ValueSeconds() : x->LocalSeconds();
            if (xs >= lo && xs < hi) return true;
        } else if (lo >= x->ValueSeconds() && lo < x->ValueSeconds() + kSecondsPerDay) {
            return true;  // a date excludes the occurrence on that date of a timed series
        }
    }
    return false;
}

bool Event::AppliesToFuture() const {
    return HasRecurID() && EqualsIgnoreCase(FindParam(recurId_->Params(), "RANGE"), "THISANDFUTURE");
}

void Event::TakeFutureOccurrences(Event& master, Secs until, Secs from, Secs to,
                                  const std::vector<std::pair<Secs, Secs>>& replaced) {
    const bool masterAllDay = master.IsAllDay();
    const Secs lo = NamedOccurrence(*RecurID(), masterAllDay).first;
    // The instance's own start and length, and how far it moved its occurrence.
    const bool allDay = IsAllDay();
    const Secs start = allDay ? dtstart_->ValueSeconds() : dtstart_->LocalSeconds();
    const Secs shift = start - lo;
    auto length = Duration();
    const Secs len = std::max<Secs>(length->Span(), allDay ? kSecondsPerDay : 0);
    // The master's own later occurrences go, in the range it was computed for.
    auto& items = master.periods_.Items();
    std::vector<bool> later(items.size(), false);
    bool any = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Secs ps = items[i]->StartTime()->ValueSeconds();
        if (ps > lo && ps < until) later[i] = any = true;
    }
    if (any) master.periods_.RemoveMarked(later);
    // Its occurrences that, moved, fall in the range become this instance's.
    PeriodCollection computed = std::move(master.periods_);
    master.periods_ = PeriodCollection();
    master.ComputeOwnPeriods(FromSeconds(std::max(lo + 1, from - shift - len - 1)), FromSeconds(std::min(until, to - shift + 1)));
    std::vector<Secs> starts;
    for (const auto& p : master.periods_) {
        const Secs ps = p->StartTime()->ValueSeconds();
        // An occurrence an instance of its own replaces is that instance's.
        const bool own = std::any_of(replaced.begin(), replaced.end(),
                                     [&](const std::pair<Secs, Secs>& r) { return ps >= r.first && ps < r.second; });
        if (ps > lo && ps < until && !own) starts.push_back(ps + shift);
    }
    master.periods_ = std::move(computed);
    for (Secs s : starts)
        if (s < to && s + std::max<Secs>(len, 1) > from) periods_.AddPeriodSeconds(length, s);
    periods_.SortByStart();
}

bool Event::WillOccureInDay(DateValue vDate) const {
    Secs dayStart = ToSeconds(DateOnly(vDate));
    Secs dayEnd = dayStart + kSecondsPerDay;
    for (const auto& p : periods_) {
        Secs ps = p->StartTime()->ValueSeconds();
        Secs pe = ps + p->GetDuration()->Span();
        // An instant (a period without length) is on the day that holds it.
        if (ps < dayEnd && (pe > dayStart || (pe == ps && ps >= dayStart))) return true;
    }
    return false;
}

}  // namespace quillet
