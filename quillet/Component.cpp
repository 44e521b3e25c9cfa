/*
 * Builds, clears, reads and writes the part that events and to-dos share. ParseComponent hands
 * each entry to ReadCommon and then to the kind's ReadOwn. It keeps anything neither takes, or
 * anything that fails to parse, in xprop_, so a save writes it back. The four core date values
 * share one allocation made by MakeCore, and rarely used lists sit in a Rare block reached through
 * Extra and Seen. The writers emit fixed groups of lines that the kinds interleave with their own.
 */
#include "quillet/Component.h"

#include <array>
#include <vector>

#include "quillet/internal/ContentLines.h"
#include "quillet/HostZone.h"
#include "quillet/LibraryError.h"
#include "quillet/LoadWarning.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"
#include "quillet/internal/XProps.h"

namespace quillet {

// summary_ and uid_ exist from the start because Summary, UID, WriteSummary and WriteStart use
// them without a null check.
Component::Component() {
    MakeCore();
    summary_ = std::make_shared<Text>();
    uid_ = std::make_shared<Text>();
}

void Component::MakeCore() {
    struct Core {
        Date_Time dtstamp, dtstart, end;
        quillet::Duration duration;
    };
    // Each part is handed out on its own; the block lives while any of them is held, so a client
    // that keeps only the start keeps the other three as well (a few hundred bytes).
    auto core = std::make_shared<Core>();
    // Aliasing constructor: each pointer shares ownership of core but points at one member of it.
    dtstamp_ = Date_TimePtr(core, &core->dtstamp);
    dtstart_ = Date_TimePtr(core, &core->dtstart);
    end_ = Date_TimePtr(core, &core->end);
    duration_ = std::shared_ptr<quillet::Duration>(core, &core->duration);
}

// MakeCore gives new core objects rather than clearing the old ones, so a caller still holding the
// previous start or end keeps its values. The calendar link is then put back on the new start and
// end, which come without it.
void Component::ResetCommon() {
    class_.clear();
    created_.reset();
    lastModified_.reset();
    geo_.reset();
    organizer_.reset();
    url_.reset();
    // Everything a reading sets starts afresh: an object read twice holds the second text only.
    description_.reset();
    location_.reset();
    // Made anew rather than reset, because these two are never null; see the constructor.
    summary_ = std::make_shared<Text>();
    uid_ = std::make_shared<Text>();
    recurId_.reset();
    priority_ = 0;
    sequence_ = 0;
    attendee_.Clear();
    MakeCore();
    dtstart_->SetQuillet(link_);
    end_->SetQuillet(link_);
    duration_->Reset();
    if (rare_) {
        // Emptied in place: a client may hold one of these lists.
        rare_->attach.Clear();
        rare_->categories.Clear();
        rare_->comment.Clear();
        rare_->contact.Clear();
        rare_->exdate.Clear();
        rare_->exrule.Clear();
        rare_->rstatus.Clear();
        rare_->relatedTo.Clear();
        rare_->resources.Clear();
        rare_->rdate.Clear();
        rare_->scalarParams.clear();
    }
    rrule_.Clear();
    periods_.ClearPeriods();
    alarms_.Clear();
    xprop_ = XPropList();
}

// A null link is ignored, so the link already held stays. Only start and end carry the link here;
// an end made by DerivedEnd gets it there.
void Component::SetQuillet(const CalendarLink& link) {
    if (!link) return;
    link_ = link;
    dtstart_->SetQuillet(link);
    end_->SetQuillet(link);
}

// The owner comes from weak_from_this().lock(), which is null if this component is not held by a
// shared_ptr.
AlarmPtr Component::CreateAlarm() {
    auto a = std::make_shared<Alarm>();
    a->SetOwner(weak_from_this().lock());
    alarms_.Add(a);
    return a;
}

void Component::SetStatus(int v) {
    status_ = v;
    // A keyword the model did not know was kept as read; the status chosen now replaces it.
    RemoveXPropValue(NameOf(Prop::Status));
}

std::string Component::GetXPropValue(std::string_view vAttrName) const {
    return quillet::GetXPropValue(xprop_, vAttrName);
}

void Component::SetXPropValue(const std::string& vAttrName, const std::string& vAttrValue) {
    quillet::SetXPropValue(xprop_, vAttrName, vAttrValue, LogName());
}

void Component::RemoveXPropValue(std::string_view vAttrName) {
    auto& items = xprop_.Items();
    // Walks backwards so an erase never shifts an unvisited entry, and the post-decrement test
    // ends at once on an empty list. Nested component entries of the same name are left alone.
    for (size_t i = items.size(); i-- > 0;)
        if (!items[i]->IsComponent && items[i]->Name == vAttrName) items.erase(items.begin() + i);
}

// Reads through Seen, so asking never creates the Rare block; a name without stored parameters
// gives an empty string.
std::string Component::ParamsOf(std::string_view name) const {
    const auto& params = Seen().scalarParams;
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

namespace {
// A fresh stamp: a time stamp is a UTC date-time, whatever the one it replaces was.
Date_TimePtr StampNow(Secs now) {
    auto d = std::make_shared<Date_Time>();
    d->SetValueSeconds(now);
    d->SetIsUTCTime(true);
    return d;
}
}  // namespace

void Component::MarkCreated() {
    // One clock reading serves both stamps, so a new item has CREATED equal to LAST-MODIFIED.
    const Secs now = ToSeconds(NowUTC());
    // An unreadable CREATED kept as read would be written beside the new one.
    RemoveXPropValue(NameOf(Prop::Created));
    created_ = StampNow(now);
    RemoveXPropValue(NameOf(Prop::LastModified));
    lastModified_ = StampNow(now);
}

void Component::MarkModified() {
    RemoveXPropValue(NameOf(Prop::LastModified));
    lastModified_ = StampNow(ToSeconds(NowUTC()));
}

// Fills the caller's slot only when it is unset and the start is set, as start plus duration:
// DTSTART 10:00 with PT1H gives 11:00. With no start, the unset end is returned as it is.
const Date_TimePtr& Component::DerivedEnd(Date_TimePtr& end) {
    if (!end->IsSet() && dtstart_->IsSet()) {
        auto derived = dtstart_->Add(*duration_, true);
        derived->SetQuillet(link_);
        end = derived;
    }
    return end;
}

// The end stays fixed and the duration follows: moving the start to 09:00 with the end at 10:30
// stores 5400 seconds. With no stored end the duration is kept, so a derived end moves with the
// start.
void Component::SetStartValue(DateValue v, const Date_TimePtr& end) {
    dtstart_->Setlocaltime(v);
    if (end->IsSet()) duration_->SetFromSeconds(end->ValueSeconds() - dtstart_->ValueSeconds());
}

void Component::SetEndValue(DateValue v, Date_TimePtr& end) {
    // DerivedEnd first turns an end implied by start and duration into a stored one, so the new
    // value lands on a real object; the duration is then recomputed from the start.
    DerivedEnd(end)->Setlocaltime(v);
    if (dtstart_->IsSet()) duration_->SetFromSeconds(end->ValueSeconds() - dtstart_->ValueSeconds());
}

// A LibraryError on any line is kept with KeepUnread, and reading goes on. Only a bad DTSTART
// fails the whole component, and only after every line has been tried.
void Component::ParseComponent(const ContentLineRange& lines, const char* errorText) {
    int badStart = -1;  // line of an unreadable DTSTART
    {
        PooledEntries entries(lines, {NameOf(Prop::VAlarm)});
        for (PropertyEntry& e : entries) {
            const Prop prop = e.IsComponent ? ComponentIdOf(e.Name) : PropertyIdOf(e.Name);
            // Numbers, words and rules are read without the blanks a writer may leave at the end.
            std::string_view raw = e.IsComponent ? std::string_view() : std::string_view(RawOf(e));
            while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
            try {
                if (prop == Prop::Other || (!ReadCommon(prop, e, raw) && !ReadOwn(prop, e, raw))) {
                    xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
                } else if (!e.Params.empty()) {
                    // The parameters of a value read, never of one kept as written; values held
                    // as plain numbers, words and rules keep theirs here.
                    switch (KindOf(prop)) {
                        case ValueKind::Word: case ValueKind::Integer: case ValueKind::Geo:
                        case ValueKind::Duration: case ValueKind::Rule:
                            // Keyed by property name, so a repeated line leaves the parameters of
                            // the last one. Other kinds keep parameters on their own objects, as
                            // ORGANIZER and ATTENDEE do.
                            Extra().scalarParams[e.Name] = e.Params;
                            break;
                        default: break;
                    }
                }
            } catch (const LibraryError& err) {
                // A value that cannot be read stays as it was written, out of the model: a save
                // gives it back unchanged, and one bad line costs nothing else.
                if (prop == Prop::DTStart) badStart = e.Line;
                KeepUnread(e, xprop_, err);
            }
        }
    }
    if (badStart >= 0) {
        // Without its start the component cannot be placed anywhere.
        LibraryError err(kErrFormat, LogName(), errorText);
        err.SetLocation(ReadScope::File(), badStart, std::string(NameOf(Prop::DTStart)));
        throw err;
    }
}

bool Component::KeepsUnread(std::string_view name) const {
    for (const auto& e : xprop_)
        if (!e->IsComponent && e->Name == name) return true;
    return false;
}

// True means the entry was taken into the model. False, from an unknown STATUS or an unlisted
// property, lets ParseComponent try ReadOwn. A repeated single-valued property overwrites the
// earlier value, while list properties append.
bool Component::ReadCommon(Prop prop, PropertyEntry& e, std::string_view raw) {
    switch (prop) {
        case Prop::Class: class_.assign(raw); return true;
        case Prop::Created: ReadDate(*Created(), e); return true;
        case Prop::LastModified: ReadDate(*Last_Modified(), e); return true;
        case Prop::DTStamp: ReadDate(*dtstamp_, e); return true;
        case Prop::RecurrenceId: ReadDate(*RecurID(), e); return true;
        case Prop::DTStart: ReadDate(*dtstart_, e); return true;
        case Prop::Description: ReadText(description_, e); return true;
        case Prop::Location: ReadText(location_, e); return true;
        case Prop::Summary: ReadText(summary_, e); return true;
        case Prop::UID: ReadText(uid_, e); return true;
        case Prop::Geo: {
            // Read aside first: a bad line leaves a good one read before it in place.
            auto g = std::make_shared<quillet::GEO>();
            g->TryParse(raw);
            geo_ = std::move(g);
            return true;
        }
        case Prop::Organizer:
            // Goes through Organizer(), which the header describes as made when first asked for,
            // so organizer_ exists before SetParams; URL below works the same way.
            Organizer()->SetValue(std::string(raw));
            organizer_->SetParams(e.Params);
            return true;
        case Prop::Url:
            URL()->SetValue(std::string(raw));
            url_->SetParams(e.Params);
            return true;
        case Prop::Priority: priority_ = ParseInteger(raw); return true;
        case Prop::Sequence: sequence_ = ParseInteger(raw); return true;
        // Status keywords are case-insensitive. An unknown one reads as no status and its line
        // is kept as read, so that a save writes back what the file said.
        case Prop::Status: {
            const int s = IndexInList(StatusList(), ToUpper(raw));
            if (s < 0) return false;
            status_ = s;
            return true;
        }
        // Parsed into a new object that then replaces duration_, so a failing line leaves the
        // earlier duration in place; the replacement no longer lives in the core block.
        case Prop::Duration: {
            auto d = std::make_shared<quillet::Duration>();
            d->Reset();
            d->TryParse(raw);
            duration_ = std::move(d);
            return true;
        }
        case Prop::Attach: {
            auto u = std::make_shared<quillet::URI>(std::string(raw));
            u->SetParams(e.Params);
            Extra().attach.Add(u);
            return true;
        }
        case Prop::Attendee: attendee_.Add(std::string(raw))->SetParams(e.Params); return true;
        case Prop::Categories: ReadTextList(Extra().categories, e); return true;
        case Prop::Comment: Extra().comment.Add(ReadText(e)); return true;
        case Prop::Contact: Extra().contact.Add(ReadText(e)); return true;
        case Prop::RequestStatus: Extra().rstatus.Add(ReadText(e)); return true;
        case Prop::RelatedTo: Extra().relatedTo.Add(ReadText(e)); return true;
        case Prop::Resources: ReadTextList(Extra().resources, e); return true;
        case Prop::ExDate: ReadDateList(Extra().exdate, e); return true;
        case Prop::RDate: ReadDateList(Extra().rdate, e); return true;
        case Prop::ExRule: {
            auto r = std::make_shared<Recur>();
            r->TryParse(raw);
            r->SetParams(e.Params);
            WarnUnknownRuleParts(*r, e);
            Extra().exrule.Add(r);
            return true;
        }
        case Prop::VAlarm: {
            // The owner is set only after TryParse returns, so an alarm whose inner lines throw is
            // never added to alarms_.
            auto a = std::make_shared<Alarm>();
            a->TryParse(e.Inner());
            a->SetOwner(weak_from_this().lock());
            alarms_.Add(a);
            return true;
        }
        default: return false;
    }
}

// PRIORITY and SEQUENCE are left out at 0, and GEO while its latitude is kNotSet; DTSTAMP is
// written every time.
void Component::WriteHead(std::vector<std::string>& lines) {
    WriteRaw(lines, NameOf(Prop::Class), ParamsOf(NameOf(Prop::Class)), class_);
    if (created_) WriteDate(lines, NameOf(Prop::Created), *created_);
    if (description_) WriteText(lines, NameOf(Prop::Description), *description_);
    if (geo_ && geo_->Latitude() != quillet::GEO::kNotSet) WriteRaw(lines, NameOf(Prop::Geo), ParamsOf(NameOf(Prop::Geo)), geo_->ToString());
    if (lastModified_) WriteDate(lines, NameOf(Prop::LastModified), *lastModified_);
    if (location_) WriteText(lines, NameOf(Prop::Location), *location_);
    if (organizer_) WriteRaw(lines, NameOf(Prop::Organizer), organizer_->Params(), organizer_->Value());
    if (priority_ != 0) WriteRaw(lines, NameOf(Prop::Priority), ParamsOf(NameOf(Prop::Priority)), std::to_string(priority_));
    WriteDate(lines, NameOf(Prop::DTStamp), *dtstamp_);
    if (sequence_ != 0) WriteRaw(lines, NameOf(Prop::Sequence), ParamsOf(NameOf(Prop::Sequence)), std::to_string(sequence_));
}

void Component::WriteStatus(std::vector<std::string>& lines) {
    // -1 writes no line; a position below -1, or one for which ItemInList gives an empty keyword,
    // throws through ThrowSubscript.
    if (status_ == -1) return;
    std::string keyword = ItemInList(StatusList(), status_);
    if (status_ < -1 || keyword.empty()) ThrowSubscript(LogName());
    WriteRaw(lines, NameOf(Prop::Status), ParamsOf(NameOf(Prop::Status)), keyword);
}

void Component::WriteSummary(std::vector<std::string>& lines) { WriteText(lines, NameOf(Prop::Summary), *summary_); }

void Component::WriteStart(std::vector<std::string>& lines) {
    WriteText(lines, NameOf(Prop::UID), *uid_);
    if (url_) WriteRaw(lines, NameOf(Prop::Url), url_->Params(), url_->Value());
    if (recurId_) WriteDate(lines, NameOf(Prop::RecurrenceId), *recurId_);
    WriteDate(lines, NameOf(Prop::DTStart), *dtstart_);
}

void Component::WriteTail(std::vector<std::string>& lines) {
    // Seen keeps writing from creating the Rare block; a component without one writes none of its
    // lists.
    const Rare& r = Seen();
    for (const auto& a : r.attach) WriteRaw(lines, NameOf(Prop::Attach), a->Params(), a->Value());
    for (const auto& a : attendee_) WriteRaw(lines, NameOf(Prop::Attendee), a->Params(), a->Value());
    WriteTextList(lines, NameOf(Prop::Categories), r.categories);
    WriteTexts(lines, NameOf(Prop::Comment), r.comment);
    WriteTexts(lines, NameOf(Prop::Contact), r.contact);
    WriteDates(lines, NameOf(Prop::ExDate), r.exdate);
    WriteRules(lines, NameOf(Prop::ExRule), r.exrule);
    WriteTexts(lines, NameOf(Prop::RequestStatus), r.rstatus);
    WriteTexts(lines, NameOf(Prop::RelatedTo), r.relatedTo);
    WriteTextList(lines, NameOf(Prop::Resources), r.resources);
    WriteDates(lines, NameOf(Prop::RDate), r.rdate);
    WriteRules(lines, NameOf(Prop::RRule), rrule_);
    WriteXProps(lines, xprop_);
    const std::string alarm(NameOf(Prop::VAlarm));
    // Each alarm becomes one entry holding its BEGIN line, its own lines and its END line, joined
    // by CRLF.
    for (const auto& a : alarms_) lines.push_back("BEGIN:" + alarm + "\r\n" + a->ToString() + "\r\nEND:" + alarm);
}

}  // namespace quillet
