/*
 * Reads property values into the model and writes the model back as text lines. The date readers
 * leave their target as it was when a value fails to parse. The writers append one
 * "NAME;PARAMS:VALUE" string per line to a vector, and JoinLines joins that vector into one text.
 */
#include "quillet/internal/PropertyText.h"

#include <charconv>

#include "quillet/internal/ContentLines.h"
#include "quillet/LibraryError.h"
#include "quillet/LoadWarning.h"

namespace quillet {

// Spaces on either side are dropped, and so is one leading '+', which std::from_chars rejects. The
// rest must be the whole number, so " +42 " gives 42, while "", "4x" or a value beyond int throw.
int ParseInteger(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size())
        throw LibraryError(kErrFormat, "Quillet", "Invalid number");
    return v;
}

std::shared_ptr<Text> ReadText(const PropertyEntry& e) {
    auto t = std::make_shared<Text>();
    t->TryParse(RawOf(e));
    t->SetParams(e.Params);
    return t;
}

// The Text is changed in place only when this pointer is its sole owner; a shared one, or none, is
// replaced by a fresh Text, leaving other holders their value.
void ReadText(std::shared_ptr<Text>& target, const PropertyEntry& e) {
    if (!target || target.use_count() != 1) {
        target = ReadText(e);
        return;
    }
    target->TryParse(RawOf(e));
    target->SetParams(e.Params);
}

void ReadDate(Date_Time& target, const PropertyEntry& e) {
    // The value is date text, with or without parameters: a value that merely looks like
    // "TZID=…;DATE=…" must not be taken for the zoned form TryParse also reads.
    // A value that cannot be read leaves the target as it was (a good line read before it stays).
    Date_Time before = target;
    // The error is rethrown once the copy is restored.
    try {
        target.ParseProperty(e.Params, RawOf(e));
    } catch (const LibraryError&) {
        target = before;
        throw;
    }
}

// One LineReader, built from the line's parameters, parses every comma-separated item; empty
// items, as in "A,,B" or a trailing comma, are skipped.
void ReadDateList(Date_TimeCollection& target, const PropertyEntry& e, bool wallTime) {
    std::string_view raw = RawOf(e);
    Date_Time::LineReader line(e.Params);
    // The line is read whole before any of its values is kept: a bad value keeps none.
    std::vector<Date_TimePtr> read;
    size_t pos = 0;
    while (pos <= raw.size()) {
        size_t comma = raw.find(',', pos);
        std::string_view one = raw.substr(pos, comma == std::string_view::npos ? comma : comma - pos);
        if (!one.empty()) {
            auto d = std::make_shared<Date_Time>();
            d->SetKeepsWallTime(wallTime);
            line.Parse(*d, one);
            read.push_back(std::move(d));
        }
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    for (auto& d : read) target.Add(std::move(d));
}

// Splits on commas not escaped by a backslash: "a\,b,c" gives "a\,b" and "c", each read by
// TryParse. Empty values are dropped, except that an empty line yields one empty Text.
void ReadTextList(TextCollection& target, const PropertyEntry& e) {
    std::string_view raw = RawOf(e);
    // One parameter text for the line, shared by its values (see ReadDateList).
    const auto params = std::make_shared<const std::string>(e.Params);
    size_t start = 0;
    for (size_t i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && raw[i] == '\\') {
            ++i;  // the escaped character, a comma included, belongs to the value
            continue;
        }
        if (i < raw.size() && raw[i] != ',') continue;
        auto t = std::make_shared<Text>();
        t->TryParse(raw.substr(start, i - start));
        t->SetLineParams(params);
        if (!t->Value().empty() || raw.empty()) target.Add(std::move(t));
        start = i + 1;
    }
}

void WriteText(std::vector<std::string>& lines, std::string_view name, const Text& t) {
    if (t.Value().empty()) return;
    lines.push_back(std::string(name) + t.Params() + ":" + t.ToString());
}

