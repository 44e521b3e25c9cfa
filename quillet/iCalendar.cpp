#include "quillet/iCalendar.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

#include "quillet/internal/ContentLines.h"
#include "quillet/internal/FileIO.h"
#include "quillet/HostZone.h"
#include "quillet/internal/HostZoneScope.h"
#include "quillet/LibraryError.h"
#include "quillet/LoadWarning.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"
#include "quillet/TextCodec.h"
#include "quillet/internal/XProps.h"

namespace quillet {

namespace {
// The calendar's entries; the components it models read their own lines, the others are kept as text.
void ReadCalendarItems(ContentLineList& lines, CalendarLines& out) {
    using P = PropertyId;
    ReadCalendarLines(lines, out, {NameOf(P::VTimeZone), NameOf(P::VEvent), NameOf(P::VTodo), NameOf(P::VFreeBusy)});
    lines.DropBlockLines();
}
}  // namespace

iCalendarPtr iCalendar::Create() {
    iCalendarPtr cal(new iCalendar());
    cal->selfLink_ = std::make_shared<WeakReference<iCalendar>>();
    cal->selfLink_->Initialize(cal);
    cal->events_ = std::make_unique<EventCollection>(cal->selfLink_);
    cal->todos_.SetQuillet(cal->selfLink_);
    return cal;
}

iCalendar::~iCalendar() {
    if (selfLink_) selfLink_->Destroy();
}

void iCalendar::CheckAlive() const {
    if (disposed_) throw LibraryError(91, "iCalendar", "Object variable or With block variable not set");
}

EventCollection& iCalendar::Events() {
    CheckAlive();
    return *events_;
}

void iCalendar::LoadFromFile(const std::string& vFileName) {
    CheckAlive();
    events_->Clear();
    todos_.Clear();
    // A reload must not pile up the free/busy components of the earlier reading.
    freeBusies_.Clear();
    loadWarnings_.clear();
    TextBuffer text = ReadWholeFile(vFileName);
    DecodeUtf8(text);
    ReadScope scope(&loadWarnings_, vFileName);
    bool isCalendar = false;
    // The text is split into lines once; each component reads its own range of them.
    ContentLineList lines(std::move(text), &isCalendar);
    CalendarLines entries;
    ReadCalendarItems(lines, entries);
    CheckIsCalendar(isCalendar, entries, vFileName);
    ReadEntries(entries, &lines);
    SortWarnings();
    filename_ = vFileName;
}

void iCalendar::TryParse(std::string_view vData) {
    CheckAlive();
    HostZoneScope hostZone;
    loadWarnings_.clear();
    ReadScope scope(&loadWarnings_, {});
    bool isCalendar = false;
    ContentLineList lines(std::string(vData), &isCalendar);
    CalendarLines entries;
    ReadCalendarItems(lines, entries);
    CheckIsCalendar(isCalendar, entries, {});
    ReadEntries(entries, &lines);
    SortWarnings();
}

void iCalendar::SortWarnings() {
    // The blocks are matched before their lines are read: the warnings are put in file order.
    std::stable_sort(loadWarnings_.begin(), loadWarnings_.end(),
                     [](const LoadWarning& a, const LoadWarning& b) { return a.Line < b.Line; });
}

void iCalendar::CheckIsCalendar(bool sawCalendar, const CalendarLines& entries, const std::string& file) {
    if (sawCalendar) return;
    // Components without the calendar around them (a lone VEVENT, as some tools export one) are
    // still read; text with no component at all is no calendar.
    for (const auto& item : entries.Items) {
        if (item.Entry >= 0 && !entries.Entries[static_cast<size_t>(item.Entry)].IsComponent) continue;
        ReadScope::Warn(1, "VCALENDAR", "no BEGIN:VCALENDAR; the components are read as one calendar");
        return;
    }
    LibraryError err(kErrFormat, "iCalendar", "Invalid iCalendar Format");
    err.SetLocation(file, 0, "BEGIN:VCALENDAR");
    err.SetDetail("no BEGIN:VCALENDAR and no component in the text");
    throw err;
}

void iCalendar::ReadEntries(CalendarLines& read, ContentLineList* lines) {
    events_->Clear();
    timeZones_.Clear();
    zoneCache_.clear();
    ownZoneKnown_ = false;
    bounds_.clear();
    xprop_ = XPropList();
    events_->Reserve(read.Items.size());
    // A component that cannot be used (its start unreadable) is kept as written and not shown;
    // the reading goes on with the next.
    kept_.clear();
    auto keep = [&](PropertyEntry& e, const LibraryError& err) {
        ReadScope::Warn(e.Line, e.Name, err.Description() + "; the component is kept as read and not shown");
        MaterializeBlock(e);
        size_t before = 0;
        switch (ComponentIdOf(e.Name)) {
            case PropertyId::VEvent: before = static_cast<size_t>(events_->Count()); break;
            case PropertyId::VTodo: before = static_cast<size_t>(todos_.Count()); break;
            case PropertyId::VTimeZone: before = static_cast<size_t>(timeZones_.Count()); break;
            case PropertyId::VFreeBusy: before = static_cast<size_t>(freeBusies_.Count()); break;
            default: break;
        }
        kept_.push_back({before, std::make_shared<PropertyEntry>(std::move(e))});
    };
    // A block read as a range becomes an entry only when it has to be kept as read.
    auto keepBlock = [&](const CalendarItem& item, const LibraryError& err) {
        PropertyEntry e;
        e.Name = std::string(item.Name);
        e.IsComponent = true;
        e.Line = item.Line;
        e.SetInner(item.Inner);
        keep(e, err);
    };
    // Zones first: a date-time anywhere in the file is read with the zone its TZID names.
    for (const CalendarItem& item : read.Items) {
        if (item.Entry >= 0 || item.Name != NameOf(PropertyId::VTimeZone)) continue;
        auto zone = std::make_shared<TimeZone>();
        try {
            zone->TryParse(item.Inner);
            timeZones_.Add(zone);
        } catch (const LibraryError& err) {
            keepBlock(item, err);
        }
    }
    ZoneParseScope scope(this);
    for (const CalendarItem& item : read.Items) {
        if (item.Entry < 0) {
            const PropertyId kind = ComponentIdOf(item.Name);
            if (kind == PropertyId::VTimeZone) continue;
            try {
                if (kind == PropertyId::VEvent) {
                    auto ev = Event::Parse(item.Inner);
                    ev->SetQuillet(selfLink_);
                    events_->AddRaw(std::move(ev));
                } else if (kind == PropertyId::VTodo) {
                    auto todo = Todo::Create();
                    todo->TryParse(item.Inner);
                    todos_.Add(std::move(todo));
                } else if (kind == PropertyId::VFreeBusy) {
                    auto fb = Freebusy::Create();
                    fb->TryParse(item.Inner);
                    fb->SetQuillet(selfLink_);
                    freeBusies_.Add(std::move(fb));
                }
            } catch (const LibraryError& err) {
                keepBlock(item, err);
            }
            // The text of the components read so far is never read again: the objects built from it
            // need not share the memory with all of it.
            if (lines && !item.Inner.empty()) lines->ReleaseBefore(item.Inner.End());
            continue;
        }
        PropertyEntry& e = read.Entries[static_cast<size_t>(item.Entry)];
        const std::string& name = e.Name;
        // The header's parameters are kept with their values, so a save writes them back.
        auto head = [&](Text& t) {
            t.TryParse(RawOf(e));
            t.SetParams(e.Params);
        };
        try {
            const PropertyId prop = e.IsComponent ? PropertyId::Other : PropertyIdOf(name);
            if (prop == PropertyId::Version) head(*version_);
            else if (prop == PropertyId::CalScale) head(*calScale_);
            else if (prop == PropertyId::Method) head(*method_);
            else if (prop == PropertyId::ProdID) head(*prodId_);
            else xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
        } catch (const LibraryError& err) {
            keep(e, err);
        }
    }
    // Worked out when first needed: a calendar only loaded and saved never needs it.
    revisionsKnown_ = false;
}

std::string iCalendar::ToString() const {
    CheckAlive();
    HostZoneScope hostZone;
    std::vector<std::string> blocks;
    blocks.reserve(4 + xprop_.Count() + events_->Count());
    using P = PropertyId;
    auto head = [&](P name, const Text& t) {
        if (!t.Value().empty()) blocks.push_back(std::string(NameOf(name)) + t.Params() + ":" + t.ToString());
    };
    head(P::Version, *version_);
    head(P::CalScale, *calScale_);
    head(P::Method, *method_);
    head(P::ProdID, *prodId_);
    WriteXProps(blocks, xprop_);
    // Components kept as read go back among those of their kind, where they stood.
    auto kept = [&](P kind, size_t before) {
        for (const auto& k : kept_)
            if (k.entry->Name == NameOf(kind) && k.before == before) blocks.push_back(k.entry->ToString());
    };
    auto keptAfter = [&](P kind, size_t count) {
        for (const auto& k : kept_)
            if (k.entry->Name == NameOf(kind) && k.before >= count) blocks.push_back(k.entry->ToString());
    };
    // A component of the model, between the BEGIN and END lines of its kind.
    auto block = [&](P kind, const std::string& inner) {
        const std::string name(NameOf(kind));
        // A zone with no lines is written without an empty line inside it.
        blocks.push_back(inner.empty() ? "BEGIN:" + name + "\r\nEND:" + name
                                       : "BEGIN:" + name + "\r\n" + inner + "\r\nEND:" + name);
    };
    size_t n = 0;
    for (const auto& z : timeZones_) {
        kept(P::VTimeZone, n++);
        block(P::VTimeZone, z->ToString());
    }
    keptAfter(P::VTimeZone, n);
    n = 0;
    for (const auto& ev : *events_) {
        if (!kept_.empty()) kept(P::VEvent, n++);
        block(P::VEvent, ev->ToString());
    }
    keptAfter(P::VEvent, n);
    n = 0;
    for (const auto& t : todos_) {
        kept(P::VTodo, n++);
        block(P::VTodo, t->ToString());
    }
    keptAfter(P::VTodo, n);
    n = 0;
    for (const auto& f : freeBusies_) {
        kept(P::VFreeBusy, n++);
        block(P::VFreeBusy, f->ToString());
    }
    keptAfter(P::VFreeBusy, n);
    return "BEGIN:VCALENDAR\r\n" + JoinLines(blocks) + "\r\nEND:VCALENDAR";
}

void iCalendar::SaveToFile(const std::string& vFileName) {
    const std::string& target = vFileName.empty() ? filename_ : vFileName;
    std::string text = ToString();
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 16);
    std::string_view rest = text;
    while (true) {
        size_t cut = rest.find(kCRLF);
        AppendFolded(out, rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 2);
    }
    WriteFileAtomic(target, out);
    filename_ = target;
}

