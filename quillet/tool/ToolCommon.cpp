/*
 * Holds the argument parsing and file loading shared by the commands. ParseRangeOptions gathers
 * the flags and file names, and only for the range commands does it settle --from and --to.
 * LoadAll calls LoadOne for each file in turn, and LoadOne prints the file's warnings and errors.
 * The calendars that load are kept in a static vector that is never freed. FormatWhen and OneLine
 * prepare values for output.
 */
#include "ToolCommon.h"

#include <cstdio>

#include "quillet/HostZone.h"
#include "quillet/LibraryError.h"

namespace quillet::tool {

namespace {
DateValue ParseDay(const std::string& s) {
    int y, m, d;
    char tail;
    // The length check and the fixed '-' positions reject short fields and signs that %4d or %2d
    // would still accept, and a fourth conversion would mean text follows the day. The result is
    // midnight of that day.
    if (s.size() != 10 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 ||
        s[4] != '-' || s[7] != '-' || !IsValidDate(y, m, d))
        throw UsageError{"invalid date '" + s + "' (expected YYYY-MM-DD)"};
    return FieldsToValue({y, m, d, 0, 0, 0});
}
}  // namespace

RangeOptions ParseRangeOptions(const std::vector<std::string>& args, bool withRange) {
    RangeOptions o;
    bool haveFrom = false, haveTo = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (withRange && (a == "--from" || a == "--to")) {
            // A trailing --from or --to without a value is a usage error rather than being treated
            // as a file.
            if (i + 1 >= args.size()) throw UsageError{a + " needs a date"};
            DateValue v = ParseDay(args[++i]);
            // A repeated --from or --to simply overwrites the earlier value.
            if (a == "--from") o.from = v, haveFrom = true;
            else o.to = v, haveTo = true;
        } else if (a == "--tsv") {
            o.tsv = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a.size() > 1 && a[0] == '-' ) {
            throw UsageError{"unknown option '" + a + "'"};
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) throw UsageError{"no calendar file given"};
    // Only the commands that take a range need today's date (and with it the host's zone).
    if (!withRange) return o;
    // The default end is counted from the resolved start, so a given --from with no --to still
    // gets a window of seven after it. A from equal to to is allowed.
    if (!haveFrom) o.from = DateOnly(NowLocal());
    if (!haveTo) o.to = o.from + 7;
    if (o.to < o.from) throw UsageError{"--to lies before --from"};
    return o;
}

std::string ErrorText(const std::string& file, const LibraryError& e) {
    // Appends the library's error number in parentheses to its own text.
    return e.ToString(file) + " (" + std::to_string(e.Number()) + ")";
}

bool LoadOne(iCalendar& cal, const std::string& file, bool strict) {
    try {
        cal.LoadFromFile(file);
    } catch (const LibraryError& e) {
        std::fprintf(stderr, "quillet: %s\n", ErrorText(file, e).c_str());
        return false;
    }
    // Warnings are printed even without strict. The warning's own file takes precedence over the
    // loaded one, and the line number is shown only when positive.
    for (const LoadWarning& w : cal.LoadWarnings()) {
        std::string where = w.File.empty() ? file : w.File;
        if (w.Line > 0) where += ":" + std::to_string(w.Line);
        std::string what = w.Property.empty() ? w.Message : w.Property + ": " + w.Message;
        std::fprintf(stderr, "quillet: %s: warning: %s\n", where.c_str(), what.c_str());
    }
    // Under strict a file with warnings fails only after all its warnings have been printed.
    return !(strict && !cal.LoadWarnings().empty());
}

std::optional<iCalendarCollection> LoadAll(const std::vector<std::string>& files, bool strict) {
    // The process ends when the command has printed its answer: the calendars stay referenced to
    // the end and go back to the system with the process, not object by object, which would take
    // a third of a run over a large file.
    static auto* const keep = new std::vector<iCalendarPtr>();
    iCalendarCollection all;
    for (const auto& f : files) {
        auto cal = iCalendar::Create();
        if (!LoadOne(*cal, f, strict)) return std::nullopt;
        all.Add(cal);
        keep->push_back(cal);
    }
    return all;
}

std::string FormatWhen(DateValue v, bool allDay) {
    DateFields f = ValueToFields(v);
    return allDay ? FormatIsoDate(f) : FormatIsoDateTime(f);
}

std::string OneLine(const std::string& s) {
    std::string out = s;
    // Each character is replaced in place, so the length and byte positions stay the same.
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace quillet::tool
