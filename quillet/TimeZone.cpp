/*
 * Reads and writes time zone components. TimeZoneInfo holds one observance (onset, the offsets
 * from and to, names, comments, RDATE and RRULE lists, and lines it does not read), and TimeZone
 * holds the zone's own properties plus a list of observances, each flagged daylight or standard.
 * Both TryParse methods reset first and then feed each entry through ReadOrKeep, so any line they
 * do not take lands in xprop_. Both ToString methods write the properties back in a fixed order.
 * OccurDate caches the first RRULE onset, which CurrentTimeZoneInfo compares with now, and
 * LocalTimeZone builds a one-observance zone from the host rules and caches it per thread.
 */
#include "quillet/TimeZone.h"

#include "quillet/internal/ContentLines.h"
#include "quillet/HostZone.h"
#include "quillet/LibraryError.h"
#include "quillet/LoadWarning.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"
#include "quillet/ZoneRules.h"

namespace quillet {

namespace {

// occur_ holds this until OccurDate has an answer. Reset puts it back, and so does a failed
// computation, so the next call tries again.
constexpr DateValue kNotComputed = 3.0;  // 2 January 1900
// OccurDate returns this without caching it, when there is no RRULE or the computation threw.
// CurrentTimeZoneInfo takes it from the daylight observance to mean standard time is in force.
constexpr DateValue kNoOnset = 2.0;      // 1 January 1900

// Onsets and RDATEs of an observance are wall times of the zone itself, not of the host.
Date_TimePtr WallDate() {
    // Every path that sets dtstart_ goes through here or gets a non-null pointer, so ToString and
    // OccurDate dereference it without a check.
    auto d = std::make_shared<Date_Time>();
    d->SetKeepsWallTime(true);
    return d;
}

// Each text is written as name, its kept parameter text, a colon and the stored value, with no
// escaping. Unchanged stored the raw value, so it goes back as it was read.
void WriteUnchanged(std::vector<std::string>& lines, std::string_view name, const TextCollection& c) {
    for (const auto& t : c) lines.push_back(std::string(name) + t->Params() + ":" + t->Value());
}

// The raw value is kept undecoded. SetParams stores no parameter text at all when the entry's
// parameters are empty.
std::shared_ptr<Text> Unchanged(const PropertyEntry& e) {
    auto t = std::make_shared<Text>(RawOf(e));
    t->SetParams(e.Params);
    return t;
}

// Splits a signed second count into a sign and a magnitude, for example -19800 gives negative, 5
// hours, 30 minutes and 0 seconds.
std::string OffsetText(int seconds) {
    UTC_Offset o;
    o.SetPositive(seconds >= 0);
    int a = seconds < 0 ? -seconds : seconds;
    o.SetHours(a / 3600);
    o.SetMinutes(a / 60 % 60);
    o.SetSeconds(a % 60);
    return o.ToColonString();
}

}  // namespace

TimeZoneInfo::TimeZoneInfo()
    : dtstart_(WallDate()), from_(std::make_shared<UTC_Offset>()), to_(std::make_shared<UTC_Offset>()) {}

// A null argument is replaced with a fresh wall-time date, so dtstart_ is never null.
void TimeZoneInfo::SetDTStart(Date_TimePtr v) {
    dtstart_ = v ? std::move(v) : WallDate();
}

void TimeZoneInfo::Reset() {
    dtstart_ = WallDate();
    tzname_.Clear();
    comment_.Clear();
    rdate_.Clear();
    rrule_.Clear();
    xprop_.Clear();
    from_->Reset();
    to_->Reset();
    occur_ = kNotComputed;
}

void TimeZoneInfo::TryParse(std::string_view text) { ParseLinesOf(*this, text); }

// Reset first so that a reused observance keeps nothing from an earlier parse.
void TimeZoneInfo::TryParse(const ContentLineRange& lines) {
    Reset();
    // Keeps the last failing onset or offset line, because a later failure overwrites an earlier
    // one.
    int badStart = -1;  // line of an unreadable onset or offset
    std::string badName;
    PooledEntries entries(lines);
    for (PropertyEntry& e : entries) {
        const std::string raw = RawOf(e);
        const int line = e.Line;
        // Onset and offsets are what an observance is: without one of them it is kept as written.
        const PropertyId prop = e.IsComponent ? PropertyId::Other : PropertyIdOf(e.Name);
        const bool start = prop == PropertyId::DTStart || prop == PropertyId::TZOffsetFrom || prop == PropertyId::TZOffsetTo;
        const std::string name = e.Name;
        bool read = ReadOrKeep(e, xprop_, [&] {
            // The offset is parsed into a copy whose sign is preset from the target. It is
            // assigned only after TryParse returns, so a throw leaves the target as it was.
            auto offset = [&](const std::shared_ptr<UTC_Offset>& target) {
                UTC_Offset o;
                o.SetPositive(target->Positive());
                o.TryParse(raw);
                *target = o;
            };
            // A component nested inside an observance is not read here; it is kept whole with the
            // unread lines.
            if (e.IsComponent) xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            else if (prop == PropertyId::DTStart) ReadDate(*dtstart_, e);
            else if (prop == PropertyId::TZName) tzname_.Add(Unchanged(e));
            else if (prop == PropertyId::TZOffsetFrom) offset(from_);
            else if (prop == PropertyId::TZOffsetTo) offset(to_);
            else if (prop == PropertyId::Comment) comment_.Add(Unchanged(e));
            else if (prop == PropertyId::RDate) {
                ReadDateList(rdate_, e, true);
            } else if (prop == PropertyId::RRule) {
                auto r = std::make_shared<Recur>();
                r->TryParse(raw);
                r->SetParams(e.Params);
                // Called after SetParams, with the entry, so any warning can point at the line it
                // came from.
                WarnUnknownRuleParts(*r, e);
                rrule_.Add(r);
            } else {
                xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            }
        });
        // Only a failure on DTSTART or on either offset makes the observance unreadable. Failures
        // on any other property are left to ReadOrKeep.
        if (!read && start) badStart = line, badName = name;
    }
    if (badStart < 0 && !dtstart_->IsSet()) badStart = 0, badName = NameOf(PropertyId::DTStart);
    if (badStart >= 0) {
        // An observance without its onset says nothing; its zone keeps it as written.
        LibraryError err(kErrFormat, "TimeZoneInfo", "Invalid TimeZoneInfo format");
        err.SetLocation(ReadScope::File(), badStart, badName);
        throw err;
    }
}

std::string TimeZoneInfo::ToString() const {
    // An observance without an onset cannot be written. TimeZone::ToString skips such observances
    // before calling this.
    if (!dtstart_->IsSet()) throw LibraryError(kErrFormat, "TimeZoneInfo", "must input DTStart property");
    using P = PropertyId;
    std::vector<std::string> lines;
    lines.push_back(std::string(NameOf(P::DTStart)) + dtstart_->ToString());
    WriteUnchanged(lines, NameOf(P::TZName), tzname_);
    lines.push_back(std::string(NameOf(P::TZOffsetFrom)) + ":" + from_->ToString());
    lines.push_back(std::string(NameOf(P::TZOffsetTo)) + ":" + to_->ToString());
    WriteUnchanged(lines, NameOf(P::Comment), comment_);
    WriteDates(lines, NameOf(P::RDate), rdate_);
    WriteRules(lines, NameOf(P::RRule), rrule_);
    WriteXProps(lines, xprop_);
    return JoinLines(lines);
}

// Only the first RRULE, Item(1), is used. Its first period start is computed from the onset up to
// the current local time.
DateValue TimeZoneInfo::OccurDate() {
    if (occur_ != kNotComputed) return occur_;
    try {
        if (rrule_.Empty()) return kNoOnset;
        DateValue s = dtstart_->Value();
        occur_ = rrule_.Item(1)->FirstPeriodStart(s, s, NowLocal());
        return occur_;
    } catch (const std::exception&) {
        occur_ = kNotComputed;
        return kNoOnset;
    }
}

TimeZone::TimeZone()
    : lastModified_(std::make_shared<Date_Time>()), tzurl_(std::make_shared<URI>()) {}

// Searches from the back, so when several observances share a kind the last one added is answered.
// If none exists, one is created and appended.
TimeZoneInfoPtr TimeZone::Last(bool daylight) {
    for (auto it = observances_.rbegin(); it != observances_.rend(); ++it)
        if (it->Daylight == daylight) return it->Info;
    // Comes into being empty on first touch; a parsed zone has reset both of its observances.
    auto info = std::make_shared<TimeZoneInfo>();
    if (parsed_) info->Reset();
    observances_.push_back({daylight, info});
    return info;
}

// Replaces the last observance of that kind, or appends one if there is none. A null argument
// becomes an empty observance.
void TimeZone::Replace(bool daylight, TimeZoneInfoPtr v) {
    if (!v) v = std::make_shared<TimeZoneInfo>();
    for (auto it = observances_.rbegin(); it != observances_.rend(); ++it) {
        if (it->Daylight == daylight) {
            it->Info = std::move(v);
            return;
        }
    }
    observances_.push_back({daylight, std::move(v)});
}

void TimeZone::Reset() {
    tzid_.clear();
    tzidParams_.clear();
    lastModified_ = std::make_shared<Date_Time>();
    tzurl_ = std::make_shared<URI>();
    observances_.clear();
    xprop_ = XPropList();
    current_.reset();
    // From now on, observances that Last creates are reset too, so they match what a parse would
    // leave.
    parsed_ = true;
}

void TimeZone::TryParse(std::string_view text) { ParseLinesOf(*this, text); }

void TimeZone::TryParse(const ContentLineRange& lines) {
    Reset();
    // The STANDARD and DAYLIGHT names are passed so that those components arrive as entries whose
    // inner lines can be read.
    PooledEntries entries(lines, {NameOf(PropertyId::Standard), NameOf(PropertyId::Daylight)});
    for (PropertyEntry& e : entries) {
        const PropertyId prop = e.IsComponent ? ComponentIdOf(e.Name) : PropertyIdOf(e.Name);
        ReadOrKeep(e, xprop_, [&] {
            // The first TZID wins. A later one is warned about and kept with the unread lines.
            if (prop == PropertyId::TZID && !tzid_.empty()) {
                // One name a zone: a second is kept as written, not put in place of the first.
                ReadScope::Warn(e.Line, e.Name, "a second TZID of one zone is kept as read");
                xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            } else if (prop == PropertyId::TZID) {
                tzid_ = RawOf(e);
                tzidParams_ = e.Params;
            }
            else if (prop == PropertyId::LastModified) ReadDate(*lastModified_, e);
            else if (prop == PropertyId::TZUrl) {
                tzurl_->SetValue(RawOf(e));
                tzurl_->SetParams(e.Params);
            } else if (prop == PropertyId::Standard || prop == PropertyId::Daylight) {
                // Each STANDARD or DAYLIGHT block becomes its own observance, in file order.
                auto info = std::make_shared<TimeZoneInfo>();
                info->TryParse(e.Inner());
                observances_.push_back({prop == PropertyId::Daylight, info});
            } else {
                xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            }
        });
    }
}

std::string TimeZone::ToString() const {
    using P = PropertyId;
    std::vector<std::string> lines;
    if (!tzid_.empty()) lines.push_back(std::string(NameOf(P::TZID)) + tzidParams_ + ":" + tzid_);
    WriteDate(lines, NameOf(P::LastModified), *lastModified_);
    WriteRaw(lines, NameOf(P::TZUrl), tzurl_->Params(), tzurl_->Value());
    WriteXProps(lines, xprop_);
    // Two passes: every standard observance is written first, then every daylight one, each in
    // stored order.
    for (bool daylight : {false, true}) {
        const std::string_view kind = NameOf(daylight ? P::Daylight : P::Standard);
        for (const auto& ob : observances_) {
            // Skipping observances without an onset avoids the throw in TimeZoneInfo::ToString.
            if (ob.Daylight != daylight || !ob.Info->HasDTStart()) continue;
            lines.push_back("BEGIN:" + std::string(kind));
            lines.push_back(ob.Info->ToString());
            lines.push_back("END:" + std::string(kind));
        }
    }
    return JoinLines(lines);
}

// Compares the two onsets with now. For example, with s = 100 and d = 200, n = 150 gives standard
// and n = 250 gives daylight. When d comes before s, the span between them is daylight.
TimeZoneInfoPtr TimeZone::CurrentTimeZoneInfo() {
    TimeZoneInfoPtr standard = Standard(), daylight = Daylight();
    const DateValue d = daylight->OccurDate(), s = standard->OccurDate(), n = NowLocal();
    if (d == kNoOnset) current_ = standard;
    else if (s <= d) current_ = (s <= n && n <= d) ? standard : daylight;
    else current_ = (d <= n && n <= s) ? daylight : standard;
    return current_;
}

std::string TimeZone::GetLocalOffset() const { return OffsetText(HostOffsetNow()); }

std::string TimeZone::GetLocalOffsetAt(DateValue vUTC) { return OffsetText(HostOffsetAt(ToSeconds(vUTC))); }

TimeZonePtr LocalTimeZone() {
    struct Cache {
        ZoneRulesPtr rules;
        int offset = 0;
        TimeZonePtr zone;
    };
    // Each thread keeps its own cache, so no lock is needed.
    thread_local Cache cache;
    ZoneRulesPtr rules = HostZoneRules();
    const Secs now = ToSeconds(NowUTC());
    const int offset = rules->OffsetAt(now);
    // The cached zone is reused while the host rules object and the offset in force are both
    // unchanged.
    if (cache.zone && cache.rules == rules && cache.offset == offset) return cache.zone;
    auto zone = std::make_shared<TimeZone>();
    const bool dst = rules->IsDaylightAt(now);
    zone->SetTZID(rules->AbbrevAt(now));
    TimeZoneInfoPtr info = dst ? zone->Daylight() : zone->Standard();
    zone->SetCurrentTimeZoneInfo(info);
    // The offset in force now, daylight saving included, on the observance the getter answers.
    TimeZoneInfoPtr current = zone->CurrentTimeZoneInfo();
    // Sign and magnitude are split the same way as in OffsetText.
    const int a = offset < 0 ? -offset : offset;
    current->TZOffsetTo()->SetPositive(offset >= 0);
    current->TZOffsetTo()->SetHours(a / 3600);
    current->TZOffsetTo()->SetMinutes(a / 60 % 60);
    current->TZOffsetTo()->SetSeconds(a % 60);
    // The new zone replaces the cache, keyed by the rules and offset it was built from.
    cache = {rules, offset, zone};
    return zone;
}

}  // namespace quillet
