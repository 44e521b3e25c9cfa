#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>

#include "quillet/CalendarLink.h"
#include "quillet/DateValue.h"
#include "quillet/Duration.h"
#include "quillet/ZoneRules.h"

namespace quillet {

struct PropertyEntry;
class TimeZoneInfo;

// One DATE or DATE-TIME value. A date is kept as its calendar date; a date-time as its UTC instant.
class QUILLET_EXPORT Date_Time {
    struct LineParams;

public:
    DateValue Value() const { return FromSeconds(secs_); }
    void SetValue(DateValue d) { SetValueSeconds(ToSeconds(d)); }
    Secs ValueSeconds() const { return secs_; }
    void SetValueSeconds(Secs s) {
        secs_ = s;
        if (rare_) rare_->wallShift = 0;
    }
    bool IsSet() const { return secs_ != 0; }

    const std::string& TZID() const { return line_ ? line_->tzid : EmptyText(); }
    void SetTZID(std::string v) {
        if (line_ || !v.empty()) line_ = std::make_shared<const LineParams>(LineParams{std::move(v), Params(), false});
        zoneKnown_ = false;
    }
    bool IsUTCTime() const { return utc_; }
    void SetIsUTCTime(bool v) { utc_ = v; }
    bool IsDate() const { return date_; }
    void SetIsDate(bool v) { date_ = v; }

    // A floating time kept on its own clock: stored as written, not converted, written back
    // without "Z". Observance onsets of a VTIMEZONE are such times.
    bool KeepsWallTime() const { return wall_; }
    void SetKeepsWallTime(bool v) { wall_ = v; }

    // A date-time read without zone or "Z": it is placed on the host's clock (stored as the
    // instant that wall time is there) but written back floating, with the wall time it was read
    // with, so that a save does not pin it to the offset of the host that saved it. A value made
    // by the program is not floating unless set so.
    bool IsFloating() const { return floating_; }
    void SetIsFloating(bool v) { floating_ = v; }

    // The zone a TZID names (the calendar's VTIMEZONE, an IANA or a Windows zone); null for
    // none, which means the host zone.
    ZoneRulesPtr Zone() const;
    // Wall time on the clock of its own zone: the TZID's zone, else the host's.
    Secs ZoneSeconds() const;

    // Host-local wall time of a date-time; the date itself for a date.
    DateValue localtime() const;
    Secs LocalSeconds() const;
    void Setlocaltime(DateValue d);

    std::shared_ptr<iCalendar> Quillet() const { return ResolveLink(link_); }
    void SetQuillet(const CalendarLink& link) {
        if (link) link_ = link;
    }
    const CalendarLink& Link() const { return link_; }

    std::shared_ptr<Date_Time> Add(const Duration& d, bool vPositive = true) const;

    // ";TZID=…;X-A=1:20070101T100000Z", the text after the property name.
    std::string ToString() const;
    // The two halves of ToString: what stands before the colon, and the value after it.
    std::string ParamText() const;
    std::string ValueText() const;
    // Written on one line with `o`: both values were read from the same line, whose parameters
    // neither has changed since, and both are dates or both date-times.
    bool SharesLineWith(const Date_Time& o) const {
        return listed_ && o.listed_ && line_ && line_ == o.line_ && date_ == o.date_;
    }
    // The date its text names lies in the years 1 to 9999, the ones a date is read in.
    bool IsWritable() const;
    void TryParse(std::string_view vData);
    // Reads one value of a property line, using its parameters (TZID, VALUE) and keeping the rest.
    void ParseProperty(const std::string& params, std::string_view value);

    // Reads the values of one multi-valued line (RDATE, EXDATE). The parameters are read once
    // and every value shares them: copied onto each value, a long parameter on a line of many
    // values would cost their product in time and memory.
    class LineReader {
    public:
        // A line of several values marks them as one line's, to write them back together; a
        // line of one value without zone or parameters needs nothing of its own.
        explicit LineReader(std::string_view params, bool severalValues = true);
        void Parse(Date_Time& target, std::string_view value);

    private:
        void Read(std::string_view params, bool severalValues);
        std::shared_ptr<const LineParams> zoned_, dated_;  // dated_: without the zone, for dates
        bool several_ = true;
        bool isDate_ = false, isPeriod_ = false;
        bool zoneKnown_ = false;
        ZoneRulesPtr zone_;
    };

    DateValue GetUTC() const;
    std::shared_ptr<TimeZoneInfo> GetTimeZoneInfo() const;

    // Parameters other than TZID and VALUE=DATE, written back as read (";X-A=1").
    const std::string& Params() const { return line_ ? line_->params : EmptyText(); }
    void SetParams(std::string p) {
        if (line_ || !p.empty())
            line_ = std::make_shared<const LineParams>(LineParams{TZID(), std::move(p), line_ && line_->tzidQuoted});
    }

    // For a VALUE=PERIOD value: the text after "/" (an end or a duration) and the period's length.
    const std::string& PeriodText() const { return rare_ ? rare_->periodText : EmptyText(); }
    bool IsPeriod() const { return rare_ && !rare_->periodText.empty(); }
    Secs PeriodLength() const { return rare_ ? rare_->periodLength : 0; }

    void Reset();

private:
    // The zone name and the parameters of the line a value was read from. Never changed once
    // made: the values of one line share it, and a setter gives its value a new one.
    struct LineParams {
        std::string tzid;
        std::string params;
        bool tzidQuoted = false;  // written back quoted, as read
    };
    // What most date-times lack (a period's end) lives apart and exists only when present: a
    // calendar holds several date-times per event.
    struct RareParts {
        std::string periodText;
        Secs periodLength = 0;
        // A floating wall time the host's clock skips (in the hour a change to daylight time
        // leaves out) comes back from the instant as another time: what it was read as, less
        // what the instant gives back.
        Secs wallShift = 0;
    };
    class RarePtr {
    public:
        RarePtr() = default;
        RarePtr(const RarePtr& o) : p_(o.p_ ? std::make_unique<RareParts>(*o.p_) : nullptr) {}
        RarePtr& operator=(const RarePtr& o) {
            p_ = o.p_ ? std::make_unique<RareParts>(*o.p_) : nullptr;
            return *this;
        }
        RarePtr(RarePtr&&) noexcept = default;
        RarePtr& operator=(RarePtr&&) noexcept = default;
        explicit operator bool() const { return p_ != nullptr; }
        RareParts* operator->() const { return p_.get(); }
        RareParts& Make() {
            if (!p_) p_ = std::make_unique<RareParts>();
            return *p_;
        }
        void reset() { p_.reset(); }

    private:
        std::unique_ptr<RareParts> p_;
    };
    static const std::string& EmptyText() {
        static const std::string empty;
        return empty;
    }
    RareParts& Rare() { return rare_.Make(); }
    void ParseDateText(std::string_view s);
    // The wall time a floating value is written with.
    Secs FloatingWallSeconds() const;

    Secs secs_ = 0;
    bool utc_ = false;
    bool date_ = false;
    bool wall_ = false;
    mutable bool zoneKnown_ = false;
    bool listed_ = false;  // read from a line of several values (RDATE, EXDATE)
    bool floating_ = false;
    mutable ZoneRulesPtr zone_;
    std::shared_ptr<const LineParams> line_;  // null for a value of no line, without zone or parameter
    RarePtr rare_;
    CalendarLink link_;
};

using Date_TimePtr = std::shared_ptr<Date_Time>;

}  // namespace quillet
