#pragma once
// A component's text taken apart into its own property lines (unfolded) and its sub-components,
// so that the sync can compare and merge items line by line without knowing every property.
#include <string>
#include <string_view>
#include <vector>

namespace synccore {

struct ComponentLines {
    std::string Kind;                 // VEVENT, VTODO …; empty for an item's lines without BEGIN and END
    std::vector<std::string> Props;   // the component's own lines, unfolded, in file order
    std::vector<std::string> Blocks;  // each sub-component (VALARM …) as unfolded lines joined by CR LF
};

// Reads the first component of `text` (a BEGIN … END block, or an item's own lines as Quillet's
// ToString gives them), folded or not.
ComponentLines SplitComponent(std::string_view text);
// The component again, unfolded, CR LF after every line.
std::string JoinComponent(const ComponentLines& c);
// The property name of a content line, upper-cased ("DTSTART" of "dtstart;TZID=…:…").
std::string PropertyName(std::string_view line);
// The text after the name's parameters: the value of the content line.
std::string_view PropertyValue(std::string_view line);
// The parameters of a line (";TZID=x;VALUE=DATE"), empty when there are none.
std::string_view PropertyParams(std::string_view line);

}  // namespace synccore
