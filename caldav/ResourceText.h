#pragma once
// The text of one server resource: a VCALENDAR with the items of one UID and the time zones
// they name, folded as iCalendar wants it.
#include <string>
#include <string_view>
#include <vector>

namespace caldav {

struct ItemText {
    std::string Kind;  // VEVENT or VTODO
    std::string Own;   // the item's own lines as Quillet writes them (without BEGIN and END)
};

// `zones`: VTIMEZONE own lines (without BEGIN and END) of every zone the items may name; only
// those an item names go in. The modified mark is the file's own and stays out.
std::string ResourceText(const std::vector<ItemText>& items, const std::vector<std::string>& zones);

// The TZID values an item's lines name.
std::vector<std::string> ZonesNamed(std::string_view itemText);

// Lines longer than 75 octets folded, never inside a UTF-8 character.
std::string Folded(std::string_view unfolded);

}  // namespace caldav
