/*
 * Converts between stored text forms and bool, int and unsigned 32-bit values, and gives
 * element-bound classes typed access to the child elements and attributes of a pugixml node. Typed
 * readers go through ChildText and the Text-to converters. Each converter throws EConvertError,
 * which the Child readers rethrow with the element path from PathOf. Saving turns the node's whole
 * document into one CR LF text for the platform's atomic write. Loading parses into a scratch
 * document and copies it over the target only after every check has passed.
 */
#include "orvelle/core/XmlNode.h"

#include "platform/AtomicFile.h"
#include "util/Text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace orvelle {

std::string TrimText(const std::string& s) { return std::string(util::Trim(s)); }

namespace {

// Accepts an optional sign and at most 18 digits after trimming, so strtoll can never overflow; "
// -42 " gives -42, while "+", "1.0" and a 19-digit number are refused.
bool ParseWhole(const std::string& text, long long& out) {
    std::string t = TrimText(text);
    if (t.empty()) return false;
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i >= t.size() || t.size() - i > 18) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    out = std::strtoll(t.c_str(), nullptr, 10);
    return true;
}

bool ParseFloat(const std::string& text, double& out) {
    std::string t = TrimText(text);
    if (t.empty()) return false;
    // Only plain decimal notation: no hexadecimal, infinity or not-a-number spellings.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    // strtod must consume the whole text and leave errno unset, so "1e999" (out of range) and
    // "1-2" (stray sign) are refused even though their characters pass the filter.
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && errno == 0;
}

}  // namespace

// Examples: "TRUE" gives true, " 0.0 " false and "2" true; "yes" and an empty text throw. The
// message quotes the text as given, untrimmed.
bool TextToBoolean(const std::string& text) {
    std::string t = TrimText(text);
    if (util::EqualsIgnoreCase(t, "true")) return true;
    if (util::EqualsIgnoreCase(t, "false")) return false;
    double number;
    if (ParseFloat(t, number)) return number != 0.0;
    throw EConvertError("'" + text + "' is not a valid Boolean value");
}

int TextToInteger(const std::string& text) {
    long long v;
    if (!ParseWhole(text, v) || v < -2147483648LL || v > 2147483647LL)
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int>(v);
}

// Follows the same whole-number rules as TextToInteger, limited to 0 .. 4294967295; its message
// names a colour value whatever the caller reads.
std::uint32_t TextToCardinal(const std::string& text) {
    long long v;
    if (!ParseWhole(text, v) || v < 0 || v > 4294967295LL)
        throw EConvertError("'" + text + "' is not a valid colour value");
    return static_cast<std::uint32_t>(v);
}

const char* BooleanToText(bool value) { return value ? "True" : "False"; }

pugi::xml_node TXMLNode::ChildElement(const char* name) {
    pugi::xml_node child = FNode.child(name);
    if (!child) child = FNode.append_child(name);
    return child;
}

// Reading a missing child therefore also creates it, so every typed getter below may change the
// document.
std::string TXMLNode::ChildText(const char* name) { return ChildElement(name).text().get(); }

void TXMLNode::SetChildText(const char* name, const std::string& value) {
    pugi::xml_node child = ChildElement(name);
    // Replace the whole content, so no stray text or element is left beside the new value.
    while (child.first_child()) child.remove_child(child.first_child());
    // An empty value leaves the element present but empty, which ChildText reads back as "" and
    // the ...Or readers as their default.
    if (!value.empty()) child.text().set(value.c_str());
}

// Prefixes the names of FNode and its element ancestors but leaves out the document element, whose
// parent is the document node: for FNode <GeneralSetting> directly under the document element,
// "DisplayTask" gives "GeneralSetting/DisplayTask".
std::string TXMLNode::PathOf(const char* name) const {
    std::string path = name;
    for (pugi::xml_node n = FNode; n && n.type() == pugi::node_element; n = n.parent())
        if (n.parent() && n.parent().type() == pugi::node_element) path = std::string(n.name()) + "/" + path;
    return path;
}

bool TXMLNode::ChildBoolean(const char* name) {
    try {
        return TextToBoolean(ChildText(name));
    } catch (const EConvertError& e) {
        throw EConvertError(PathOf(name) + ": " + e.what());
    }
}

bool TXMLNode::ChildBooleanOr(const char* name, bool whenEmpty) {
    // Only a truly empty text selects the default; a text of blanks goes on to ChildBoolean and
    // throws.
    if (ChildText(name).empty()) return whenEmpty;
    return ChildBoolean(name);
}

int TXMLNode::ChildInteger(const char* name) {
    try {
        return TextToInteger(ChildText(name));
    } catch (const EConvertError& e) {
        throw EConvertError(PathOf(name) + ": " + e.what());
    }
}

int TXMLNode::ChildIntegerOr(const char* name, int whenEmpty) {
    if (ChildText(name).empty()) return whenEmpty;
    return ChildInteger(name);
}

void TXMLNode::SetChildBoolean(const char* name, bool value) { SetChildText(name, BooleanToText(value)); }

void TXMLNode::SetChildInteger(const char* name, int value) { SetChildText(name, std::to_string(value)); }

std::string TXMLNode::AttributeText(const char* name) const { return FNode.attribute(name).value(); }

void TXMLNode::SetAttributeText(const char* name, const std::string& value) {
    pugi::xml_attribute a = FNode.attribute(name);
    if (!a) a = FNode.append_attribute(name);
    a.set_value(value.c_str());
}

std::string XmlFileText(const pugi::xml_node& node) {
    std::ostringstream body;
    // Prints from the root, so the whole document is written whatever node is passed; pugixml's
    // own declaration is left out in favour of the fixed one below.
    node.root().print(body, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    // Every LF becomes CR LF and every CR already present is dropped, so no line ends in CR CR LF.
    for (char c : body.str()) {
        if (c == '\n') text += "\r\n";
        else if (c != '\r') text += c;
    }
    return text;
}

void SaveXmlFile(const pugi::xml_node& node, const std::string& path) {
    platform::WriteFileAtomic(path, XmlFileText(node));
}

void SavePrivateXmlFile(const pugi::xml_node& node, const std::string& path) {
    platform::AtomicWriteOptions options;
    options.Mode = 0600;
    options.ForceMode = true;
    platform::WriteFileAtomic(path, XmlFileText(node), options);
}

void LoadXmlFile(pugi::xml_document& document, const std::string& path, const char* documentElement) {
    std::string bytes;
    if (!platform::TryReadWholeFile(path, bytes))
        throw EXmlFileError("Cannot open \"" + path + "\": " + std::strerror(errno));
    // Parsing into a separate document keeps the target untouched until the element-name check has
    // passed; comments are parsed as nodes so a later save keeps them.
    pugi::xml_document loaded;
    pugi::xml_parse_result r =
        loaded.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_comments);
    if (!r)
        throw EXmlFileError("\"" + path + "\" is not a well-formed XML file: " + r.description() +
                            " at byte " + std::to_string(r.offset));
    if (std::strcmp(loaded.document_element().name(), documentElement) != 0)
        throw EXmlFileError("\"" + path + "\" has no <" + documentElement + "> document element");
    // Copies the loaded tree into the caller's document; handles into its former content are no
    // longer valid.
    document.reset(loaded);
}

}  // namespace orvelle
