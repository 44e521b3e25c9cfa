#include "caldav/Discovery.h"

#include "caldav/DavAddress.h"
#include "caldav/DavError.h"
#include "caldav/DavXml.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <random>

namespace caldav {

namespace {

constexpr int kMaxRedirects = 5;

const DavHeaders& XmlBody(const char* depth) {
    static const DavHeaders d0{{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "0"}};
    static const DavHeaders d1{{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "1"}};
    return depth[0] == '0' ? d0 : d1;
}

std::string Refusal(const std::string& url, long status) {
    if (status == 401 || status == 403) return "The server refused the user name or password (" + url + ")";
    if (status == 404) return "There is no calendar server at " + url;
    return "The server at " + url + " answered " + std::to_string(status) + " where a calendar server answers 207";
}

// A PROPFIND, following the redirects a well-known address answers with. The multistatus and
// the address that gave it.
Multistatus Propfind(DavClient& client, std::string& url, const char* depth, const std::string& body) {
    for (int hop = 0;; ++hop) {
        DavReply r = client.Send("PROPFIND", url, body, XmlBody(depth));
        if ((r.Status == 301 || r.Status == 302 || r.Status == 303 || r.Status == 307 || r.Status == 308) &&
            hop < kMaxRedirects && !r.Header("Location").empty()) {
            url = ResolveAddress(url, r.Header("Location"));
            continue;
        }
        Multistatus ms;
        if (r.Status != 207) throw DavError(Refusal(url, r.Status), r.Status);
        if (!ParseMultistatus(r.Body, ms)) throw DavError("The server at " + url + " gave a reply that cannot be read");
        return ms;
    }
}

// The first href of a property of the response for `url` (or of the only response).
std::string HrefProp(const Multistatus& ms, const char* ns, const char* local) {
    for (const auto& r : ms.Responses)
        if (const DavProp* p = r.Find(ns, local); p && !p->Hrefs.empty()) return p->Hrefs.front();
    return {};
}

const std::string kPrincipalBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:current-user-principal/>"
    "</d:prop></d:propfind>";

// The principal's address from the address given, or empty when it names none.
std::string FindPrincipal(DavClient& client, std::string url) {
    try {
        const Multistatus ms = Propfind(client, url, "0", kPrincipalBody);
        const std::string href = HrefProp(ms, kDavNs, "current-user-principal");
        return href.empty() ? std::string() : ResolveAddress(url, href);
    } catch (const DavError& e) {
        if (e.Status() == 401) throw;
        return {};
    }
}

std::string LastPart(const std::string& url) {
    std::string p = PathOf(url);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p.substr(p.find_last_of('/') + 1);
}

}  // namespace

bool CollectionInfo::Holds(const std::string& component) const {
    return Components.empty() || std::find(Components.begin(), Components.end(), component) != Components.end();
}

Discovered Discover(DavClient& client, const std::string& serverAddress) {
    Discovered out;
    std::string address = serverAddress;
    if (address.find("://") == std::string::npos) address = "https://" + address;
    const std::string wellKnown = ResolveAddress(address, "/.well-known/caldav");
    // A bare host is looked up through the well-known address first; a path is tried as given.
    const bool bare = PathOf(address) == "/";
    out.Principal = FindPrincipal(client, bare ? wellKnown : address);
    if (out.Principal.empty()) out.Principal = FindPrincipal(client, bare ? address : wellKnown);
    if (out.Principal.empty()) out.Principal = address;  // some servers name none: the address is the home

    std::string url = out.Principal;
    const Multistatus home = Propfind(
        client, url, "0",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-home-set/></d:prop></d:propfind>");
    const std::string homeHref = HrefProp(home, kCalDavNs, "calendar-home-set");
    out.Home = homeHref.empty() ? url : ResolveAddress(url, homeHref);

    url = out.Home;
    const Multistatus list = Propfind(
        client, url, "1",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\" xmlns:a=\"http://apple.com/ns/ical/\"><d:prop><d:resourcetype/>"
        "<d:displayname/><a:calendar-color/><c:supported-calendar-component-set/></d:prop></d:propfind>");
    for (const DavResponse& r : list.Responses) {
        const DavProp* type = r.Find(kDavNs, "resourcetype");
        if (!type || std::find(type->Children.begin(), type->Children.end(), QName(kCalDavNs, "calendar")) ==
                         type->Children.end())
            continue;
        CollectionInfo c;
        c.Url = ResolveAddress(url, r.Href);
        if (const DavProp* n = r.Find(kDavNs, "displayname")) c.DisplayName = n->Text;
        if (c.DisplayName.empty()) c.DisplayName = LastPart(c.Url);
        if (const DavProp* col = r.Find(kAppleNs, "calendar-color")) c.Color = col->Text;
        if (const DavProp* comps = r.Find(kCalDavNs, "supported-calendar-component-set")) c.Components = comps->Names;
        out.Calendars.push_back(std::move(c));
    }
    std::sort(out.Calendars.begin(), out.Calendars.end(),
              [](const CollectionInfo& a, const CollectionInfo& b) { return a.DisplayName < b.DisplayName; });
    return out;
}

std::string MakeCalendar(DavClient& client, const std::string& home, const std::string& displayName,
                         const std::string& color) {
    // The path part is made of plain letters and digits, with a random tail so two calendars of
    // the same name never meet.
    std::string slug;
    for (unsigned char ch : displayName)
        if (std::isalnum(ch) && slug.size() < 32) slug += static_cast<char>(std::tolower(ch));
    if (slug.empty()) slug = "calendar";
    std::mt19937 random(static_cast<unsigned>(std::time(nullptr)) ^ std::random_device{}());
    slug += "-" + std::to_string(random() % 1000000);
    std::string base = home;
    if (base.empty() || base.back() != '/') base += '/';
    const std::string url = ResolveAddress(base, slug + "/");
    std::string props = "<d:displayname>" + XmlEscape(displayName) + "</d:displayname>";
    if (!color.empty()) props += "<a:calendar-color>" + XmlEscape(color) + "</a:calendar-color>";
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\" xmlns:a=\"http://apple.com/ns/ical/\"><d:set><d:prop>" +
        props +
        "<c:supported-calendar-component-set><c:comp name=\"VEVENT\"/><c:comp name=\"VTODO\"/>"
        "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
    const DavReply r = client.Send("MKCALENDAR", url, body, {{"Content-Type", "application/xml; charset=utf-8"}});
    if (r.Status != 201 && r.Status != 200)
        throw DavError("The server did not make the calendar \"" + displayName + "\" (" + std::to_string(r.Status) +
                           ")",
                       r.Status);
    // A server that reports on the properties may have made the calendar without some of them:
    // they are set once more on their own.
    if (!r.Body.empty())
        client.Send("PROPPATCH", url,
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propertyupdate xmlns:d=\"DAV:\" "
                    "xmlns:a=\"http://apple.com/ns/ical/\"><d:set><d:prop>" +
                        props + "</d:prop></d:set></d:propertyupdate>",
                    {{"Content-Type", "application/xml; charset=utf-8"}});
    return url;
}

}  // namespace caldav
