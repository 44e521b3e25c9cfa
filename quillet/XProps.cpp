/*
 * Reads and writes extension properties in a property list, matching names exactly and skipping
 * null slots and component entries. Setting a value changes the first match or appends a new
 * entry; a value with a line break is refused, logged with its owner's name and rethrown.
 */
#include "quillet/internal/XProps.h"

#include "quillet/LibraryError.h"
#include "quillet/Log.h"

namespace quillet {

std::shared_ptr<PropertyEntry> FindXProp(const XPropList& list, std::string_view name) {
    for (const auto& e : list)
        if (e && !e->IsComponent && e->Name == name) return e;
    return nullptr;
}

std::string GetXPropValue(const XPropList& list, std::string_view name) {
    auto e = FindXProp(list, name);
    // An absent property and one with an empty value both read as "".
    return e ? e->Value : std::string();
}

void SetXPropValue(XPropList& list, const std::string& name, const std::string& value,
                   const char* owner) {
    try {
        // A value is one content line: a line break in it would split the property in the file.
        if (value.find_first_of("\r\n") != std::string::npos)
            throw LibraryError(kErrFormat, owner, "Invalid X-property value");
        // Only the first match changes; later duplicates keep their values.
        if (auto e = FindXProp(list, name)) {
            e->SetValue(value);
        } else {
            list.Add(std::make_shared<PropertyEntry>(name, value));
        }
    } catch (const LibraryError& err) {
        WriteLog(std::string(owner) + ".SetXPropValue error:" + err.Description());
        throw;
    }
}

}  // namespace quillet
