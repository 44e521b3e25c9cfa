#pragma once
// What the calendar wizard and the calendar list dialog write into the calendar list: the file a new
// calendar gets, its colour, and one entry per route. No widgets here, so it is tested plainly.
#include "orvelle/core/callist.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvelle {

// The text with every colon, question mark, asterisk, slash, backslash, pipe sign, "<" and ">"
// replaced by "-".
std::string SafeFileName(const std::string& text);

// The name with ".ics" appended unless it ends in ".ics" already (in any letter case).
std::string WithCalendarExtension(std::string name);
// Both name the same file, once made absolute.
bool SamePath(const std::string& a, const std::string& b);

// The entry whose LocalPath names the same file (compared after making both absolute), -1 for none.
int FindCalendarByPath(TXMLCalListType list, const std::string& path);
// True when some entry's GoogleName is exactly `id`.
bool ExistsInCalendarList(TXMLCalListType list, const std::string& id);

// folder + SafeFileName(title) + ".ics"; when that file exists, is listed or is in `taken`,
// " (2)", " (3)" ... before the extension, so two calendars never share a file.
std::string UniqueCalendarPath(TXMLCalListType list, const std::string& folder, const std::string& title,
                               const std::vector<std::string>& taken = {});

// "$RRGGBB" (color.ini) or "#RRGGBB" (the service) as the list's 0x00BBGGRR value; raises
// EConvertError on anything else.
std::uint32_t RgbTextToCalendarColor(const std::string& text);
// The list's 0x00BBGGRR value as the service writes a colour: "#RRGGBB".
std::string CalendarColorToRgbText(std::uint32_t value);

// One of the first 20 lines of color.ini (fewer when the file holds fewer); a fixed colour when the
// file is missing or empty, so a new calendar always gets one.
std::string RandomCalendarColor(const std::string& dataFolder, std::mt19937& random);
inline constexpr const char* kFallbackCalendarColor = "$3A8CE8";

// The entries of the routes, their values set in the order the list has always had them.
TXMLCalType AddLocalEntry(TXMLCalListType list, const std::string& path, std::uint32_t color);
TXMLCalType AddPersonalEntry(TXMLCalListType list, const std::string& account, const std::string& id,
                             const std::string& title, std::uint32_t color, const std::string& path, bool readOnly);
TXMLCalType AddPublicEntry(TXMLCalListType list, const std::string& name, const std::string& id,
                           const std::string& path, std::uint32_t color);
// An exported file that is already listed has its entry turned into the Google one (its name and
// colour stay); otherwise a new entry is appended.
TXMLCalType AddExportEntry(TXMLCalListType list, const std::string& path, const std::string& name,
                           const std::string& id, std::uint32_t color, const std::string& account);

// The wizard's message for an Internet calendar's address: empty when it can be added; why not
// otherwise (empty, a scheme or form that cannot be read, or listed already).
std::string ValidateInternetAddress(TXMLCalListType list, const std::string& address);
// A name for a calendar at `address` when the user gave none: the last part of its path without
// ".ics", else its server.
std::string InternetCalendarName(const std::string& address);
TXMLCalType AddInternetEntry(TXMLCalListType list, const std::string& name, const std::string& address,
                             const std::string& path, std::uint32_t color);

// What the list dialog shows of an entry.
std::string SourceText(const TXMLCalType& cal);
std::string LinkText(const TXMLCalType& cal);

// Copies the whole list into `target`, keeping target's <CalList> element itself, so that list
// handles held elsewhere stay valid.
void ReplaceCalendarList(TXMLCalListType target, TXMLCalListType source);

}  // namespace orvelle
