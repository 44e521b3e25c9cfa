#include "caldav/DavXml.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace caldav {

namespace {

std::string_view LocalOf(pugi::xml_node n) {
    std::string_view name = n.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The namespace URI of an element: its prefix looked up through the declarations on it and its
// ancestors; no prefix takes the nearest default namespace.
std::string NamespaceOf(pugi::xml_node n) {
    std::string_view name = n.name();
    const auto colon = name.find(':');
    const std::string attr = colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node p = n; p && p.type() == pugi::node_element; p = p.parent())
        if (pugi::xml_attribute a = p.attribute(attr.c_str())) return a.value();
    return {};
}

bool Is(pugi::xml_node n, std::string_view ns, std::string_view local) {
    return n.type() == pugi::node_element && LocalOf(n) == local && NamespaceOf(n) == ns;
}

pugi::xml_node Child(pugi::xml_node n, std::string_view ns, std::string_view local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (Is(c, ns, local)) return c;
    return {};
}

// The text of an element, CDATA included, with the whitespace around it taken off.
std::string TextOf(pugi::xml_node n) {
    std::string out;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    const auto first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// "HTTP/1.1 404 Not Found" → 404.
int StatusOf(pugi::xml_node status) {
    const std::string text = TextOf(status);
    const auto space = text.find(' ');
    return space == std::string::npos ? 0 : std::atoi(text.c_str() + space + 1);
}

DavProp ReadProp(pugi::xml_node p) {
    DavProp out;
    out.Text = TextOf(p);
    for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const std::string ns = NamespaceOf(c);
        const std::string_view local = LocalOf(c);
        out.Children.push_back(QName(ns, local));
        if (ns == kDavNs && local == "href") out.Hrefs.push_back(TextOf(c));
        if (pugi::xml_attribute a = c.attribute("name")) out.Names.push_back(a.value());
    }
    return out;
}

}  // namespace

std::string QName(std::string_view ns, std::string_view local) {
    std::string out(ns);
    out += '|';
    out += local;
    return out;
}

const DavProp* DavResponse::Find(std::string_view ns, std::string_view local) const {
    auto it = Props.find(QName(ns, local));
    return it == Props.end() ? nullptr : &it->second;
}

bool ParseMultistatus(std::string_view xml, Multistatus& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    pugi::xml_node root = doc.document_element();
    if (!Is(root, kDavNs, "multistatus")) return false;
    for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
        if (Is(r, kDavNs, "sync-token")) out.SyncToken = TextOf(r);
        if (!Is(r, kDavNs, "response")) continue;
        DavResponse resp;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (Is(c, kDavNs, "href")) resp.Href = TextOf(c);
            if (Is(c, kDavNs, "status")) resp.Status = StatusOf(c);
            if (!Is(c, kDavNs, "propstat")) continue;
            const int status = StatusOf(Child(c, kDavNs, "status"));
            if (status < 200 || status >= 300) continue;
            pugi::xml_node prop = Child(c, kDavNs, "prop");
            for (pugi::xml_node p = prop.first_child(); p; p = p.next_sibling())
                if (p.type() == pugi::node_element) resp.Props[QName(NamespaceOf(p), LocalOf(p))] = ReadProp(p);
        }
        out.Responses.push_back(std::move(resp));
    }
    return true;
}

bool NamesPrecondition(std::string_view xml, std::string_view ns, std::string_view local) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    pugi::xml_node root = doc.document_element();
    return Is(root, kDavNs, "error") && Child(root, ns, local);
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace caldav
