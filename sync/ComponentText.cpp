/*
 * Takes iCalendar component text apart at the text level. Unfold joins continuation lines, and
 * SplitComponent tracks BEGIN/END depth to separate the first component's own lines from its
 * nested blocks. JoinComponent writes the parts back without folding. The Property* functions
 * split one content line, and quoted parameter values are skipped when looking for the value
 * colon.
 */
#include "sync/ComponentText.h"

#include <cctype>

namespace synccore {

namespace {

// Splits on LF and drops a trailing CR. A line starting with a blank or tab loses that character
// and is appended to the previous line, so "SUMMARY:ab" then " c" gives "SUMMARY:abc". Empty lines
// are dropped.
std::vector<std::string> Unfold(std::string_view text) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(i, end - i);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) lines.back() += line.substr(1);
        else if (!line.empty()) lines.emplace_back(line);
        i = end + 1;
    }
    return lines;
}

// A case-insensitive prefix test; `word` must already be upper case to match.
bool Is(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
    return true;
}

}  // namespace

std::string PropertyName(std::string_view line) {
    std::string name;
    // Stops at the first ';' or ':', which always comes before any quoted parameter value.
    for (char c : line) {
        if (c == ';' || c == ':') break;
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// Parameter values may be quoted and hold ':' or ';'.
static size_t ValueColon(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // A ':' inside double quotes belongs to a parameter value, so only an unquoted one ends
        // the parameters.
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

std::string_view PropertyValue(std::string_view line) {
    const size_t colon = ValueColon(line);
    return colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
}

std::string_view PropertyParams(std::string_view line) {
    const size_t colon = ValueColon(line);
    const size_t semi = line.find(';');
    // A ';' after the value colon is part of the value, so there are no parameters. The result
    // keeps its leading ';', as in ";TZID=x".
    if (semi == std::string_view::npos || semi > colon) return {};
    return line.substr(semi, colon - semi);
}

ComponentLines SplitComponent(std::string_view text) {
    ComponentLines out;
    std::vector<std::string> lines = Unfold(text);
    // Quillet writes an item's own lines without its BEGIN and END: then the kind stays empty.
    int depth = !lines.empty() && !Is(lines.front(), "BEGIN:") ? 1 : 0;
    std::string block;
    for (std::string& line : lines) {
        if (Is(line, "BEGIN:")) {
            ++depth;
            if (depth == 1) {
                // The text after "BEGIN:" is the kind, upper-cased by PropertyName.
                out.Kind = PropertyName(line.substr(6));
                continue;
            }
        }
        if (depth == 0) continue;
        const bool ends = Is(line, "END:");
        // The END at depth 1 closes the first component, and anything after it is ignored.
        if (depth == 1 && ends) break;
        if (depth == 1) out.Props.push_back(std::move(line));
        else {
            block += line;
            block += "\r\n";
            // A block is complete when the END of a depth-2 component is reached, and deeper
            // nested components stay inside that one block.
            if (ends && depth == 2) out.Blocks.push_back(std::move(block)), block.clear();
        }
        // Depth drops only after the END line has been stored, so it still counts as part of its
        // block.
        if (ends) --depth;
    }
    return out;
}

std::string JoinComponent(const ComponentLines& c) {
    // Blocks already end in CR LF, so only Props get line ends added here.
    std::string out = c.Kind.empty() ? std::string() : "BEGIN:" + c.Kind + "\r\n";
    for (const auto& p : c.Props) out += p + "\r\n";
    for (const auto& b : c.Blocks) out += b;
    if (!c.Kind.empty()) out += "END:" + c.Kind + "\r\n";
    return out;
}

}  // namespace synccore
