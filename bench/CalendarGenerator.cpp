/*
 * Builds a synthetic iCalendar text with a requested number of events from a seeded random
 * sequence, so the same seed gives the same bytes. Generate resets the mix counters, writes the
 * header and the two zones through CalendarHead, calls AppendEvent once per index and closes the
 * calendar. AppendEvent draws, in a fixed order, the day, start, length, whether and how the event
 * recurs, how its times are written, and then its optional properties. Pick, Chance and the UID
 * suffix all consume the member rng_, so adding, removing or reordering a draw changes every later
 * event. The mix_ counters record what was written, so callers can check the proportions against
 * the text.
 */
#include "CalendarGenerator.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "IcsText.h"

namespace orvelle::bench {

namespace {

using namespace std::chrono;

// Standard-time and daylight observances as desktop calendars export them.
const char kZones[] =
    "BEGIN:VTIMEZONE\r\n"
    "TZID:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
    "DTSTART:20070311T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
    "DTSTART:20071104T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19810329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19961027T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

// Zoned events pick one of these with Pick(2); each matches a TZID defined in kZones above.
const char* const kZoneIds[] = {"America/New_York", "Europe/Berlin"};

// These texts hold non-ASCII letters, emoji and the semicolon, comma and backslash that Escape
// must quote, so escaping and UTF-8-aware folding get exercised.
const char* const kSummaries[] = {
    "Team sync",          "1:1 with Jürgen",         "Sprint review",      "Dentist",
    "Café with Zoë ☕",    "Budget; Q3 forecast",     "Release party 🎉",   "Déjeuner d'équipe",
    "Board meeting",      "Code review, backend",    "Yoga",               "Customer call – Tokyo 東京",
    "Planning",           "Interview",               "Lunch",              "Retro\\lessons learned",
};

const char* const kLocations[] = {
    "Room 4.12, Building B", "Straße des 17. Juni 135, Berlin", "Online",
    "Café Müller",           "HQ; floor 3",                      "Conference room \"Oak\"",
};

const char* const kSentences[] = {
    "Agenda: status, risks, next steps.",
    "Please read the notes beforehand; they are in the shared folder.",
    "Bring your laptop\\charger.",
    "Dial-in: +49 30 1234567, PIN 4711.",
    "Grüße aus München – bis bald!",
    "Zusammenfassung der Ergebnisse für das Quartal.",
    "Don't forget the cake 🎂.",
    "Parking is available behind the building.",
    "日本語の資料も用意してください。",
};

const char* const kCategories[] = {"Work", "Meeting", "Personal", "Travel", "Project X", "Family"};

struct Person {
    const char* name;
    const char* mail;
};
// Organizer and attendees are drawn independently from this table, so one person can appear as
// both, or as two attendees.
const Person kPeople[] = {
    {"Ann Lee", "ann.lee@example.com"},       {"Bob Smith", "bob@example.org"},
    {"Jürgen Groß", "juergen@example.de"},    {"Zoë Martín", "zoe.martin@example.es"},
    {"Chen Wei", "chen.wei@example.cn"},      {"Olivia Brown", "olivia.brown@example.com"},
};
// Indexed by Pick(3) and Pick(4) below; those counts must stay equal to the array sizes.
const char* const kRoles[] = {"REQ-PARTICIPANT", "OPT-PARTICIPANT", "CHAIR"};
const char* const kPartstats[] = {"ACCEPTED", "NEEDS-ACTION", "TENTATIVE", "DECLINED"};

// Writes a date as eight digits, e.g. 2024-03-10 gives 20240310.
std::string Date(year_month_day d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return buf;
}

// Minutes past midnight become the time part: 585 gives T094500. Minutes must stay below 1440; the
// largest end here is 18:45 plus 120 minutes, which is 1245.
std::string DateTime(year_month_day d, int minutes) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d%02d00", minutes / 60, minutes % 60);
    return Date(d) + buf;
}

// Zoned writes a TZID parameter, Utc a trailing Z, Floating neither, and AllDay a date without
// time.
enum class Clock { Zoned, Utc, Floating, AllDay };

// The parameters and value of DTSTART/DTEND/EXDATE for one clock.
struct When {
    Clock clock;
    const char* tzid;