std::string iCalendar::GetXPropValue(std::string_view vAttrName) const {
    return quillet::GetXPropValue(xprop_, vAttrName);
}

void iCalendar::SetXPropValue(const std::string& vAttrName, const std::string& vAttrValue) {
    quillet::SetXPropValue(xprop_, vAttrName, vAttrValue, "iCalendar");
    ownZoneKnown_ = false;
}

ZoneRulesPtr iCalendar::OwnZone() const {
    if (ownZoneKnown_) return ownZone_;
    // Zone names in the order first met, with how often each is used.
    std::vector<std::pair<std::string_view, int>> uses;
    auto count = [&](const Date_Time& d) {
        const std::string& tzid = d.TZID();
        if (d.IsDate() || tzid.empty()) return;
        for (auto& [name, n] : uses)
            if (name == tzid) return void(++n);
        uses.emplace_back(tzid, 1);
    };
    for (const auto& ev : *events_) {
        count(*ev->DTStart());
        if (ev->HasRecurID()) count(*ev->RecurID());
    }
    std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    ownZone_ = nullptr;
    for (const auto& [name, n] : uses)
        if ((ownZone_ = ZoneFor(std::string(name)))) break;
    if (!ownZone_) {
        const std::string named = GetXPropValue("X-WR-TIMEZONE");
        if (!named.empty()) ownZone_ = ZoneFor(named);
    }
    ownZoneKnown_ = true;
    return ownZone_;
}

