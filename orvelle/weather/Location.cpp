/*
 * Reads the location files of a data folder into TLocationRecord values and ranks them for the
 * location dialog; it also scans one file for a single place. LoadLocations feeds each line to
 * ParseZipLine or ParseWmoLine, which split it at commas with SplitCommas. FilterLocations returns
 * pointers into the vector that LoadLocations built, so that vector must outlive the result and
 * stay unchanged under it. FindCity works on raw lines instead: it keeps every matching line in
 * Matches and fills the TLocation fields only when exactly one line matches.
 */
#include "orvelle/weather/Location.h"

#include "util/Text.h"

#include "orvelle/core/XmlNode.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace orvelle {

namespace {

// Every comma starts a new field, so "a,,b" gives three fields with an empty middle one, and an
// empty line gives one empty field; each field goes through TrimText.
std::vector<std::string> SplitCommas(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(TrimText(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// True only when strtod consumes the whole string: "40.75" passes, while "40.75N" and "" do not.
bool IsDecimal(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Cut, not rounded, to two decimals: 40.7589 -> 40.75.
std::string TwoDecimals(const std::string& text) {
    // Text with no dot, or with fewer than two decimals, is returned whole: "-73.9" stays "-73.9".
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? text : text.substr(0, std::min(text.size(), dot + 3));
}

}  // namespace

// With an empty country code only the name is returned; a US place without a region falls through
// to "Name, US".
std::string TLocationRecord::DisplayName() const {
    if (CountryCode == "US" && !Region.empty()) return Name + ", " + Region;
    return CountryCode.empty() ? Name : Name + ", " + CountryCode;
}

// Example: Name "Springfield", Region "IL", Code "62701" and country "US" give "Springfield, IL,
// US, Postal code 62701"; a non-US record gives "Name, CC".
std::string TLocationRecord::ListText() const {
    std::string text = Name + ", ";
    if (!Region.empty() && CountryCode == "US") text += Region + ", ";
    text += CountryCode;
    if (CountryCode == "US") text += ", Postal code " + Code;
    return text;
}

bool ParseZipLine(const std::string& raw, TLocationRecord& r) {
    const std::string line = WithoutLineEnd(raw);
    if (line.empty() || line[0] == '#') return false;
    const auto f = SplitCommas(line);
    // Fewer than five fields, or an empty postal code or name, rejects the line and leaves the
    // record untouched; fields past the fifth are ignored.
    if (f.size() < 5 || f[0].empty() || f[2].empty()) return false;
    // The record is reset before it is filled, so a reused record keeps nothing, such as PageName,
    // from an earlier line.
    r = TLocationRecord{};
    r.Code = f[0];
    r.Region = f[1];
    r.Name = f[2];
    r.Latitude = f[3];
    r.Longitude = f[4];
    r.CountryCode = "US";
    r.PostalCode = true;
    return true;
}

bool ParseWmoLine(const std::string& raw, TLocationRecord& r) {
    const std::string line = WithoutLineEnd(raw);
    if (line.empty() || line[0] == '#') return false;
    // Unlike ParseZipLine, this clears the record before any check, so a rejected line leaves it
    // blank.
    r = TLocationRecord{};
    const auto f = SplitCommas(line);
    // The comma form is used only with five fields and two numeric coordinates; any other line is
    // read by fixed columns.
    if (f.size() >= 5 && IsDecimal(f[3]) && IsDecimal(f[4])) {
        r.Code = f[0];
        r.CountryCode = f[1];
        r.Name = f[2];
        r.Latitude = f[3];
        r.Longitude = f[4];
        if (f.size() >= 6) r.Region = f[5];
        return !r.Name.empty();
    }
    // Fixed columns: "01234 DE Berlin" gives code "01234", country "DE" and name "Berlin".
    if (line.size() < 10) return false;
    r.Code = TrimText(line.substr(0, 5));
    r.CountryCode = TrimText(line.substr(6, 2));
    r.Name = TrimText(line.substr(9));
    return !r.Name.empty();
}

std::vector<TLocationRecord> LoadLocations(const std::string& folder) {
    std::vector<TLocationRecord> all;
    TLocationRecord r;
    std::string line;
    {
        // A missing file opens in a failed state and adds nothing; the folder must end with a
        // separator, since the file name is appended directly.
        std::ifstream zip(folder + "zipcode.txt");
        while (std::getline(zip, line))
            if (ParseZipLine(line, r)) all.push_back(r);
    }
    std::ifstream wmo(folder + "wmocode.txt");
    while (std::getline(wmo, line))
        if (ParseWmoLine(line, r)) all.push_back(r);
    return all;
}

std::vector<const TLocationRecord*> FilterLocations(const std::vector<TLocationRecord>& all, const std::string& typed,
                                                    int limit) {
    // Places of exactly that name before those whose names only begin with it; within each, the
    // cities (largest first, as the file lists them) before the postal code areas.
    std::vector<const TLocationRecord*> groups[4];
    const std::string query = util::ToUpper(TrimText(typed));
    if (query.empty()) return {};
    // A query that begins with a digit compares US records by their code; all other records are
    // still compared by name.
    const bool digits = std::isdigit(static_cast<unsigned char>(query[0]));
    for (const TLocationRecord& r : all) {
        const std::string key = digits && r.CountryCode == "US" ? r.Code : util::ToUpper(r.Name);
        if (!StartsWith(key, query)) continue;
        // Example: "spring" becomes "SPRING"; a record named "Spring" is an exact match (group 0,
        // or 1 for a postal line), and "Springfield" is a prefix match (group 2 or 3).
        auto& group = groups[(key.size() == query.size() ? 0 : 2) + (r.PostalCode ? 1 : 0)];
        // Each group is capped at limit, so at most four times limit pointers are gathered before
        // the final cut; a limit of 0 gives an empty result.
        if (static_cast<int>(group.size()) < limit) group.push_back(&r);
    }
    std::vector<const TLocationRecord*> found;
    for (const auto& group : groups) found.insert(found.end(), group.begin(), group.end());
    if (static_cast<int>(found.size()) > limit) found.resize(limit);
    return found;
}

bool TLocation::FindCity(const std::string& folder, const std::string& text, int mode) {
    // The single-match fields below are not cleared here, and they keep their old values unless
    // exactly one line matches.
    MatchCount = 0;
    Matches.clear();
    static const char* const files[] = {"zipcode.txt", "wmocode.txt", "canada.txt"};
    if (mode < 1 || mode > 3) return false;
    // "12345, "Place"" searches for the number before the comma.
    std::string query = text;
    const std::size_t quote = text.find('"');
    const std::size_t comma = text.find(',');
    // Example: `12345, "Springfield"` searches for "12345". The quote must not be the first
    // character, and the part before the first comma must be all digits; otherwise the whole text
    // is searched.
    if (quote != std::string::npos && quote >= 1 && comma != std::string::npos) {
        const std::string head = TrimText(text.substr(0, comma));
        if (!head.empty() && head.find_first_not_of("0123456789") == std::string::npos) query = head;
    }
    query = util::ToUpper(query);
    if (query.empty()) return false;
    std::ifstream in(folder + files[mode - 1]);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = WithoutLineEnd(line);
        // This is a case-insensitive substring test anywhere in the line, so "ROME" also matches a
        // line naming "Romeo".
        if (!line.empty() && line[0] != '#' && util::ToUpper(line).find(query) != std::string::npos) Matches.push_back(line);
    }
    MatchCount = static_cast<int>(Matches.size());
    // No match gives false; several matches give true, with only Matches and MatchCount set.
    if (MatchCount != 1) return MatchCount > 0;
    const auto f = SplitCommas(Matches[0]);
    // Fields are numbered from 1, and a missing field reads as empty.
    auto field = [&](std::size_t n) { return n <= f.size() ? f[n - 1] : std::string(); };
    CityName = field(3);
    // These are the values for every single match before the mode applies: modes 1 and 2 replace
    // Code, and mode 3 keeps this Code and takes PageName from field 1.
    PageName = "ON_143";
    Code = "56294";
    Latitude = Longitude = "0";
    if (mode == 1) {
        Code = field(1);
        Latitude = TwoDecimals(field(4));
        Longitude = TwoDecimals(field(5));
    } else if (mode == 2) {
        Code = field(1);
        // Fixed-column lines have no coordinates, so these stay "0" unless fields 4 and 5 are
        // numbers.
        if (IsDecimal(field(4)) && IsDecimal(field(5))) {
            Latitude = TwoDecimals(field(4));
            Longitude = TwoDecimals(field(5));
        }
    } else {
        PageName = field(1);
    }
    return true;
}

}  // namespace orvelle
