/*
 * Implements the agenda and roundtrip commands. Agenda loads every file into one collection and
 * turns each event in the range into one row per period. It sorts the rows by start time and then
 * by UID, and prints them either as TSV lines or as a listing grouped under day headings.
 * Roundtrip loads one file and saves it to another, and returns 1 when the load or the save fails.
 */
#include <algorithm>
#include <cstdio>

#include "ToolCommon.h"

namespace quillet::tool {

namespace {

// One printed occurrence of an event. allDay comes from the event, so every period of that event
// shares it, and summary has already been flattened by OneLine.
struct Row {
    DateValue start, end;
    bool allDay;
    std::string summary, uid;
};

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};

// Indexes kWeekdays by the WeekdayOfDays result and kMonths by month - 1 without checks, so these
// must lie in 0..6 and 1..12. The heading reads as weekday, day number, month name and year.
std::string DayHeading(DateValue v) {
    DateFields f = ValueToFields(v);
    int wd = WeekdayOfDays(DaysFromCivil(f.year, f.month, f.day));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %d", kWeekdays[wd], f.day, kMonths[f.month - 1], f.year);
    return buf;
}

// Zero-padded hours and minutes only; seconds are dropped.
std::string Clock(DateValue v) {
    DateFields f = ValueToFields(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", f.hour, f.minute);
    return buf;
}

}  // namespace

int RunAgenda(const std::vector<std::string>& args) {
    RangeOptions o = ParseRangeOptions(args);
    auto cals = LoadAll(o.files, o.strict);
    if (!cals) return 1;
    std::vector<Row> rows;
    // A recurring event gives one row for each of its periods, not one row for the event.
    for (const auto& ev : cals->QueryEvent(o.from, o.to)) {
        bool allDay = ev->IsAllDay();
        for (const auto& p : ev->Periods())
            rows.push_back({p->StartTime()->Value(), p->EndTime()->Value(), allDay,
                            OneLine(ev->Summary()->Value()), ev->UID()->Value()});
    }
    // Rows with the same start are ordered by UID, and stable_sort keeps query order for rows
    // equal in both.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.start != b.start ? a.start < b.start : a.uid < b.uid;
    });
    // TSV output has no header and prints nothing at all for an empty range.
    if (o.tsv) {
        for (const Row& r : rows)
            std::printf("%s\t%s\t%s\t%s\n", FormatWhen(r.start, r.allDay).c_str(),
                        FormatWhen(r.end, r.allDay).c_str(), r.summary.c_str(), r.uid.c_str());
        return 0;
    }
    if (rows.empty()) {
        std::printf("No events from %s to %s.\n", DayHeading(o.from).c_str(), DayHeading(o.to).c_str());
        return 0;
    }
    // -1 marks that no heading has been printed yet, so the first heading gets no blank line
    // before it, while every later change of day does.
    DateValue day = -1;
    for (const Row& r : rows) {
        DateValue d = DateOnly(r.start);
        if (d != day) {
            std::printf("%s%s\n", day < 0 ? "" : "\n", DayHeading(d).c_str());
            day = d;
        }
        // Both forms are 11 characters wide ("HH:MM-HH:MM" is 5 + 1 + 5), so they fill the %-11s
        // column exactly.
        std::string when = r.allDay ? "all day    " : Clock(r.start) + "-" + Clock(r.end);
        std::printf("  %-11s  %s\n", when.c_str(), r.summary.empty() ? "(no title)" : r.summary.c_str());
    }
    return 0;
}

// Parses its own arguments instead of using ParseRangeOptions. A lone "-" counts as a file name,
// and exactly two names are required.
int RunRoundtrip(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool strict = false;
    for (const auto& a : args) {
        if (a == "--strict") strict = true;
        else if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option '" + a + "'"};
        else files.push_back(a);
    }
    if (files.size() != 2) throw UsageError{"roundtrip needs IN and OUT"};
    auto cal = iCalendar::Create();
    if (!LoadOne(*cal, files[0], strict)) return 1;
    try {
        // A failed save is reported with the output file's name and gives status 1, the same as a
        // failed load.
        cal->SaveToFile(files[1]);
    } catch (const LibraryError& e) {
        std::fprintf(stderr, "quillet: %s\n", ErrorText(files[1], e).c_str());
        return 1;
    }
    return 0;
}

}  // namespace quillet::tool