EventPtr iCalendar::CreateEvent() {
    auto ev = Event::Create();
    ev->MarkCreated();
    Events().Add(ev);
    return ev;
}

TimeZonePtr iCalendar::CreateTimeZone() {
    CheckAlive();
    auto z = std::make_shared<TimeZone>();
    TimeZones().Add(z);
    return z;
}

ZoneRulesPtr iCalendar::ZoneFor(const std::string& tzid) const {
    auto it = zoneCache_.find(tzid);
    if (it != zoneCache_.end()) return it->second;
    ZoneRulesPtr z;
    for (const auto& tz : timeZones_) {
        if (tz->TZID() != tzid) continue;
        z = ZoneFromDefinition(*tz);
        break;
    }
    if (!z) z = ZoneByName(tzid);
    zoneCache_.emplace(tzid, z);
    return z;
}

TodoPtr iCalendar::CreateTodo() {
    CheckAlive();
    auto t = Todo::Create();
    t->MarkCreated();
    todos_.Add(t);
    return t;
}

AlarmCollection iCalendar::QueryAlarm(DateValue vFromDate, DateValue vToDate) {
    CheckAlive();
    HostZoneScope hostZone;
    AlarmCollection result;
    const Secs from = ToSeconds(vFromDate), to = ToSeconds(vToDate);
    RefreshRevisions();
    // Occurrences replaced by an instance of their own ring with the instance's alarms only.
    std::unordered_map<std::string_view, const Event*> masters;
    for (const auto& ev : *events_)
        if (!ev->HasRecurID() && !ev->hidden_) masters.emplace(ev->UID()->Value(), ev.get());
    std::set<std::pair<std::string, Secs>> overridden;
    // From the first change to this and the future occurrences on, a series' occurrences ring
    // with that instance's alarms.
    std::unordered_map<std::string_view, Secs> futureFrom;
    for (const auto& ev : *events_) {
        if (!ev->HasRecurID() || ev->hidden_) continue;
        auto m = masters.find(ev->UID()->Value());
        const bool masterAllDay = m != masters.end() && const_cast<Event*>(m->second)->IsAllDay();
        const Secs lo = Event::NamedOccurrence(*ev->RecurID(), masterAllDay).first;
        overridden.emplace(ev->UID()->Value(), lo);
        if (ev->AppliesToFuture()) {
            auto [it, added] = futureFrom.emplace(ev->UID()->Value(), lo);
            if (!added && lo < it->second) it->second = lo;
        }
    }
    for (const auto& ev : *events_) {
        if (ev->Alarms().Empty() || ev->hidden_) continue;
        const bool master = !ev->HasRecurID() && !overridden.empty();
        const Secs length = ev->Duration()->Span();
        for (const auto& alarm : ev->Alarms()) {
            bool found = false;
            auto add = [&](Secs instantUtc) {
                Secs local = UTCToLocalSeconds(instantUtc);
                if (local < from || local >= to) return;
                auto t = std::make_shared<Date_Time>();
                t->SetValueSeconds(instantUtc);
                t->SetIsUTCTime(true);
                alarm->AddOccurTime(std::move(t));
                found = true;
            };
            if (alarm->HasAbsoluteTrigger()) {
                add(alarm->TriggerTime()->ValueSeconds());
            } else {
                // Occurrences whose alarm can fall in the range: shift the range back by the
                // trigger (and by the length when the trigger counts from the end).
                Secs shift = alarm->Trigger()->Span() + (alarm->TriggerRelatedToEnd() ? length : 0);
                // A day of slack on each side covers the host's offset changes between the two clocks.
                ev->ComputePeriods(FromSeconds(from - shift - kSecondsPerDay - 1),
                                   FromSeconds(to - shift + kSecondsPerDay));
                for (const auto& p : ev->Periods()) {
                    Secs startLocal = p->StartTime()->ValueSeconds();
                    if (master && overridden.count({ev->UID()->Value(), startLocal})) continue;
                    if (master && !futureFrom.empty())
                        if (auto f = futureFrom.find(ev->UID()->Value()); f != futureFrom.end() && startLocal > f->second) continue;
                    Secs startUtc = LocalToUTCSeconds(startLocal);
                    Secs endUtc = LocalToUTCSeconds(startLocal + p->GetDuration()->Span());
                    add(alarm->AlarmInstant(startUtc, endUtc));
                }
            }
            if (found) result.Add(alarm);
        }
    }
    return result;
}