    // The suffix placed between the property name and its colon, empty for UTC and floating times.
    std::string Params() const {
        if (clock == Clock::AllDay) return ";VALUE=DATE";
        if (clock == Clock::Zoned) return std::string(";TZID=") + tzid;
        return {};
    }
    // E.g. a UTC clock with 600 minutes on 2025-06-02 gives 20250602T100000Z.
    std::string Value(year_month_day d, int minutes) const {
        if (clock == Clock::AllDay) return Date(d);
        return DateTime(d, minutes) + (clock == Clock::Utc ? "Z" : "");
    }
    // UNTIL is UTC for zoned and UTC starts, a date for all-day ones, floating otherwise; the end
    // of the day leaves no doubt which occurrence is the last.
    std::string Until(year_month_day d) const {
        if (clock == Clock::AllDay) return Date(d);
        return Date(d) + (clock == Clock::Floating ? "T235959" : "T235959Z");
    }
};

// kShapes serves both as the count passed to Pick and as the marker of a single, non-recurring
// event.
enum Shape { kDailyCount, kWeeklyDays, kBiweeklyUntil, kMonthlyLastFriday, kMonthlyDay, kYearly, kDailyUntil, kShapes };

// Friday[last] is the month's last Friday; March 2024 gives 2024-03-29.
year_month_day LastFriday(year_month y) { return year_month_day{sys_days{y / Friday[last]}}; }

}  // namespace

