#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/Collections.h"
#include "quillet/LibraryError.h"
#include "quillet/PropertyEntry.h"

namespace quillet {

// Helpers that components share for reading and writing their typed properties.

// The value text of an entry exactly as it stood after the colon.
inline const std::string& RawOf(const PropertyEntry& e) { return e.Params.empty() ? e.Value : e.RawValue; }

QUILLET_EXPORT int ParseInteger(std::string_view s);

QUILLET_EXPORT std::shared_ptr<Text> ReadText(const PropertyEntry& e);
// The same into `target`: a Text nobody else holds is filled again instead of being replaced.
QUILLET_EXPORT void ReadText(std::shared_ptr<Text>& target, const PropertyEntry& e);
QUILLET_EXPORT void ReadDate(Date_Time& target, const PropertyEntry& e);
// Every value of a comma-separated EXDATE / RDATE line; `wallTime` for the onsets of a zone's
// observance, which are times on the zone's own clock. The values share the line's parameters.
QUILLET_EXPORT void ReadDateList(Date_TimeCollection& target, const PropertyEntry& e, bool wallTime = false);
// Every value of a CATEGORIES / RESOURCES line: a comma not escaped parts two values, each kept
// escaped when written back so that it keeps its meaning. The values share the line's parameters.
QUILLET_EXPORT void ReadTextList(TextCollection& target, const PropertyEntry& e);

// Line writers; each appends nothing when the value is empty or unset.
QUILLET_EXPORT void WriteText(std::vector<std::string>& lines, std::string_view name, const Text& t);
QUILLET_EXPORT void WriteDate(std::vector<std::string>& lines, std::string_view name, const Date_Time& d);
// The end of a component (DTEND, DUE); one no date can name, as a long DURATION may give, is
// written as that duration instead, so that the text reads back.
QUILLET_EXPORT void WriteEnd(std::vector<std::string>& lines, std::string_view name, const Date_Time& end,
              const std::string& durationParams, const Duration& duration);
QUILLET_EXPORT void WriteRaw(std::vector<std::string>& lines, std::string_view name, const std::string& params,
              const std::string& value);
// One line a value, for properties that hold one value a line (COMMENT, CONTACT …).
QUILLET_EXPORT void WriteTexts(std::vector<std::string>& lines, std::string_view name, const TextCollection& c);
// List properties (CATEGORIES, RESOURCES, and the dates of EXDATE, RDATE): values read from one
// line, whose parameters are unchanged, go back onto one line as they were read, so that the
// parameters are written once rather than once for every value; any other value gets a line
// of its own.
QUILLET_EXPORT void WriteTextList(std::vector<std::string>& lines, std::string_view name, const TextCollection& c);
QUILLET_EXPORT void WriteDates(std::vector<std::string>& lines, std::string_view name, const Date_TimeCollection& c);
QUILLET_EXPORT void WriteRules(std::vector<std::string>& lines, std::string_view name, const RecurCollection& c);
QUILLET_EXPORT void WriteXProps(std::vector<std::string>& lines, const XPropList& list);

QUILLET_EXPORT std::string JoinLines(const std::vector<std::string>& lines);

// Reports the parts of a rule read from `e` that the rule does not model (kept, not expanded).
QUILLET_EXPORT void WarnUnknownRuleParts(const Recur& rule, const PropertyEntry& e);

// Keeps an entry whose value could not be read as it was written, in `keep`, and reports it.
QUILLET_EXPORT void KeepUnread(PropertyEntry& e, XPropList& keep, const LibraryError& err);

// Runs the reading of one entry; a reading error keeps the entry as read (KeepUnread). False
// when the reading failed.
template <typename Read>
bool ReadOrKeep(PropertyEntry& e, XPropList& keep, Read&& read) {
    try {
        read();
        return true;
    } catch (const LibraryError& err) {
        KeepUnread(e, keep, err);
        return false;
    }
}

}  // namespace quillet