// The date's own text carries its parameters and colon, so only the name goes in front.
void WriteDate(std::vector<std::string>& lines, std::string_view name, const Date_Time& d) {
    if (!d.IsSet()) return;
    lines.push_back(std::string(name) + d.ToString());
}

// An end that is set but not writable as a date goes out as a DURATION line instead.
void WriteEnd(std::vector<std::string>& lines, std::string_view name, const Date_Time& end,
              const std::string& durationParams, const Duration& duration) {
    if (!end.IsSet() || end.IsWritable()) WriteDate(lines, name, end);
    else lines.push_back("DURATION" + durationParams + ":" + duration.ToString());
}

void WriteRaw(std::vector<std::string>& lines, std::string_view name, const std::string& params,
              const std::string& value) {
    if (value.empty()) return;
    lines.push_back(std::string(name) + params + ":" + value);
}

// Unlike WriteText, every item gets a line, empty values included.
void WriteTexts(std::vector<std::string>& lines, std::string_view name, const TextCollection& c) {
    for (const auto& t : c) lines.push_back(std::string(name) + t->Params() + ":" + t->ToString());
}

namespace {

// Values that still share their line's parameters go back on one comma-separated line, as read.
template <class Items, class Head, class Value>
void WriteJoined(std::vector<std::string>& lines, std::string_view name, const Items& items, Head head, Value value) {
    // Each run of items sharing a line with the run's first item becomes one line under that
    // item's parameters: A, then B sharing with A, then C give "…:a,b" and "…:c".
    for (size_t i = 0; i < items.size();) {
        std::string line = std::string(name) + head(*items[i]) + ":" + value(*items[i]);
        size_t j = i + 1;
        for (; j < items.size() && items[j]->SharesLineWith(*items[i]); ++j) line += "," + value(*items[j]);
        lines.push_back(std::move(line));
        i = j;
    }
}

}  // namespace

void WriteTextList(std::vector<std::string>& lines, std::string_view name, const TextCollection& c) {
    WriteJoined(lines, name, c.Items(), [](const Text& t) { return t.Params(); },
                [](const Text& t) { return t.ToString(); });
}

void WriteDates(std::vector<std::string>& lines, std::string_view name, const Date_TimeCollection& c) {
    WriteJoined(lines, name, c.Items(), [](const Date_Time& d) { return d.ParamText(); },
                [](const Date_Time& d) { return d.ValueText(); });
}

void WriteRules(std::vector<std::string>& lines, std::string_view name, const RecurCollection& c) {
    for (const auto& r : c) lines.push_back(std::string(name) + r->Params() + ":" + r->ToString());
}

void WriteXProps(std::vector<std::string>& lines, const XPropList& list) {
    for (const auto& e : list) lines.push_back(e->ToString());
}

// Nothing is warned when every part was known.
void WarnUnknownRuleParts(const Recur& rule, const PropertyEntry& e) {
    if (rule.UnknownParts().empty()) return;
    ReadScope::Warn(e.Line, e.Name, "unknown rule part " + rule.UnknownParts() + " is kept as read and not used");
}

// Its block is materialized before the entry is moved into keep, which leaves the caller's e
// moved-from.
void KeepUnread(PropertyEntry& e, XPropList& keep, const LibraryError& err) {
    ReadScope::Warn(e.Line, e.Name,
                    err.Description() + (e.IsComponent ? "; the component is kept as read" : "; the line is kept as read"));
    MaterializeBlock(e);
    keep.Add(std::make_shared<PropertyEntry>(std::move(e)));
}

// Lines are separated by kCRLF with none after the last; the reserve counts two characters per
// line, so three 5-character lines reserve 21 and use 19.
std::string JoinLines(const std::vector<std::string>& lines) {
    size_t n = 0;
    for (const auto& l : lines) n += l.size() + 2;
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += kCRLF;
        out += lines[i];
    }
    return out;
}

}  // namespace quillet
