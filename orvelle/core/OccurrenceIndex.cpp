#include "orvelle/core/OccurrenceIndex.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace orvelle {

using quillet::DateValue;
using quillet::Event;
using quillet::EventPtr;
using quillet::iCalendarPtr;
using quillet::kSecondsPerDay;
using quillet::Secs;

namespace {

constexpr Secs kNever = std::numeric_limits<Secs>::max() / 4;
// Zone and host clocks differ by less than two days: a series' window is widened by that much.
constexpr Secs kClockSlack = 2 * kSecondsPerDay;
// Events that happen once and last longer are few; they are looked at on every query instead of
// widening the search of all the others.
constexpr Secs kLongEvent = 40 * kSecondsPerDay;

Secs TimeOfDay(Secs s) { return ((s % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; }

// What an event looked like when it was indexed: a query that meets it changed re-indexes its
// calendar.
struct TStamp {
    const Event* Ev = nullptr;
    Secs RawStart = 0, RawEnd = 0;
    bool AllDay = false, Rules = false, Dates = false, Instance = false;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(Event& ev) {
    return {&ev,
            ev.DTStart()->ValueSeconds(),
            ev.DTEnd()->ValueSeconds(),
            ev.IsAllDay(),
            !ev.RRule().Empty(),
            !std::as_const(ev).RDate().Empty(),
            ev.HasRecurID()};
}

}  // namespace

struct TOccurrenceIndex::TCalendarIndex {
    struct TSingle {
        Secs Start, End;  // on the event's own clock, as the day query reads it
        std::uint32_t Pos;
    };
    struct TSeries {
        std::uint32_t Pos;
        Secs Lower, Upper;  // no occurrence lies outside [Lower, Upper)
        // Computed for each query: a master its instances take occurrences out of, a series
        // with dates of its own (their order is the file's).
        bool Pinned;
    };
    // The occurrences of the series that are not pinned, worked out once for a year and kept:
    // paging through that year then only looks them up.
    struct TBlock {
        std::vector<std::pair<Secs, Secs>> Spans;  // by series, then by start
        std::vector<std::uint32_t> Begin;          // series k's spans: [Begin[k], Begin[k + 1])
        Secs Longest = 0;
    };
    std::unordered_map<Secs, TBlock> Blocks;  // by the year's first second
    const quillet::iCalendar* Cal = nullptr;
    std::size_t Count = 0;
    std::vector<TSingle> Short;  // by start
    Secs LongestShort = 0;
    std::vector<TSingle> Long;
    std::vector<TSeries> Series;
    std::vector<std::uint32_t> Instances;
    std::vector<TStamp> Stamps;  // by position

    void Build(quillet::iCalendar& cal) {
        Cal = &cal;
        const auto& items = cal.Events().Items();
        Count = items.size();
        Short.clear();
        Long.clear();
        Series.clear();
        Instances.clear();
        Stamps.clear();
        Blocks.clear();
        Stamps.reserve(items.size());
        LongestShort = 0;
        // A master whose instances override some of its occurrences is always computed: the
        // instances take their occurrences out of its periods of the same query.
        std::unordered_map<std::string_view, bool> overridden;
        for (const auto& ev : items)
            if (ev->HasRecurID()) overridden[ev->UID()->Value()] = true;
        for (std::uint32_t pos = 0; pos < items.size(); ++pos) {
            Event& ev = *items[pos];
            Stamps.push_back(StampOf(ev));
            const TStamp& s = Stamps.back();
            if (s.Instance) {
                Instances.push_back(pos);
                continue;
            }
            if (!s.Rules && !s.Dates) {
                TSingle one{s.AllDay ? s.RawStart : ev.DTStart()->LocalSeconds(),
                            s.AllDay ? s.RawEnd : ev.DTEnd()->LocalSeconds(), pos};
                if (one.End - one.Start > kLongEvent) {
                    Long.push_back(one);
                } else {
                    Short.push_back(one);
                    LongestShort = std::max(LongestShort, one.End - one.Start);
                }
                continue;
            }
            TSeries series{pos, -kNever, kNever, overridden.count(ev.UID()->Value()) > 0 || s.Dates};
            if (!series.Pinned) {
                // A rule starts at DTSTART; it ends at an UNTIL only when every rule has one.
                series.Lower = std::min(s.RawStart, ev.DTStart()->LocalSeconds()) - kClockSlack;
                Secs until = -kNever;
                for (const auto& rule : ev.RRule()) {
                    const auto& u = rule->pUntil();
                    if (!u->IsSet()) {
                        until = kNever;
                        break;
                    }
                    until = std::max(until, u->ValueSeconds());
                }
                if (until < kNever) series.Upper = until + std::max<Secs>(s.RawEnd - s.RawStart, 0) + kClockSlack + kSecondsPerDay;
            }
            Series.push_back(series);
        }
        std::sort(Short.begin(), Short.end(), [](const TSingle& a, const TSingle& b) { return a.Start < b.Start; });
    }

    const TBlock& BlockOf(quillet::iCalendar& cal, int year) {
        const Secs first = quillet::ToSeconds(quillet::FieldsToValue({year, 1, 1, 0, 0, 0}));
        auto found = Blocks.find(first);
        if (found != Blocks.end()) return found->second;
        const Secs last = quillet::ToSeconds(quillet::FieldsToValue({year + 1, 1, 1, 0, 0, 0}));
        TBlock& block = Blocks[first];
        const auto& items = cal.Events().Items();
        block.Begin.reserve(Series.size() + 1);
        for (std::uint32_t k = 0; k < Series.size(); ++k) {
            block.Begin.push_back(static_cast<std::uint32_t>(block.Spans.size()));
            const TSeries& s = Series[k];
            if (s.Pinned || s.Lower >= last || s.Upper <= first) continue;
            Event& ev = *items[s.Pos];
            ev.ComputePeriods(quillet::FromSeconds(first), quillet::FromSeconds(last));
            const auto from = block.Spans.size();
            for (const auto& p : ev.Periods()) {
                const Secs ps = p->StartTime()->ValueSeconds();
                const Secs pe = ps + p->GetDuration()->Span();
                block.Spans.emplace_back(ps, pe);
                block.Longest = std::max(block.Longest, std::max<Secs>(pe - ps, 1));
            }
            std::sort(block.Spans.begin() + static_cast<std::ptrdiff_t>(from), block.Spans.end());
        }
        block.Begin.push_back(static_cast<std::uint32_t>(block.Spans.size()));
        return block;
    }
};

struct TOccurrenceIndex::TCachedRange {
    std::vector<const quillet::iCalendar*> Calendars;
    std::vector<std::size_t> Counts;
    DateValue From, To;
    std::vector<TEventDay> Days;
    std::vector<TStamp> Found;  // of the events the days hold, each once
};

TOccurrenceIndex::TOccurrenceIndex() = default;
TOccurrenceIndex::~TOccurrenceIndex() = default;

void TOccurrenceIndex::Clear() {
    FIndex.clear();
    FRanges.clear();
}

void TOccurrenceIndex::Forget(const quillet::iCalendar* calendar) {
    FIndex.erase(calendar);
    FRanges.remove_if([&](const TCachedRange& r) {
        return std::find(r.Calendars.begin(), r.Calendars.end(), calendar) != r.Calendars.end();
    });
}

void TOccurrenceIndex::Refresh(const std::vector<iCalendarPtr>& calendars) {
    FRanges.clear();
    std::unordered_map<const quillet::iCalendar*, std::unique_ptr<TCalendarIndex>> kept;
    for (const auto& cal : calendars) {
        auto it = cal ? FIndex.find(cal.get()) : FIndex.end();
        if (it == FIndex.end()) continue;
        const auto& items = cal->Events().Items();
        const auto& stamps = it->second->Stamps;
        bool same = items.size() == stamps.size();
        for (std::size_t i = 0; same && i < items.size(); ++i) same = items[i].get() == stamps[i].Ev;
        if (same) kept.emplace(cal.get(), std::move(it->second));
    }
    FIndex = std::move(kept);
}

void TOccurrenceIndex::Prepare(const iCalendarPtr& calendar) {
    if (calendar) IndexOf(calendar);
}

TOccurrenceIndex::TCalendarIndex& TOccurrenceIndex::IndexOf(const iCalendarPtr& calendar) {
    auto& slot = FIndex[calendar.get()];
    if (!slot) slot = std::make_unique<TCalendarIndex>();
    if (slot->Cal != calendar.get() || slot->Count != static_cast<std::size_t>(calendar->Events().Count()))
        slot->Build(*calendar);
    return *slot;
}

namespace {

struct THit {
    EventPtr Ev;
    bool AllDay;
    Secs TimeOfDay;
    std::uint32_t Cal, Ordinal;
    std::uint32_t First, Last;  // its occurrences in the query: spans [First, Last)
};

}  // namespace

std::vector<TEventDay> TOccurrenceIndex::Days(const std::vector<iCalendarPtr>& calendars, DateValue vFrom,
                                              DateValue vTo) {
    std::vector<const quillet::iCalendar*> keys;
    std::vector<std::size_t> counts;
    for (const auto& cal : calendars) {
        keys.push_back(cal.get());
        counts.push_back(cal ? static_cast<std::size_t>(cal->Events().Count()) : 0);
    }
    for (auto it = FRanges.begin(); it != FRanges.end(); ++it) {
        if (it->From != vFrom || it->To != vTo || it->Calendars != keys || it->Counts != counts) continue;
        const bool same = std::all_of(it->Found.begin(), it->Found.end(), [](const TStamp& s) {
            return StampOf(const_cast<Event&>(*s.Ev)) == s;
        });
        if (same) {
            FRanges.splice(FRanges.begin(), FRanges, it);
            return FRanges.front().Days;
        }
        // Something shown was changed in place: its calendars are indexed again.
        for (const auto* cal : keys) FIndex.erase(cal);
        FRanges.erase(it);
        break;
    }

    const Secs from = quillet::ToSeconds(vFrom), to = quillet::ToSeconds(vTo);
    // The last day is listed too, so the query covers it whole.
    const Secs queryTo = to + kSecondsPerDay;
    const DateValue qFrom = vFrom, qTo = quillet::FromSeconds(queryTo);
    std::vector<THit> found;
    std::vector<std::pair<Secs, Secs>> spans;
    auto keepPeriods = [&](const EventPtr& ev, Secs timeOfDay, std::uint32_t c, std::uint32_t ordinal) {
        if (ev->Periods().Count() == 0) return;
        const auto first = static_cast<std::uint32_t>(spans.size());
        for (const auto& p : ev->Periods()) {
            const Secs ps = p->StartTime()->ValueSeconds();
            spans.emplace_back(ps, ps + p->GetDuration()->Span());
        }
        found.push_back({ev, ev->IsAllDay(), timeOfDay, c, ordinal, first, static_cast<std::uint32_t>(spans.size())});
    };
    for (std::uint32_t c = 0; c < calendars.size(); ++c) {
        const iCalendarPtr& cal = calendars[c];
        if (!cal) continue;
        const auto& items = cal->Events().Items();
        std::vector<std::uint32_t> singles;
        TCalendarIndex* index = &IndexOf(cal);
        for (int attempt = 0;; ++attempt) {
            singles.clear();
            auto first = std::lower_bound(index->Short.begin(), index->Short.end(), from - index->LongestShort,
                                          [](const TCalendarIndex::TSingle& s, Secs v) { return s.Start < v; });
            for (auto it = first; it != index->Short.end() && it->Start < queryTo; ++it)
                if (it->End > from) singles.push_back(it->Pos);
            for (const auto& s : index->Long)
                if (s.Start < queryTo && s.End > from) singles.push_back(s.Pos);
            const bool stale = std::any_of(singles.begin(), singles.end(), [&](std::uint32_t pos) {
                return !(StampOf(*items[pos]) == index->Stamps[pos]);
            });
            if (!stale || attempt > 0) break;
            index->Build(*cal);
        }
        for (std::uint32_t pos : singles) {
            Event& ev = *items[pos];
            ev.ComputePeriods(qFrom, qTo);
            const bool allDay = ev.IsAllDay();
            keepPeriods(items[pos], TimeOfDay(allDay ? ev.DTStart()->ValueSeconds() : ev.DTStart()->LocalSeconds()), c,
                        pos);
        }
        auto seriesTime = [](Event& ev) { return TimeOfDay(quillet::ToSeconds(ev.DTStart()->localtime())); };
        // Pinned series are read once their instances have taken their occurrences out.
        std::vector<std::uint32_t> pinned;
        for (const auto& s : index->Series) {
            if (!s.Pinned || s.Lower >= queryTo || s.Upper <= from) continue;
            items[s.Pos]->ComputePeriods(qFrom, qTo);
            pinned.push_back(s.Pos);
        }
        // The other series from their years' occurrences: those that overlap the query, each once
        // (one that spans the turn of a year is in both years).
        const int firstYear = quillet::ValueToFields(qFrom).year;
        const int lastYear = quillet::ValueToFields(quillet::FromSeconds(queryTo - 1)).year;
        std::vector<const TCalendarIndex::TBlock*> blocks;
        for (int year = firstYear; year <= lastYear; ++year) blocks.push_back(&index->BlockOf(*cal, year));
        for (std::uint32_t k = 0; k < index->Series.size(); ++k) {
            const auto& series = index->Series[k];
            if (series.Pinned || series.Lower >= queryTo || series.Upper <= from) continue;
            const auto first = static_cast<std::uint32_t>(spans.size());
            Secs lastStart = std::numeric_limits<Secs>::min();
            for (const auto* block : blocks) {
                const auto begin = block->Spans.begin() + block->Begin[k], end = block->Spans.begin() + block->Begin[k + 1];
                auto it = std::lower_bound(begin, end, from - block->Longest,
                                           [](const std::pair<Secs, Secs>& b, Secs v) { return b.first < v; });
                // As the expansion decides: an instant is in a range that holds its start.
                for (; it != end && it->first < queryTo; ++it)
                    if (it->first > lastStart && it->first + std::max<Secs>(it->second - it->first, 1) > from) {
                        spans.push_back(*it);
                        lastStart = it->first;
                    }
            }
            if (spans.size() == first) continue;
            const EventPtr& ev = items[series.Pos];
            found.push_back({ev, ev->IsAllDay(), seriesTime(*ev), c, series.Pos, first,
                             static_cast<std::uint32_t>(spans.size())});
        }
        if (index->Instances.empty()) {
            for (std::uint32_t pos : pinned) keepPeriods(items[pos], seriesTime(*items[pos]), c, pos);
        } else {
            std::vector<EventPtr> instances;
            instances.reserve(index->Instances.size());
            for (std::uint32_t pos : index->Instances) instances.push_back(items[pos]);
            cal->ComputeInstances(instances, qFrom, qTo);
            for (std::uint32_t pos : pinned) keepPeriods(items[pos], seriesTime(*items[pos]), c, pos);
            for (std::size_t k = 0; k < instances.size(); ++k)
                keepPeriods(instances[k], seriesTime(*instances[k]), c, static_cast<std::uint32_t>(items.size() + k));
        }
    }
    // All-day events first in calendar order, then timed events by start time of day, equal times
    // in calendar order; in a calendar its masters and single events before the overriding instances.
    std::sort(found.begin(), found.end(), [](const THit& x, const THit& y) {
        if (x.AllDay != y.AllDay) return x.AllDay;
        const Secs tx = x.AllDay ? 0 : x.TimeOfDay, ty = y.AllDay ? 0 : y.TimeOfDay;
        return std::tie(tx, x.Cal, x.Ordinal) < std::tie(ty, y.Cal, y.Ordinal);
    });

    const std::int64_t dayCount = to < from ? 0 : (to - from) / kSecondsPerDay + 1;
    std::vector<TEventDay> result(dayCount);
    for (std::int64_t d = 0; d < dayCount; ++d) result[d].Day = quillet::FromSeconds(from + d * kSecondsPerDay);
    // An event is on each day its occurrences overlap, with the first occurrence that reaches it.
    for (const THit& hit : found) {
        std::int64_t lastDay = -1;
        for (std::uint32_t k = hit.First; k < hit.Last; ++k) {
            const auto [ps, pe] = spans[k];
            // Days whose start lies in (ps - 1 day, pe): those the period overlaps.
            std::int64_t firstDay = (ps - from) >= 0 ? (ps - from) / kSecondsPerDay
                                                     : -((from - ps + kSecondsPerDay - 1) / kSecondsPerDay);
            if (from + firstDay * kSecondsPerDay <= ps - kSecondsPerDay) ++firstDay;
            firstDay = std::max(firstDay, lastDay + 1);
            for (std::int64_t d = std::max<std::int64_t>(firstDay, 0); d < dayCount && from + d * kSecondsPerDay < pe;
                 ++d) {
                result[d].Events.push_back(hit.Ev);
                result[d].Spans.push_back({ps, pe});
                lastDay = d;
            }
        }
    }

    TCachedRange range{std::move(keys), std::move(counts), vFrom, vTo, result, {}};
    range.Found.reserve(found.size());
    for (const THit& hit : found) range.Found.push_back(StampOf(*hit.Ev));
    FRanges.push_front(std::move(range));
    // The month window, the event list and the browser each keep a range or two in view.
    constexpr std::size_t kRangesKept = 12;
    if (FRanges.size() > kRangesKept) FRanges.pop_back();
    return result;
}

}  // namespace orvelle
