/*
 * Translates between a quillet recurrence rule and the choice the event editor's rule pages hold.
 * ReadRecurChoice starts from DefaultRecurChoice for the event's start and turns away any rule
 * part no page can show. It then checks the rule per frequency and fills only that mode's fields;
 * a rule it cannot hold exactly comes back as Custom with DescribeRecur's text. WriteRecurChoice
 * builds a fresh rule from the chosen mode's fields, and each shape it writes is one
 * ReadRecurChoice accepts.
 */
#include "orvelle/dialogs/RecurChoice.h"

#include "quillet/DaySpecifier.h"

namespace orvelle {

using quillet::DateFields;
using quillet::DateValue;
using quillet::Recur;

namespace {

// Weekday numbered 1 = Sunday … 7 = Saturday, one above the library's value; TRecurChoice and the
// day specifiers here use this numbering.
int WeekdayOf(DateValue d) { return quillet::WeekdayOfDays(static_cast<std::int64_t>(d)) + 1; }

// True only for exactly five plain days (no ordinal), Monday…Friday (2…6), each once:
// "MO,TU,WE,TH,FR" passes, "MO,MO,TU,WE,TH" fails on the repeat, and "1MO,…" fails on the ordinal.
bool IsWorkdays(const Recur& r) {
    if (r.ByDay().Count() != 5) return false;
    std::array<bool, 8> seen{};
    for (const auto& d : r.ByDay()) {
        if (d->Num() != 0 || d->DayOfWeek() < 2 || d->DayOfWeek() > 6 || seen[d->DayOfWeek()]) return false;
        seen[d->DayOfWeek()] = true;
    }
    return true;
}

// The parts no page has a control for.
bool HasForeignParts(const Recur& r) {
    // COUNT, these BY parts or any extra parameter make a rule Custom; BYMONTHDAY, BYMONTH,
    // BYSETPOS and BYDAY are judged per frequency by the caller.
    return r.Count() != 0 || !r.BySecond().Empty() || !r.ByMinute().Empty() || !r.ByHour().Empty() ||
           !r.ByYearDay().Empty() || !r.ByWeekNo().Empty() || !r.Params().empty();
}

// An ordinal weekday as the pages hold it: "2TU" or "TU" with BYSETPOS 2; 1…4 and Last only.
bool ReadNth(const Recur& r, int& nth, int& weekday) {
    // Exactly one day is needed; with BYSETPOS that day must carry no ordinal, and the single
    // position takes its place: "-1FR", and "FR" with BYSETPOS -1, both give kNthLast (5), "3MO"
    // gives 3, while "5MO", "-2MO" or two positions give false.
    if (r.ByDay().Count() != 1) return false;
    const auto& d = r.ByDay().Item(1);
    if (d->DayOfWeek() < 1 || d->DayOfWeek() > 7) return false;
    int n = d->Num();
    if (!r.BySetPos().Empty()) {
        if (r.BySetPos().Count() != 1 || n != 0) return false;
        n = r.BySetPos().Item(1);
    }
    if (n == -1) nth = kNthLast;
    else if (n >= 1 && n <= 4) nth = n;
    else return false;
    weekday = d->DayOfWeek();
    return true;
}

// Always writes the ordinal form, never BYSETPOS: nth 2 with Tuesday (3) becomes "2TU", and
// kNthLast becomes -1.
void AddNth(Recur& r, int nth, int weekday) {
    quillet::DaySpecifierCollection days;
    days.Add(std::make_shared<quillet::DaySpecifier>(weekday, nth == kNthLast ? -1 : nth));
    r.SetByDay(std::move(days));
}

}  // namespace

// Pre-fills every page from the start date. Week of the month is (day − 1) / 7 + 1: the 15th gives
// 3, and the 29th to 31st give 5, which is kNthLast, because a month's fifth weekday is always its
// last.
TRecurChoice DefaultRecurChoice(DateValue startDate) {
    TRecurChoice c;
    const DateFields f = quillet::ValueToFields(startDate);
    const int wd = WeekdayOf(startDate);
    c.WeekDays[static_cast<size_t>(wd - 1)] = true;
    c.MonthDate = c.YearDateDay = f.day;
    c.MonthNth = c.YearNth = (f.day - 1) / 7 + 1;
    c.MonthWeekday = c.YearWeekday = wd;
    c.YearDateMonth = c.YearMonth = f.month;
    c.UntilDate = startDate;
    return c;
}

bool ReadRecurChoice(const Recur& r, DateValue start, DateValue untilDate, TRecurChoice& out) {
    // Starting from the defaults means fields the rule leaves open keep the start's values; a
    // weekly rule without BYDAY shows the start's weekday ticked.
    out = DefaultRecurChoice(start);
    const DateFields sf = quillet::ValueToFields(start);
    // A missing or zero interval is read as 1.
    const int interval = r.Interval() < 1 ? 1 : r.Interval();
    // Every rejection ends here, leaving Mode Custom and the text for the read-only description.
    auto custom = [&] {
        out.Mode = TRepeatMode::Custom;
        out.CustomText = DescribeRecur(r);
        return false;
    };
    if (HasForeignParts(r)) return custom();
    switch (r.Frequency()) {
        case quillet::DAILY:
            if (!r.ByMonthDay().Empty() || !r.ByMonth().Empty() || !r.BySetPos().Empty()) return custom();
            if (!r.ByDay().Empty()) {
                // DAILY with days fits only as the Workdays tick at interval 1.
                if (!IsWorkdays(r) || interval != 1) return custom();
                out.Workdays = true;
            }
            out.Mode = TRepeatMode::Daily;
            out.DailyInterval = interval;
            break;
        case quillet::WEEKLY:
            if (!r.ByMonthDay().Empty() || !r.ByMonth().Empty() || !r.BySetPos().Empty()) return custom();
            // WEEKLY Monday to Friday at interval 1 is what WriteRecurChoice writes for Daily
            // Workdays, so it reads back as Daily.
            if (interval == 1 && IsWorkdays(r)) {
                out.Mode = TRepeatMode::Daily;
                out.Workdays = true;
                break;
            }
            out.Mode = TRepeatMode::Weekly;
            out.WeekInterval = interval;
            if (!r.ByDay().Empty()) {
                // Explicit days replace the start's tick; an ordinal day such as "2MO" cannot be a
                // tick and makes the rule Custom.
                out.WeekDays.fill(false);
                for (const auto& d : r.ByDay()) {
                    if (d->Num() != 0 || d->DayOfWeek() < 1 || d->DayOfWeek() > 7) return custom();
                    out.WeekDays[static_cast<size_t>(d->DayOfWeek() - 1)] = true;
                }
            }
            break;
        case quillet::MONTHLY:
            if (!r.ByMonth().Empty()) return custom();
            out.Mode = TRepeatMode::Monthly;
            if (!r.ByMonthDay().Empty()) {
                const int day = r.ByMonthDay().Item(1);
                // Only one positive day of the month fits the date page: "15" gives 15, while "-1"
                // or "1,15" goes Custom.
                if (r.ByMonthDay().Count() != 1 || !r.ByDay().Empty() || !r.BySetPos().Empty() || day < 1) return custom();
                out.MonthByDate = true;
                out.MonthDate = day;
                out.MonthInterval1 = interval;
            } else if (!r.ByDay().Empty()) {
                if (!ReadNth(r, out.MonthNth, out.MonthWeekday)) return custom();
                out.MonthByDate = false;
                out.MonthInterval2 = interval;
            } else {
                // With neither part the rule repeats on the start's day, so it is shown as that
                // date.
                if (!r.BySetPos().Empty()) return custom();
                out.MonthByDate = true;  // the start's day
                out.MonthDate = sf.day;
                out.MonthInterval1 = interval;
            }
            break;
        case quillet::YEARLY: {
            // The yearly pages have no interval.
            if (interval != 1 || r.ByMonth().Count() > 1) return custom();
            // A missing BYMONTH means the start's month.
            const int month = r.ByMonth().Empty() ? sf.month : r.ByMonth().Item(1);
            out.Mode = TRepeatMode::Yearly;
            if (!r.ByDay().Empty()) {
                // The weekday form needs an explicit month and no BYMONTHDAY: BYMONTH=11 with
                // "4TH" reads as the fourth Thursday of November.
                if (!r.ByMonthDay().Empty() || r.ByMonth().Empty() || !ReadNth(r, out.YearNth, out.YearWeekday))
                    return custom();
                out.YearByDate = false;
                out.YearMonth = month;
            } else {
                // Date form: a missing BYMONTHDAY means the start's day, so a bare YEARLY rule
                // from 14 March shows 14 March.
                if (r.ByMonthDay().Count() > 1 || !r.BySetPos().Empty()) return custom();
                const int day = r.ByMonthDay().Empty() ? sf.day : r.ByMonthDay().Item(1);
                if (day < 1) return custom();
                out.YearByDate = true;
                out.YearDateMonth = month;
                out.YearDateDay = day;
            }
            break;
        }
        default:
            return custom();
    }
    // The until date comes from the caller, not the rule; 0 leaves the range open and UntilDate at
    // the start date.
    if (untilDate > 0) {
        out.HasUntil = true;
        out.UntilDate = untilDate;
    }
    return true;
}

std::shared_ptr<Recur> WriteRecurChoice(const TRecurChoice& c, const TRecurWriteContext& ctx) {
    // None and Custom give null, since no page fields describe a rule for them.
    if (c.Mode == TRepeatMode::None || c.Mode == TRepeatMode::Custom) return nullptr;
    auto r = std::make_shared<Recur>();
    r->SetInterval(1);
    switch (c.Mode) {
        case TRepeatMode::Daily:
            if (c.Workdays) {
                // Workdays are written as WEEKLY Monday to Friday (2…6) at interval 1, so
                // DailyInterval is not used for them.
                r->SetFrequency(quillet::WEEKLY);
                quillet::DaySpecifierCollection days;
                for (int d = 2; d <= 6; ++d) days.Add(std::make_shared<quillet::DaySpecifier>(d, 0));
                r->SetByDay(std::move(days));
            } else {
                r->SetFrequency(quillet::DAILY);
                r->SetInterval(c.DailyInterval);
            }
            break;
        case TRepeatMode::Weekly: {
            r->SetFrequency(quillet::WEEKLY);
            r->SetInterval(c.WeekInterval);
            quillet::DaySpecifierCollection days;
            for (int d = 1; d <= 7; ++d)
                if (c.WeekDays[static_cast<size_t>(d - 1)]) days.Add(std::make_shared<quillet::DaySpecifier>(d, 0));
            // No day ticked means the start's weekday, which is what a rule without days means too.
            if (days.Empty()) days.Add(std::make_shared<quillet::DaySpecifier>(WeekdayOf(ctx.Start), 0));
            r->SetByDay(std::move(days));
            // Which weeks count as "every n-th" depends on where a week begins.
            r->SetWkst(ctx.WeekStart);
            break;
        }
        case TRepeatMode::Monthly:
            r->SetFrequency(quillet::MONTHLY);
            // Each monthly form writes its own interval field; the other form's interval is left
            // out.
            if (c.MonthByDate) {
                r->SetInterval(c.MonthInterval1);
                r->SetByMonthDay({c.MonthDate});
            } else {
                r->SetInterval(c.MonthInterval2);
                AddNth(*r, c.MonthNth, c.MonthWeekday);
            }
            break;
        case TRepeatMode::Yearly:
            r->SetFrequency(quillet::YEARLY);
            // Yearly rules always name the month, even the start's, and stay at interval 1.
            if (c.YearByDate) {
                r->SetByMonth({c.YearDateMonth});
                r->SetByMonthDay({c.YearDateDay});
            } else {
                r->SetByMonth({c.YearMonth});
                AddNth(*r, c.YearNth, c.YearWeekday);
            }
            break;
        default:
            break;
    }
    // All-day events end on a date; timed ones end on the UTC instant the caller computed for the
    // end of that day.
    if (c.HasUntil) {
        auto until = std::make_shared<quillet::Date_Time>();
        if (ctx.AllDay) {
            until->SetValue(quillet::DateOnly(c.UntilDate));
            until->SetIsDate(true);
        } else {
            // The whole last day counts: its end on the event's clock, as UTC.
            until->SetValueSeconds(ctx.UntilEndUtc);
            until->SetIsUTCTime(true);
        }
        r->SetpUntil(until);
    }
    return r;
}

std::string DescribeRecur(const Recur& rule) {
    // Indexed by the frequency's numeric value: 1…7 get a name, and any other value reads
    // "Custom". The rule's own text follows, as "<name> rule: <text>".
    static const char* kFreq[] = {"", "Secondly", "Minutely", "Hourly", "Daily", "Weekly", "Monthly", "Yearly"};
    const int f = static_cast<int>(rule.Frequency());
    std::string text = (f >= 1 && f <= 7) ? kFreq[f] : "Custom";
    text += " rule: " + rule.ToString();
    return text;
}

}  // namespace orvelle
