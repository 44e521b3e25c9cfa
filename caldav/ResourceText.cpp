#include "caldav/ResourceText.h"

#include "sync/ComponentText.h"
#include "sync/ItemHash.h"

#include <algorithm>

namespace caldav {

namespace {

std::string Block(const std::string& kind, const std::string& own) {
    synccore::ComponentLines c = synccore::SplitComponent(own);
    c.Kind = kind;
    std::erase_if(c.Props, [](const std::string& l) { return synccore::PropertyName(l) == synccore::kModifiedMark; });
    return synccore::JoinComponent(c);
}

std::string ZoneId(std::string_view zoneOwn) {
    for (const std::string& line : synccore::SplitComponent(zoneOwn).Props)
        if (synccore::PropertyName(line) == "TZID") return std::string(synccore::PropertyValue(line));
    return {};
}

}  // namespace

std::vector<std::string> ZonesNamed(std::string_view itemText) {
    std::vector<std::string> out;
    for (size_t at = itemText.find("TZID="); at != std::string_view::npos; at = itemText.find("TZID=", at + 5)) {
        size_t from = at + 5, to;
        if (from < itemText.size() && itemText[from] == '"') {
            to = itemText.find('"', ++from);
        } else {
            to = itemText.find_first_of(";:\r\n", from);
        }
        if (to == std::string_view::npos) break;
        std::string id(itemText.substr(from, to - from));
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(std::move(id));
    }
    return out;
}

std::string ResourceText(const std::vector<ItemText>& items, const std::vector<std::string>& zones) {
    std::string body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvelle//Orvelle//EN\r\n";
    std::vector<std::string> named;
    for (const ItemText& i : items)
        for (std::string& z : ZonesNamed(i.Own))
            if (std::find(named.begin(), named.end(), z) == named.end()) named.push_back(std::move(z));
    for (const std::string& z : zones)
        if (std::find(named.begin(), named.end(), ZoneId(z)) != named.end()) body += Block("VTIMEZONE", z);
    for (const ItemText& i : items) body += Block(i.Kind, i.Own);
    body += "END:VCALENDAR\r\n";
    return Folded(body);
}

std::string Folded(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 64);
    while (!text.empty()) {
        size_t end = text.find("\r\n");
        std::string_view line = text.substr(0, end);
        size_t width = 75;
        while (line.size() > width) {
            size_t cut = width;
            while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            out.append(line.substr(0, cut));
            out += "\r\n ";
            line.remove_prefix(cut);
            width = 74;  // the space that starts a continuation counts
        }
        out.append(line);
        out += "\r\n";
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return out;
}

}  // namespace caldav
