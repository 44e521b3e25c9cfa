/*
 * Reads and writes text values and attributes of a loaded XML document and saves it back to the
 * path it was opened from. OpenDocument must come first: it fills the document that the getters,
 * setters and SaveDocument share. Lookups walk child names from the document element through Find.
 * SetValue creates the section and key elements it needs, while WriteAt only edits elements that
 * already exist.
 */
#include "orvelle/core/GetSetting.h"

#include "orvelle/core/XmlNode.h"

namespace orvelle {

namespace {

// An unchanged value is left as it is written; an empty one leaves the element empty ("<x />").
bool SetText(pugi::xml_node node, const std::string& value) {
    if (node.text().get() == value) return true;
    if (value.empty()) {
        for (pugi::xml_node c = node.first_child(); c;) {
            // The next sibling is taken before removal, so the walk can go on after the current
            // child is detached.
            pugi::xml_node next = c.next_sibling();
            // Only text and CDATA children are removed; child elements and comments stay in place.
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) node.remove_child(c);
            c = next;
        }
        return true;
    }
    // For a non-empty value, the result reports whether pugixml could set the text.
    return node.text().set(value.c_str());
}

}  // namespace

void TGetSetting::OpenDocument(const std::string& path, bool skin) {
    LoadXmlFile(FDocument, path, skin ? "Skin" : "setting");
    // These are assigned only after the load returns, so a load that throws leaves the previous
    // path and kind in place.
    FPath = path;
    FSkin = skin;
}

std::optional<std::string> TGetSetting::FindValue(const std::string& section, const std::string& key) const {
    // An empty section gives nothing, so GetValue falls back to whenMissing.
    if (section.empty()) return std::nullopt;
    return ReadAt({section, key}, {});
}

std::string TGetSetting::GetValue(const std::string& section, const std::string& key, const std::string& whenMissing) const {
    return FindValue(section, key).value_or(whenMissing);
}

void TGetSetting::SetValue(const std::string& section, const std::string& key, const std::string& value) {
    pugi::xml_node root = FDocument.document_element();
    if (!root) throw EXmlFileError("No document is open");
    // With duplicate section or key elements, the first is used, and a new one is appended only
    // when none exists.
    pugi::xml_node group = root.child(section.c_str());
    if (!group) group = root.append_child(section.c_str());
    pugi::xml_node element = group.child(key.c_str());
    if (!element) element = group.append_child(key.c_str());
    SetText(element, value);
}

pugi::xml_node TGetSetting::Find(const std::vector<std::string>& path) const {
    pugi::xml_node node = FDocument.document_element();
    for (const std::string& step : path) {
        // Once a step misses, the node stays null and the empty node is returned.
        if (!node) break;
        const std::size_t open = step.find('[');
        const std::size_t equals = step.find('=', open);
        // A step without a complete "[...=...]" is taken as a plain child name.
        if (open == std::string::npos || equals == std::string::npos || step.back() != ']') {
            node = node.child(step.c_str());
            continue;
        }
        // "name[attribute=value]": the first child of that name whose attribute has that value.
        const std::string name = step.substr(0, open);
        // For "WindowSetting[windowName=Main]" (size 30), open is 13 and equals 24, so the
        // attribute is substr(14, 10) = "windowName" and the value is substr(25, 4) = "Main".
        const std::string attribute = step.substr(open + 1, equals - open - 1);
        const std::string value = step.substr(equals + 1, step.size() - equals - 2);
        pugi::xml_node match;
        for (pugi::xml_node c = node.child(name.c_str()); c && !match; c = c.next_sibling(name.c_str()))
            if (value == c.attribute(attribute.c_str()).value()) match = c;
        // When no child matches, match is still empty, which ends the walk.
        node = match;
    }
    return node;
}

std::optional<std::string> TGetSetting::ReadAt(const std::vector<std::string>& path, const std::string& attribute) const {
    pugi::xml_node node = Find(path);
    if (!node) return std::nullopt;
    if (attribute.empty()) return std::string(node.text().get());
    pugi::xml_attribute a = node.attribute(attribute.c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

bool TGetSetting::WriteAt(const std::vector<std::string>& path, const std::string& attribute, const std::string& value) {
    pugi::xml_node node = Find(path);
    if (!node) return false;
    // Elements are never created here, but a missing attribute on an existing element is appended.
    if (attribute.empty()) return SetText(node, value);
    pugi::xml_attribute a = node.attribute(attribute.c_str());
    if (!a) a = node.append_attribute(attribute.c_str());
    return a.set_value(value.c_str());
}

void TGetSetting::SaveDocument() const {
    if (!Active()) throw EXmlFileError("No document is open");
    // Skin documents and settings documents go through different save helpers.
    if (FSkin) SaveXmlFile(FDocument, FPath);
    else SavePrivateXmlFile(FDocument, FPath);
}

}  // namespace orvelle
