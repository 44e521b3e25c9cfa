/*
 * Reads element and attribute names by namespace URI rather than by prefix, on top of pugixml's
 * plain names. Resolve walks from a node up through its element ancestors to the nearest xmlns
 * declaration; CheckNamespaces applies it once over a whole tree, and NamespaceOf, Is, Child and
 * Children apply it per element afterwards. The two serialisers write two-space indented UTF-8.
 */
#include "tools/gservice/NamespacedXml.h"

#include <sstream>

namespace gservice {

namespace {

std::string PrefixOf(const char* qualified) {
    const std::string name = qualified;
    const auto colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// The URI bound to a prefix ("" for the default namespace) in scope at `node`; `found` false
// when nothing binds it.
std::string Resolve(pugi::xml_node node, const std::string& prefix, bool& found) {
    // The xml prefix is bound by XML itself and needs no declaration.
    if (prefix == "xml") {
        found = true;
        return "http://www.w3.org/XML/1998/namespace";
    }
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // The nearest declaration wins, so a child's own xmlns:gd overrides one on the feed; the walk
    // stops at the document node.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(attr.c_str())) {
            found = true;
            return a.value();
        }
    }
    found = prefix.empty();  // no default namespace declared: the empty one
    return {};
}

// Checks the element, then its prefixed attributes, then its element children depth first,
// stopping at the first undeclared prefix.
bool CheckElement(pugi::xml_node element, std::string& error) {
    bool found = false;
    Resolve(element, PrefixOf(element.name()), found);
    if (!found) {
        error = "Undeclared namespace prefix on element " + std::string(element.name());
        return false;
    }
    for (pugi::xml_attribute a : element.attributes()) {
        const std::string prefix = PrefixOf(a.name());
        // Unprefixed attributes are in no namespace, and xmlns: declarations are themselves the
        // bindings, so neither is resolved.
        if (prefix.empty() || prefix == "xmlns") continue;
        Resolve(element, prefix, found);
        if (!found) {
            error = "Undeclared namespace prefix on attribute " + std::string(a.name()) + " of " + element.name();
            return false;
        }
    }
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element && !CheckElement(child, error)) return false;
    return true;
}

}  // namespace

void DeclareNamespaces(pugi::xml_node element) {
    // Adds the four attributes unconditionally, without looking for declarations already on the
    // element.
    element.append_attribute("xmlns") = kAtomNs.c_str();
    element.append_attribute("xmlns:gd") = kGdNs.c_str();
    element.append_attribute("xmlns:Vantrel") = kCalNs.c_str();
    element.append_attribute("xmlns:batch") = kBatchNs.c_str();
}

bool CheckNamespaces(pugi::xml_node root, std::string& error) { return CheckElement(root, error); }

std::string NamespaceOf(pugi::xml_node element) {
    bool found = false;
    // An unbound prefix yields the empty string, the same as an element in no namespace.
    return Resolve(element, PrefixOf(element.name()), found);
}

std::string LocalName(pugi::xml_node element) {
    const std::string name = element.name();
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool Is(pugi::xml_node element, const std::string& ns, const char* local) {
    // The type test comes first so text and comment nodes never match.
    return element.type() == pugi::node_element && LocalName(element) == local && NamespaceOf(element) == ns;
}

pugi::xml_node Child(pugi::xml_node parent, const std::string& ns, const char* local) {
    for (pugi::xml_node c : parent.children())
        if (Is(c, ns, local)) return c;
    // No match gives a null node, which converts to false.
    return {};
}

std::vector<pugi::xml_node> Children(pugi::xml_node parent, const std::string& ns, const char* local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : parent.children())
        if (Is(c, ns, local)) out.push_back(c);
    return out;
}

// save writes the XML declaration; ElementXml's print does not.
std::string ToXml(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::string ElementXml(pugi::xml_node element) {
    std::ostringstream out;
    element.print(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace gservice
