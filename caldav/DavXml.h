#pragma once
// WebDAV's XML as servers write it: the same element may come as D:href, d:href or href under a
// default namespace, so every name is matched on its namespace URI and local name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace caldav {

inline constexpr const char* kDavNs = "DAV:";
inline constexpr const char* kCalDavNs = "urn:ietf:params:xml:ns:caldav";
inline constexpr const char* kAppleNs = "http://apple.com/ns/ical/";

// "namespace|local", the key of a property.
std::string QName(std::string_view ns, std::string_view local);

// One property as found.
struct DavProp {
    std::string Text;                 // the element's text (an ETag, a name, calendar data …)
    std::vector<std::string> Hrefs;   // the DAV:href children
    std::vector<std::string> Children;  // the QName of each child element
    std::vector<std::string> Names;   // the "name" attribute of each child that has one (components)
};

struct DavResponse {
    std::string Href;
    int Status = 0;  // the response's own status (404 for a deleted member), 0 when it has propstats
    std::map<std::string, DavProp> Props;  // those found (propstat status 2xx), by QName
    const DavProp* Find(std::string_view ns, std::string_view local) const;
};

struct Multistatus {
    std::vector<DavResponse> Responses;
    std::string SyncToken;
};

// False when the text is not a DAV:multistatus.
bool ParseMultistatus(std::string_view xml, Multistatus& out);

// True when the body is a DAV:error naming the given precondition (valid-sync-token …).
bool NamesPrecondition(std::string_view xml, std::string_view ns, std::string_view local);

// Escapes text for an XML element's content.
std::string XmlEscape(std::string_view text);

}  // namespace caldav