void iCalendar::QueryEventInto(EventCollection& result, DateValue vFromDate, DateValue vToDate) {
    CheckAlive();
    HostZoneScope hostZone;
    RefreshRevisions();
    // Masters first, then the instances, each of which takes the occurrence it replaces out of its
    // masters.
    std::vector<EventPtr> instances;
    for (const auto& ev : *events_) {
        if (ev->HasRecurID()) {
            instances.push_back(ev);
            continue;
        }
        if (ev->hidden_) {
            ev->Periods().ClearPeriods();
            continue;
        }
        ev->ComputePeriods(vFromDate, vToDate);
        if (ev->Periods().Count() != 0) result.AddRaw(ev);
    }
    if (instances.empty()) return;
    ComputeInstances(instances, vFromDate, vToDate);
    for (const auto& ev : instances)
        if (ev->Periods().Count() != 0) result.AddRaw(ev);
}

void iCalendar::ComputeInstances(const std::vector<EventPtr>& instances, DateValue vFromDate, DateValue vToDate) {
    CheckAlive();
    HostZoneScope hostZone;
    RefreshRevisions();
    // The instances of each UID are gathered once and each master loses its replaced occurrences in
    // one go: a series of many instances costs no more than their number.
    std::unordered_map<std::string_view, std::vector<Event*>> byUid;
    for (const auto& ev : instances) {
        ev->ComputeOwnPeriods(vFromDate, vToDate);
        if (!ev->hidden_) byUid[ev->UID()->Value()].push_back(ev.get());
    }
    if (byUid.empty()) return;
    const Secs from = ToSeconds(vFromDate), to = ToSeconds(vToDate);
    for (const auto& m : *events_) {
        if (m->HasRecurID() || m->hidden_) continue;
        auto it = byUid.find(m->UID()->Value());
        if (it == byUid.end()) continue;
        const bool allDay = m->IsAllDay();
        std::vector<const Event*> single;
        std::vector<std::pair<Secs, Event*>> future;
        std::vector<std::pair<Secs, Secs>> replaced;
        for (Event* ev : it->second) {
            single.push_back(ev);
            if (ev->AppliesToFuture()) future.emplace_back(Event::NamedOccurrence(*ev->RecurID(), allDay).first, ev);
            else replaced.push_back(Event::NamedOccurrence(*ev->RecurID(), allDay));
        }
        Event::RemoveOverridden(*m, single);
        // Each change to this and the future occurrences holds until the next one.
        std::sort(future.begin(), future.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < future.size(); ++i) {
            const Secs until = i + 1 < future.size() ? future[i + 1].first : std::numeric_limits<Secs>::max() / 2;
            future[i].second->TakeFutureOccurrences(*m, until, from, to, replaced);
        }
    }
}

