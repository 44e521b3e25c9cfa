#include "quillet/Date_Time.h"

#include "quillet/internal/ContentLines.h"
#include "quillet/HostZone.h"
#include "quillet/LibraryError.h"
#include "quillet/TimeZone.h"
#include "quillet/iCalendar.h"

namespace quillet {

namespace {

[[noreturn]] void Invalid() { throw LibraryError(kErrFormat, "Date_Time", "Invalid Date_Time format"); }

int Digits(std::string_view s, size_t at, size_t n) {
    if (at + n > s.size()) Invalid();
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') Invalid();
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

std::string QuoteIfNeeded(const std::string& v) {
    // A value holding quotes was read with them, its special characters between them, and is
    // written as it came: quotes put around it would pair with its own.
    if (v.find('"') != std::string::npos) return v;
    return v.find_first_of(";:,") == std::string::npos ? v : "\"" + v + "\"";
}

}  // namespace

void Date_Time::Reset() {
    secs_ = 0;
    utc_ = date_ = floating_ = false;
    zoneKnown_ = false;
    line_.reset();
    rare_.reset();
}

ZoneRulesPtr Date_Time::Zone() const {
    const std::string& tzid = TZID();
    if (tzid.empty()) return nullptr;
    if (!zoneKnown_) {
        if (iCalendar* parsing = ZoneParseScope::Current()) {
            zone_ = parsing->ZoneFor(tzid);
        } else {
            std::shared_ptr<iCalendar> cal;
            try {
                cal = Quillet();
            } catch (const std::exception&) {
                // The calendar is gone: the name alone still says what it can.
            }
            zone_ = cal ? cal->ZoneFor(tzid) : ZoneByName(tzid);
        }
        zoneKnown_ = true;
    }
    return zone_;
}

Secs Date_Time::ZoneSeconds() const {
    if (date_ || (wall_ && !utc_)) return secs_;
    if (ZoneRulesPtr z = Zone()) return z->ToWall(secs_);
    return UTCToLocalSeconds(secs_);
}

Secs Date_Time::LocalSeconds() const { return date_ || (wall_ && !utc_) ? secs_ : UTCToLocalSeconds(secs_); }

DateValue Date_Time::localtime() const { return FromSeconds(LocalSeconds()); }

void Date_Time::Setlocaltime(DateValue d) {
    Secs s = ToSeconds(d);
    if (rare_) rare_->wallShift = 0;
    if (s % kSecondsPerDay == 0) {
        secs_ = s;
        date_ = true;
    } else {
        secs_ = LocalToUTCSeconds(s);
    }
}

std::shared_ptr<Date_Time> Date_Time::Add(const Duration& d, bool vPositive) const {
    auto r = std::make_shared<Date_Time>();
    Secs span = d.Span();
    r->secs_ = secs_ + (vPositive ? span : -span);
    r->utc_ = utc_;
    // The result carries the zone but not the other parameters.
    if (line_ && line_->params.empty()) r->line_ = line_;
    else if (!TZID().empty()) r->line_ = std::make_shared<const LineParams>(LineParams{TZID(), {}, line_->tzidQuoted});
    r->zone_ = zone_;
    r->zoneKnown_ = zoneKnown_;
    r->wall_ = wall_;
    r->floating_ = floating_;
    r->link_ = link_;
    // Shifted from a value of a list line, it still belongs on that line.
    r->listed_ = listed_;
    return r;
}

std::string Date_Time::ToString() const { return ParamText() + ":" + ValueText(); }

std::string Date_Time::ParamText() const {
    const std::string& tzid = TZID();
    const std::string& params = Params();
    if (date_) {
        // A period keeps its own VALUE=PERIOD; a second VALUE would make the line invalid.
        const bool ownValue = FindParam(params, "VALUE").size() != 0;
        return (ownValue ? "" : ";VALUE=DATE") + params;
    }
    if (!tzid.empty()) return ";TZID=" + (line_->tzidQuoted ? "\"" + tzid + "\"" : QuoteIfNeeded(tzid)) + params;
    return params;
}

std::string Date_Time::ValueText() const {
    std::string out;
    if (date_) out = FormatBasicDate(SecondsToFields(secs_));
    else if (!TZID().empty()) out = FormatBasicDateTime(SecondsToFields(ZoneSeconds()));
    else if (wall_ && !utc_) out = FormatBasicDateTime(SecondsToFields(secs_));
    else if (floating_ && !utc_) out = FormatBasicDateTime(SecondsToFields(FloatingWallSeconds()));
    else out = FormatBasicDateTime(SecondsToFields(secs_)) + "Z";
    if (IsPeriod()) out += "/" + PeriodText();
    return out;
}

Secs Date_Time::FloatingWallSeconds() const {
    return UTCToLocalSeconds(secs_) + (rare_ ? rare_->wallShift : 0);
}

bool Date_Time::IsWritable() const {
    const int year = SecondsToFields(!date_ && !TZID().empty() ? ZoneSeconds() : secs_).year;
    return year >= 1 && year <= 9999;
}

void Date_Time::ParseDateText(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    DateFields f;
    if (s.size() == 8 || s.size() == 9) {
        f.year = Digits(s, 0, 4);
        f.month = Digits(s, 4, 2);
        f.day = Digits(s, 6, 2);
        if (!IsValidDate(f.year, f.month, f.day)) Invalid();
        date_ = true;
        floating_ = false;
        secs_ = FieldsToSeconds(f);
        return;
    }
    f.year = Digits(s, 0, 4);
    f.month = Digits(s, 4, 2);
    f.day = Digits(s, 6, 2);
    f.hour = Digits(s, 9, 2);
    f.minute = Digits(s, 11, 2);
    if (s.size() >= 15) f.second = Digits(s, 13, 2);
    if (!IsValidDate(f.year, f.month, f.day) || f.hour > 23 || f.minute > 59 || f.second > 60)
        Invalid();
    if (f.second == 60) f.second = 59;  // a leap second reads as the second before it
    date_ = false;
    utc_ = s.back() == 'Z' || s.back() == 'z';
    Secs v = FieldsToSeconds(f);
    floating_ = false;
    if (rare_) rare_->wallShift = 0;
    if (utc_ || wall_) secs_ = v;
    else if (ZoneRulesPtr z = Zone()) secs_ = z->ToUTC(v);
    else {
        secs_ = LocalToUTCSeconds(v);
        floating_ = TZID().empty();
        if (floating_) {
            if (Secs shift = v - UTCToLocalSeconds(secs_)) Rare().wallShift = shift;
        }
    }
}

void Date_Time::TryParse(std::string_view vData) {
    if (!TZID().empty()) SetTZID({});
    zoneKnown_ = false;
    date_ = utc_ = false;
    if (vData.find('=') == std::string_view::npos) {
        ParseDateText(vData);
        return;
    }
    for (auto& [name, value] : ParseParams(vData)) {
        if (name == "TZID") {
            SetTZID(value);
            zoneKnown_ = false;
        }
        else if (name == "DATE") ParseDateText(value);
    }
}

void Date_Time::ParseProperty(const std::string& params, std::string_view value) {
    LineReader(params, false).Parse(*this, value);
}

namespace {
// What the parameters of a one-value line come to. Thousands of lines of a calendar carry the
// same few ("TZID=Europe/Berlin"), and what they come to never changes once made: such lines
// share one, instead of each value holding a copy.
struct ReadParams {
    std::string text;
    std::shared_ptr<const void> line;
    bool isDate = false, isPeriod = false;
};
constexpr size_t kSharedParams = 32;
thread_local std::vector<ReadParams> tSharedParams;
thread_local size_t tNextShared = 0;
}  // namespace

Date_Time::LineReader::LineReader(std::string_view params, bool severalValues) : several_(severalValues) {
    if (!severalValues && !params.empty()) {
        for (const ReadParams& r : tSharedParams) {
            if (r.text != params) continue;
            zoned_ = std::static_pointer_cast<const LineParams>(r.line);
            isDate_ = r.isDate;
            isPeriod_ = r.isPeriod;
            return;
        }
    }
    Read(params, severalValues);
    if (!severalValues && !params.empty()) {
        ReadParams r{std::string(params), zoned_, isDate_, isPeriod_};
        if (tSharedParams.size() < kSharedParams) {
            tSharedParams.push_back(std::move(r));
        } else {
            tSharedParams[tNextShared] = std::move(r);
            tNextShared = (tNextShared + 1) % kSharedParams;
        }
    }
}

void Date_Time::LineReader::Read(std::string_view params, bool severalValues) {
    LineParams line;
    bool zoned = false;
    for (auto& [name, v] : ParseParams(params)) {
        if (EqualsIgnoreCase(name, "TZID")) {
            // Two zones for one value: there is no telling which is meant.
            if (zoned) Invalid();
            zoned = true;
            // Unquoted only when closed by its own quote: a value merely starting with one keeps
            // every character, else the save would write an unbalanced quote.
            const bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
            line.tzid = quoted ? v.substr(1, v.size() - 2) : v;
            line.tzidQuoted = quoted;
            continue;
        }
        if (EqualsIgnoreCase(name, "VALUE")) {
            if (EqualsIgnoreCase(v, "DATE")) isDate_ = true;
            if (EqualsIgnoreCase(v, "DATE") || EqualsIgnoreCase(v, "DATE-TIME")) continue;
            if (EqualsIgnoreCase(v, "PERIOD")) isPeriod_ = true;
        }
        line.params += ";" + name;
        if (!v.empty()) line.params += "=" + v;
    }
    // A line of several values gets one even without parameters: it is what tells the values of
    // one line apart from the values of another when they are written back.
    if (severalValues || !line.tzid.empty() || !line.params.empty())
        zoned_ = std::make_shared<const LineParams>(std::move(line));
}

void Date_Time::LineReader::Parse(Date_Time& d, std::string_view value) {
    d.rare_.reset();
    d.date_ = d.utc_ = false;
    d.line_ = zoned_;
    d.listed_ = several_;
    // The zone is looked up once for the line, not once for each of its values.
    d.zone_ = zone_;
    d.zoneKnown_ = zoneKnown_;
    size_t slash = value.find('/');
    std::string_view start = value.substr(0, slash);
    if (isDate_ && start.size() > 9) start = start.substr(0, 8);
    d.ParseDateText(start);
    if (!zoneKnown_ && d.zoneKnown_) {
        zone_ = d.zone_;
        zoneKnown_ = true;
    }
    // A date is a day on every clock: a TZID beside it means nothing, and kept it would turn
    // the date's end, derived by adding a duration, into a time of day in that zone.
    if (d.date_ && zoned_ && !zoned_->tzid.empty()) {
        if (!dated_) dated_ = std::make_shared<const LineParams>(LineParams{{}, zoned_->params, false});
        d.line_ = dated_;
        d.zone_ = nullptr;
        d.zoneKnown_ = false;
    }
    if (isPeriod_ && slash != std::string_view::npos) {
        std::string_view rest = value.substr(slash + 1);
        d.Rare().periodText.assign(rest);
        if (!rest.empty() && (rest[0] == 'P' || rest[0] == '+' || rest[0] == '-')) {
            Duration dur;
            dur.Reset();
            dur.TryParse(rest);
            d.Rare().periodLength = dur.Span();
        } else {
            Date_Time end;
            end.line_ = d.line_;
            end.zone_ = d.zone_;
            end.zoneKnown_ = d.zoneKnown_;
            end.wall_ = d.wall_;
            end.ParseDateText(rest);
            d.Rare().periodLength = end.secs_ - d.secs_;
        }
    }
}

DateValue Date_Time::GetUTC() const {
    // A date-time already holds its UTC instant; a date (or a time kept on its own clock)
    // starts at its wall time in its zone.
    if (utc_ || (!date_ && !wall_)) return Value();
    if (ZoneRulesPtr z = Zone()) return FromSeconds(z->ToUTC(secs_));
    return FromSeconds(LocalToUTCSeconds(secs_));
}

std::shared_ptr<TimeZoneInfo> Date_Time::GetTimeZoneInfo() const {
    try {
        auto cal = Quillet();
        if (!cal) return nullptr;
        for (const auto& z : cal->TimeZones())
            if (z->TZID() == TZID()) return z->CurrentTimeZoneInfo();
    } catch (...) {
    }
    return nullptr;
}

}  // namespace quillet
