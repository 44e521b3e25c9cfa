#pragma once
// What both calendar generators write the same way: escaped TEXT values and folded lines.
#include <string>
#include <string_view>

namespace orvelle::bench {

// TEXT values escape backslash, semicolon, comma and line breaks.
inline std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        if (c == '\\' || c == ';' || c == ',') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// One content line, folded after at most 75 octets without cutting a UTF-8 sequence.
inline void AppendLine(std::string& out, std::string_view line) {
    size_t limit = 75;
    while (line.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = 74;  // the leading blank counts
    }
    out.append(line);
    out += "\r\n";
}

// The start of a generated calendar: its header lines (after BEGIN:VCALENDAR and VERSION) and its
// zones, in a text with room for what follows.
inline std::string CalendarHead(std::string_view header, std::string_view zones, size_t room) {
    std::string out;
    out.reserve(room);
    out += "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    out += header;
    out += zones;
    return out;
}

}  // namespace orvelle::bench