// The draw taken modulo n, so n must not be zero.
int CalendarGenerator::Pick(size_t n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

bool CalendarGenerator::Chance(int percent) { return Pick(100) < percent; }

// mix_ is reset, but rng_ is not, so a second call on the same object carries on the sequence and
// yields a different calendar.
std::string CalendarGenerator::Generate(int events) {
    mix_ = GeneratedMix{};
    // The reserve is sized above the roughly 540 bytes per event the generator's test expects.
    std::string out = CalendarHead("PRODID:-//Orvelle//Calendar generator//EN\r\nCALSCALE:GREGORIAN\r\n"
                                   "X-WR-CALNAME:Generated\r\n",
                                   kZones, static_cast<size_t>(events) * 600 + 4096);
    for (int i = 0; i < events; ++i) AppendEvent(out, i);
    out += "END:VCALENDAR\r\n";
    return out;
}

void CalendarGenerator::AppendEvent(std::string& out, int index) {
    ++mix_.events;
    // The 1461 days from 2024-01-01 span 2024 through 2027.
    const sys_days first{2024y / January / 1};
    year_month_day day{first + days{Pick(4 * 365 + 1)}};
    // February 29 is moved to the 28th, so the yearly rule and the year arithmetic in occurrence()
    // never need a day that later years lack.
    if (day.month() == February && day.day() == 29d) day = day.year() / February / 28d;
    // Starts run from 07:00 to 18:45 in quarter hours: Pick(12)=2 and Pick(4)=3 give 9*60+45 =
    // 585.
    int startMin = (7 + Pick(12)) * 60 + 15 * Pick(4);
    static const int kLengths[] = {30, 45, 60, 60, 90, 120};
    int length = kLengths[Pick(6)];

    bool recurring = Chance(15);
    Shape shape = recurring ? static_cast<Shape>(Pick(kShapes)) : kShapes;
    When when{Clock::Utc, nullptr};
    // Yearly series and about a tenth of single events are all-day; the rest are 35% zoned, 57%
    // UTC and 8% floating. For a recurring event the Chance(10) draw is skipped.
    if (shape == kYearly || (!recurring && Chance(10))) {
        when.clock = Clock::AllDay;
    } else {
        int z = Pick(100);
        if (z < 35) when = {Clock::Zoned, kZoneIds[Pick(2)]};
        else if (z < 92) when.clock = Clock::Utc;
        else when.clock = Clock::Floating;
    }

    // Each rule gets a DTSTART it generates itself, as calendar programs write them.
    std::string rule;
    static const weekday kMWF[] = {Monday, Wednesday, Friday};
    static const weekday kTT[] = {Tuesday, Thursday};
    // Moves the day forward to the first date on or after it that falls on a listed weekday, so
    // DTSTART is itself an occurrence of the BYDAY rule.
    auto moveTo = [&](const weekday* set, int n) {
        sys_days d{day};
        for (;; d += days{1}) {
            bool hit = false;
            for (int k = 0; k < n; ++k) hit = hit || weekday{d} == set[k];
            if (hit) break;
        }
        day = year_month_day{d};
    };
    // count (5 to 30) and until (60 to 399 days after the drawn day) are drawn for every event,
    // whatever its shape.
    int count = 5 + Pick(26);
    year_month_day until{sys_days{day} + days{60 + Pick(340)}};
    bool withUntil = false;
    switch (shape) {
        case kDailyCount: rule = "FREQ=DAILY;COUNT=" + std::to_string(count); break;
        case kWeeklyDays:
            moveTo(kMWF, 3);
            rule = "FREQ=WEEKLY;BYDAY=MO,WE,FR";
            withUntil = Chance(50);
            break;
        case kBiweeklyUntil:
            moveTo(kTT, 2);
            rule = "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH";
            withUntil = true;
            break;
        case kMonthlyLastFriday:
            // The last Friday of the drawn month may lie before the drawn day.
            day = LastFriday(day.year() / day.month());
            rule = "FREQ=MONTHLY;BYDAY=-1FR";
            withUntil = Chance(30);
            break;
        case kMonthlyDay:
            // Days 29 to 31 become the 28th, so the rule hits every month and ym / day.day() in
            // occurrence() is always a valid date.
            if (day.day() > 28d) day = day.year() / day.month() / 28d;
            rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(static_cast<unsigned>(day.day()));
            withUntil = Chance(30);
            break;
        case kYearly: rule = "FREQ=YEARLY"; break;
        case kDailyUntil:
            rule = "FREQ=DAILY";
            // Daily series with UNTIL end 10 to 59 days after the start.
            until = year_month_day{sys_days{day} + days{10 + Pick(50)}};
            withUntil = true;
            break;
        case kShapes: break;
    }
    // The comma operator appends UNTIL and counts it in one statement; e.g. a zoned series ending
    // 2025-05-01 gets UNTIL=20250501T235959Z.
    if (withUntil) rule += ";UNTIL=" + when.Until(until), ++mix_.withUntil;

    // The k-th occurrence after DTSTART (k small enough to lie before COUNT or UNTIL runs out).
    auto occurrence = [&](int k) -> year_month_day {
        // Used only by the two monthly shapes.
        year_month ym = day.year() / day.month() + months{k};
        switch (shape) {
            case kDailyCount:
            case kDailyUntil: return year_month_day{sys_days{day} + days{k}};
            case kWeeklyDays: return year_month_day{sys_days{day} + days{7 * k}};
            case kBiweeklyUntil: return year_month_day{sys_days{day} + days{14 * k}};
            case kMonthlyLastFriday: return LastFriday(ym);
            case kMonthlyDay: return ym / day.day();
            // Valid because February 29 was never kept as a start day.
            case kYearly: return (day.year() + years{k}) / day.month() / day.day();
            case kShapes: break;
        }
        return day;
    };

    char uid[64];
    // The zero-padded index keeps UIDs distinct, e.g. index 42 gives gen-0000042; the hex part
    // takes one more draw from rng_.
    std::snprintf(uid, sizeof uid, "UID:gen-%07d-%08x@orvelle.example", index, static_cast<unsigned>(rng_()));
    const std::string start = when.Value(day, startMin);
    int endMin = startMin + length;
    // Pick(2)*Pick(3) is 0, 1 or 2, so all-day events last one to three days, one day in four of
    // the six combinations. Timed events end on their start day.
    year_month_day endDay = when.clock == Clock::AllDay ? year_month_day{sys_days{day} + days{1 + Pick(2) * Pick(3)}}
                                                         : day;

    out += "BEGIN:VEVENT\r\n";
    AppendLine(out, uid);
    // DTSTAMP is a random UTC moment in the 30 days from 2023-12-01.
    AppendLine(out, "DTSTAMP:" + DateTime(year_month_day{sys_days{2023y / December / 1} + days{Pick(30)}},
                                          Pick(24 * 60)) + "Z");
    AppendLine(out, "DTSTART" + when.Params() + ":" + start);
    // About 15% of timed events use DURATION instead of DTEND; all-day events always use DTEND and
    // skip this draw.
    if (when.clock != Clock::AllDay && Chance(15))
        AppendLine(out, "DURATION:PT" + std::to_string(length) + "M");
    else
        AppendLine(out, "DTEND" + when.Params() + ":" + when.Value(endDay, endMin));
    if (recurring) {
        ++mix_.recurring;
        AppendLine(out, "RRULE:" + rule);
        bool canExclude = shape != kDailyCount || count > 5;
        if (canExclude && Chance(40)) {
            ++mix_.withExdate;
            // Excludes occurrence 1 or 2 and, in 30% of those, also 3 or 4, written with DTSTART's
            // clock and start time so each value names a real occurrence.
            std::string ex = "EXDATE" + when.Params() + ":" + when.Value(occurrence(1 + Pick(2)), startMin);
            if (Chance(30)) ex += "," + when.Value(occurrence(3 + Pick(2)), startMin);
            AppendLine(out, ex);
        }
    }
    if (when.clock == Clock::AllDay) ++mix_.allDay;
    if (when.clock == Clock::Zoned) ++mix_.zoned;

    // Texts go through Escape first; AppendLine then folds the escaped line.
    AppendLine(out, "SUMMARY:" + Escape(kSummaries[Pick(std::size(kSummaries))]));
    if (Chance(70)) AppendLine(out, "LOCATION:" + Escape(kLocations[Pick(std::size(kLocations))]));
    if (Chance(75)) {
        std::string text;
        int sentences = 1 + Pick(4);
        for (int s = 0; s < sentences; ++s) {
            // Sentences are joined by a space or, 40% of the time, a newline that Escape writes as
            // \n.
            if (s) text += Chance(40) ? "\n" : " ";
            text += kSentences[Pick(std::size(kSentences))];
        }
        AppendLine(out, "DESCRIPTION:" + Escape(text));
    }
    if (Chance(60)) {
        int a = Pick(std::size(kCategories)), b = Pick(std::size(kCategories));
        std::string cats = kCategories[a];
        // When both draws coincide the event gets a single category.
        if (b != a) cats += std::string(",") + kCategories[b];
        AppendLine(out, "CATEGORIES:" + cats);
    }
    // Every event gets exactly one of these two lines.
    AppendLine(out, Chance(50) ? "STATUS:CONFIRMED" : "TRANSP:OPAQUE");
    // 0 to 3 attendees; an ORGANIZER line is written only when there is at least one.
    int attendees = Pick(4);
    if (attendees > 0) {
        const Person& org = kPeople[Pick(std::size(kPeople))];
        AppendLine(out, std::string("ORGANIZER;CN=\"") + org.name + "\":mailto:" + org.mail);
        for (int a = 0; a < attendees; ++a) {
            const Person& p = kPeople[Pick(std::size(kPeople))];
            AppendLine(out, std::string("ATTENDEE;CN=\"") + p.name + "\";ROLE=" + kRoles[Pick(3)] +
                                ";PARTSTAT=" + kPartstats[Pick(4)] + ";RSVP=" + (Chance(50) ? "TRUE" : "FALSE") +
                                ":mailto:" + p.mail);
        }
    }
    if (Chance(20)) {
        ++mix_.alarms;
        // Triggers range from 5 minutes to one day before the start; each alarm is counted in
        // mix_.alarms, which the test matches against the BEGIN:VALARM lines.
        static const char* const kTriggers[] = {"-PT5M", "-PT15M", "-PT30M", "-PT1H", "-P1D"};
        out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\n";
        AppendLine(out, std::string("TRIGGER:") + kTriggers[Pick(5)]);
        out += "END:VALARM\r\n";
    }
    out += "END:VEVENT\r\n";
}

}  // namespace orvelle::bench