void iCalendar::RefreshRevisions() {
    // What decides the revisions, summed up cheaply: nothing to do again while it is unchanged,
    // as it is from one query to the next.
    std::uint64_t key = static_cast<std::uint64_t>(events_->Count()) * 0x9E3779B97F4A7C15ull;
    for (const auto& ev : *events_) {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(ev.get());
        h = h * 31 + static_cast<std::uint64_t>(ev->Sequence());
        h = h * 31 + static_cast<std::uint64_t>(ev->HasRecurID() ? ev->RecurID()->ValueSeconds() : 0);
        h = h * 31 + static_cast<std::uint64_t>(ev->DTStamp()->ValueSeconds());
        h = h * 31 + (ev->lastModified_ ? static_cast<std::uint64_t>(ev->lastModified_->ValueSeconds()) : 0);
        h = h * 31 + ev->UID()->Value().size() + (ev->UID()->Value().empty() ? 0 : static_cast<unsigned char>(ev->UID()->Value().back()));
        key = (key ^ h) * 0x100000001B3ull;
    }
    if (revisionsKnown_ && key == revisionsKey_) return;
    revisionsKey_ = key;
    revisionsKnown_ = true;
    // Several components of one UID (and one RECURRENCE-ID) are revisions of one: the newest
    // counts, by SEQUENCE, then LAST-MODIFIED, then DTSTAMP, then the later in the file.
    auto newer = [](const Event& a, const Event& b) {
        if (a.Sequence() != b.Sequence()) return a.Sequence() > b.Sequence();
        const Secs am = a.lastModified_ ? a.lastModified_->ValueSeconds() : 0,
                   bm = b.lastModified_ ? b.lastModified_->ValueSeconds() : 0;
        if (am != bm) return am > bm;
        const Secs as = a.DTStamp()->ValueSeconds(), bs = b.DTStamp()->ValueSeconds();
        if (as != bs) return as > bs;
        return true;  // a comes later in the file
    };
    std::unordered_map<std::string_view, Event*> masters;
    masters.reserve(static_cast<size_t>(events_->Count()));
    std::unordered_map<std::string, Event*> instances;
    bool any = false;
    for (const auto& ev : *events_) {
        ev->hidden_ = false;
        ev->orphan_ = false;
        const std::string& uid = ev->UID()->Value();
        if (uid.empty()) continue;
        Event** slot;
        if (!ev->HasRecurID()) {
            slot = &masters[uid];
        } else {
            any = true;
            const Date_Time& rid = *ev->RecurID();
            slot = &instances[uid + '\n' + std::to_string(rid.ValueSeconds()) + (rid.IsDate() ? "d" : "t")];
        }
        if (!*slot) {
            *slot = ev.get();
        } else if (newer(*ev, **slot)) {
            (*slot)->hidden_ = true;
            *slot = ev.get();
        } else {
            ev->hidden_ = true;
        }
    }
    if (!any) return;
    for (const auto& [key, ev] : instances) ev->orphan_ = masters.find(ev->UID()->Value()) == masters.end();
    // An instance of an occurrence the newest master excludes is not shown, nor one older than
    // that master whose occurrence the master no longer has.
    for (const auto& [key, ev] : instances) {
        if (ev->hidden_) continue;
        auto m = masters.find(ev->UID()->Value());
        if (m == masters.end()) continue;
        Event& master = *m->second;
        const auto [lo, hi] = Event::NamedOccurrence(*ev->RecurID(), master.IsAllDay());
        if (master.ExcludesOccurrenceIn(lo, hi) ||
            (ev->Sequence() < master.Sequence() && !master.HasOccurrenceIn(lo, hi)))
            ev->hidden_ = true;
    }
}

EventCollection iCalendar::QueryEvent(DateValue vFromDate, DateValue vToDate) {
    EventCollection result;
    QueryEventInto(result, vFromDate, vToDate);
    return result;
}

EventPtr iCalendar::GetEventByUID(std::string_view vUID) const {
    CheckAlive();
    for (const auto& ev : *events_)
        if (ev->UID()->Value() == vUID) return ev;
    return nullptr;
}

void iCalendar::Dispose() {
    if (disposed_) return;
    selfLink_->Destroy();
    events_->Clear();
    todos_.Clear();
    timeZones_.Clear();
    zoneCache_.clear();
    ownZoneKnown_ = false;
    bounds_.clear();
    xprop_.Clear();
    kept_.clear();
    disposed_ = true;
}

}  // namespace quillet
