/*
 * Gives a name its kPropertyTable spelling, matched ignoring case; properties are searched before
 * kFirstComponent, components from there to the end.
 */
#include "quillet/internal/PropertyTable.h"

#include "util/Text.h"

namespace quillet {

namespace {
std::string_view Known(std::string_view name, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (util::EqualsIgnoreCase(kPropertyTable[i].Name, name)) return kPropertyTable[i].Name;
    // An unmatched name is returned as given.
    return name;
}
}  // namespace

std::string_view KnownPropertyName(std::string_view name) { return Known(name, 0, kFirstComponent); }

std::string_view KnownComponentName(std::string_view name) {
    return Known(name, kFirstComponent, std::size(kPropertyTable));
}

}  // namespace quillet
