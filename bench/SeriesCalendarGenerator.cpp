/*
 * Produces an iCalendar text dominated by recurring series. Generate resets mix_, writes the
 * header with four zone definitions, then repeatedly calls AppendSeries for a group (a master
 * event plus edited instances, or one single event) and AppendTodo for every fifth group, until
 * mix_.events reaches the request. Every random choice goes through rng_, by way of Pick and
 * Chance. mix_ counts what was written, and callers read it after Generate.
 */
#include "SeriesCalendarGenerator.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "IcsText.h"

namespace orvelle::bench {

namespace {

using namespace std::chrono;

// Four zones, two of them south or east of the usual pair, each as desktop programs export it.
const char kZones[] =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
    "DTSTART:20070311T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
    "DTSTART:20071104T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19810329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19961027T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:JST\r\n"
    "DTSTART:19700101T000000\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Australia/Sydney\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+1100\r\nTZOFFSETTO:+1000\r\nTZNAME:AEST\r\n"
    "DTSTART:20080406T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+1000\r\nTZOFFSETTO:+1100\r\nTZNAME:AEDT\r\n"
    "DTSTART:20081005T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU\r\nEND:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n";

// These IDs match the TZIDs defined in kZones, so every TZID parameter written refers to a zone in
// the same file.
const char* const kZoneIds[] = {"America/New_York", "Europe/Berlin", "Asia/Tokyo", "Australia/Sydney"};

const char* const kTitles[] = {"Weekly status", "Stand-up", "Architecture review", "Office hours",
                               "Pairing session", "Steering committee", "Sprechstunde", "週次ミーティング",
                               "Reading group", "Ops hand-over"};

const char* const kSentences[] = {
    "The agenda for this meeting is kept in the team's shared notes, please add your topics there.",
    "Minutes from the last session are attached; open actions are listed at the end.",
    "If you cannot attend, send a short written update to the organiser beforehand.",
    "Bitte bringt die aktuellen Zahlen mit, damit wir über das Budget sprechen können.",
    "Dial-in: +1 212 555 0100, conference ID 8812 4471 09#, or join from the calendar link.",
    "We review the incidents of the week, then the roadmap; questions go at the end.",
    "資料は共有フォルダーにあります。事前に目を通してください。",
    "Room changes are announced in the channel; the fallback is the video link below.",
    "Remember: decisions need a quorum of three, otherwise they move to the next session.",
};

// minutes counts from midnight, so 2024-03-05 with 570 gives "20240305T093000", plus "Z" when utc
// is set.
std::string Stamp(year_month_day d, int minutes, bool utc) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d%02u%02uT%02d%02d00%s", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), minutes / 60, minutes % 60,
                  utc ? "Z" : "");
    return buf;
}

// This keeps the first eight characters, which are the date in YYYYMMDD form.
std::string DateOnly(year_month_day d) { return Stamp(d, 0, false).substr(0, 8); }

// kShapes is the number of shapes and serves as Pick's bound.
enum Shape { kWeekly, kBiweekly, kDaily, kMonthlyDay, kShapes };

}  // namespace

// This returns a value from 0 to n-1 by taking the generator's output modulo n, so n must be
// positive.
int SeriesCalendarGenerator::Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

bool SeriesCalendarGenerator::Chance(int percent) { return Pick(100) < percent; }

// Sentences are joined by a newline or a space at random, and the joined text is escaped once.
std::string SeriesCalendarGenerator::Paragraph(int sentences) {
    std::string text;
    for (int s = 0; s < sentences; ++s) {
        if (s) text += Chance(50) ? "\n" : " ";
        text += kSentences[Pick(static_cast<int>(std::size(kSentences)))];
    }
    return Escape(text);
}

std::string SeriesCalendarGenerator::Generate(int events) {
    mix_ = SeriesMix{};
    std::string out = CalendarHead("PRODID:-//Orvelle//Series generator//EN\r\nCALSCALE:GREGORIAN\r\n"
                                   "METHOD:PUBLISH\r\nX-WR-CALNAME:Series\r\nX-WR-TIMEZONE:Europe/Berlin\r\n",
                                   kZones, static_cast<size_t>(events) * 1400 + 8192);
    int index = 0;
    // Each group adds max(1, instances) events, and instances never exceeds left, so the total
    // lands on events exactly. When events is 0, only the header and END:VCALENDAR are written.
    while (mix_.events < events) {
        const int left = events - mix_.events;
        // A master and up to three edited instances, or a single event.
        const int instances = Chance(75) ? 1 + std::min(left - 1, Pick(4)) : 0;
        AppendSeries(out, index, instances);
        // To-dos follow groups 0, 5, 10 and so on, and are not counted in mix_.events.
        if (index % 5 == 0) AppendTodo(out, index);
        ++index;
    }
    out += "END:VCALENDAR\r\n";
    return out;
}

void SeriesCalendarGenerator::AppendSeries(std::string& out, int index, int instances) {
    const bool recurring = instances > 0;
    const char* zone = kZoneIds[Pick(4)];
    const sys_days first{2024y / March / 1};
    // The start date falls within 640 days from 2024-03-01. Clamping it to day 28 makes BYMONTHDAY
    // and the month stepping below valid in every month.
    year_month_day day{first + days{Pick(640)}};
    if (day.day() > 28d) day = day.year() / day.month() / 28d;
    // Starts fall on the half hour from 08:00 to 17:30, and lengths run from 30 to 120 minutes.
    const int startMin = (8 + Pick(10)) * 60 + 30 * Pick(2);
    const int length = 30 * (1 + Pick(4));
    const Shape shape = static_cast<Shape>(Pick(kShapes));
    // count runs from 12 to 71. It is used as COUNT, or to place UNTIL, the EXDATE and the edited
    // instances.
    const int count = 12 + Pick(60);
    const bool byCount = Chance(50);
    std::string rule;
    switch (shape) {
        case kWeekly: rule = "FREQ=WEEKLY"; break;
        case kBiweekly: rule = "FREQ=WEEKLY;INTERVAL=2"; break;
        case kDaily: rule = "FREQ=DAILY;INTERVAL=1"; break;
        case kMonthlyDay: rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(static_cast<unsigned>(day.day())); break;
        case kShapes: break;
    }
    // The k-th occurrence (from 0); k stays below COUNT, and UNTIL lies after the last one edited.
    auto occurrence = [&](int k) -> year_month_day {
        switch (shape) {
            case kWeekly: return year_month_day{sys_days{day} + days{7 * k}};
            case kBiweekly: return year_month_day{sys_days{day} + days{14 * k}};
            case kDaily: return year_month_day{sys_days{day} + days{k}};
            // This steps whole months and keeps the day, which is at most 28.
            case kMonthlyDay: return year_month_day{(day.year() / day.month() + months{k}) / day.day()};
            case kShapes: break;
        }
        return day;
    };
    if (byCount) rule += ";COUNT=" + std::to_string(count);
    else rule += ";UNTIL=" + Stamp(occurrence(count - 1), 23 * 60 + 59, true);

    char uid[80];
    // The two random hex fields vary the UID, and index makes it unique within one generated text.
    std::snprintf(uid, sizeof uid, "%08x-%04x-series-%07d@orvelle.example", static_cast<unsigned>(rng_()),
                  static_cast<unsigned>(rng_() & 0xffff), index);
    const std::string tz = std::string(";TZID=") + zone;
    const std::string title = kTitles[Pick(static_cast<int>(std::size(kTitles)))];
    // One DTSTAMP is shared by the master and all its edited instances.
    const std::string stamp = Stamp(year_month_day{sys_days{2024y / January / 2} + days{Pick(300)}}, Pick(1440), true);

    // This writes the properties common to masters and edits. A sequence of 0 leaves SEQUENCE out,
    // and half of all bodies get one or two alarms.
    auto appendBody = [&](year_month_day on, const std::string& summary, int sentences, int sequence) {
        AppendLine(out, "DTSTART" + tz + ":" + Stamp(on, startMin, false));
        AppendLine(out, "DTEND" + tz + ":" + Stamp(on, startMin + length, false));
        AppendLine(out, "DTSTAMP:" + stamp);
        AppendLine(out, std::string("UID:") + uid);
        if (sequence) AppendLine(out, "SEQUENCE:" + std::to_string(sequence));
        AppendLine(out, "SUMMARY:" + Escape(summary));
        AppendLine(out, "DESCRIPTION:" + Paragraph(sentences));
        AppendLine(out, "LOCATION:" + Escape(Chance(50) ? "Room 2.07, North wing" : "Video call"));
        AppendLine(out, "ORGANIZER;CN=Team Calendar:mailto:team@example.com");
        AppendLine(out, "X-MICROSOFT-CDO-BUSYSTATUS:BUSY");
        AppendLine(out, "X-MOZ-GENERATION:" + std::to_string(1 + Pick(9)));
        if (Chance(50)) {
            const int alarms = 1 + Pick(2);
            for (int a = 0; a < alarms; ++a) {
                ++mix_.alarms;
                static const char* const kTriggers[] = {"-PT10M", "-PT30M", "-PT1H", "-P1D"};
                out += "BEGIN:VALARM\r\n";
                out += Chance(70) ? "ACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\n" : "ACTION:AUDIO\r\n";
                AppendLine(out, std::string("TRIGGER;RELATED=START:") + kTriggers[Pick(4)]);
                out += "END:VALARM\r\n";
            }
        }
    };

    ++mix_.events;
    out += "BEGIN:VEVENT\r\n";
    if (recurring) {
        ++mix_.series;
        AppendLine(out, "RRULE:" + rule);
        // The excluded occurrence is count-2, which is never one of the edited ones, since those
        // stay below count-3.
        if (Chance(30)) AppendLine(out, "EXDATE" + tz + ":" + Stamp(occurrence(count - 2), startMin, false));
    }
    appendBody(day, title, 4 + Pick(16), 0);
    out += "END:VEVENT\r\n";

    // Edited instances keep their slot and change their text, as when one meeting gets its own notes.
    for (int k = 1; k < instances; ++k) {
        ++mix_.events;
        ++mix_.overrides;
        // The edits are spread evenly. For example, count = 40 and instances = 4 give occurrences
        // 9, 18 and 27; the spacing is at least 2, so the dates are distinct.
        const year_month_day on = occurrence(k * (count - 3) / instances);
        out += "BEGIN:VEVENT\r\n";
        AppendLine(out, "RECURRENCE-ID" + tz + ":" + Stamp(on, startMin, false));
        // SEQUENCE is 1 + k, so it runs from 2 to 4, above the master's absent (zero) value.
        appendBody(on, title + " (moderated by " + (Chance(50) ? "Ann" : "Jürgen") + ")", 2 + Pick(6), 1 + k);
        out += "END:VEVENT\r\n";
    }
}

void SeriesCalendarGenerator::AppendTodo(std::string& out, int index) {
    ++mix_.todos;
    // Due dates fall within 600 days from 2024-06-01.
    const year_month_day due{sys_days{2024y / June / 1} + days{Pick(600)}};
    char uid[64];
    // The buffer already holds the "UID:" prefix, so it is appended as a whole line.
    std::snprintf(uid, sizeof uid, "UID:todo-%07d-%08x@orvelle.example", index, static_cast<unsigned>(rng_()));
    out += "BEGIN:VTODO\r\n";
    AppendLine(out, uid);
    AppendLine(out, "DTSTAMP:" + Stamp(year_month_day{sys_days{2024y / May / 1} + days{Pick(30)}}, Pick(1440), true));
    AppendLine(out, "SUMMARY:" + Escape(std::string("Follow up: ") + kTitles[Pick(static_cast<int>(std::size(kTitles)))]));
    AppendLine(out, "DESCRIPTION:" + Paragraph(1 + Pick(5)));
    AppendLine(out, "DUE;VALUE=DATE:" + DateOnly(due));
    AppendLine(out, "PRIORITY:" + std::to_string(1 + Pick(9)));
    // About 30% are completed at 09:00 UTC on the due date; the rest need action, at 0 to 90
    // percent.
    if (Chance(30)) {
        AppendLine(out, "STATUS:COMPLETED");
        AppendLine(out, "PERCENT-COMPLETE:100");
        AppendLine(out, "COMPLETED:" + Stamp(due, 9 * 60, true));
    } else {
        AppendLine(out, "STATUS:NEEDS-ACTION");
        AppendLine(out, "PERCENT-COMPLETE:" + std::to_string(10 * Pick(10)));
    }
    out += "END:VTODO\r\n";
}

}  // namespace orvelle::bench
