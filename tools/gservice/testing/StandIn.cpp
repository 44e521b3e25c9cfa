#include "tools/gservice/testing/StandIn.h"

#include <httplib.h>
#include <pugixml.hpp>
#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace gservice {

// Scans the headers in their stored order and returns the first case-insensitive match, so a
// repeated header yields its first value.
std::string SeenRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
    return {};
}

// Tells a header sent with an empty value apart from an absent one, which Header cannot do.
bool SeenRequest::HasHeader(const std::string& name) const {
    for (const auto& [n, v] : Headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
    return false;
}

StandIn::StandIn(std::string stateFolder) : StandIn({}, std::move(stateFolder), true) {}

// With withState false (the Proxy path) no --state is passed at all.
StandIn::StandIn(std::vector<std::string> args, std::string stateFolder, bool withState) {
    if (withState) {
        if (stateFolder.empty()) {
            // mkdtemp replaces the six X characters in place and creates the folder, so tmpl then
            // holds the real path.
            char tmpl[] = "/tmp/gservice-XXXXXX";
            if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
            stateFolder = tmpl;
            // Only a folder made here is owned; a folder the caller gives is left on disk, which
            // lets a second StandIn reopen it.
            FOwnState = true;
        }
        FState = stateFolder;
        args.push_back("--state");
        args.push_back(FState);
    }
    Start(args);
}

StandIn StandIn::Proxy(const std::string& credentials) {
    std::vector<std::string> args{"--proxy"};
    if (!credentials.empty()) {
        args.push_back("--proxy-auth");
        args.push_back(credentials);
    }
    return StandIn(args, {}, false);
}

// Exchanging FOwnState leaves the moved-from object not owning the folder, so its destructor
// cannot delete the state the new object still uses.
StandIn::StandIn(StandIn&& o) noexcept
    : FServer(std::move(o.FServer)), FState(o.FState), FOwnState(std::exchange(o.FOwnState, false)) {}

StandIn::~StandIn() {
    Stop();
    // The error_code overload keeps the destructor from throwing if removal fails.
    if (FOwnState) {
        std::error_code ec;
        std::filesystem::remove_all(FState, ec);
    }
}

void StandIn::Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{GSERVICE_PATH, "--host", "127.0.0.1", "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    FServer.Start(argv);
}

void StandIn::Stop() { FServer.Stop(); }

std::string StandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }

std::string StandIn::Encode(const std::string& s) { return httplib::detail::encode_query_param(s); }

std::string StandIn::Admin(const std::string& method, const std::string& path,
                           const std::map<std::string, std::string>& params, const std::string& body) {
    // std::map iterates in key order, so {title: Team, owner: bob} on /admin/calendars gives
    // "/admin/calendars?owner=bob&title=Team".
    std::string target = path;
    char sep = '?';
    for (const auto& [k, v] : params) {
        target += sep + Encode(k) + "=" + Encode(v);
        sep = '&';
    }
    // A new client per call; the read timeout is 30 seconds.
    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(30, 0);
    // Any method other than GET, POST or PUT is sent as DELETE, and only POST and PUT carry the
    // body, typed as Atom XML.
    httplib::Result r = method == "GET"    ? client.Get(target)
                        : method == "POST" ? client.Post(target, body, "application/atom+xml")
                        : method == "PUT"  ? client.Put(target, body, "application/atom+xml")
                                           : client.Delete(target);
    // An empty result means no HTTP reply arrived at all, as opposed to an error status.
    if (!r) throw std::runtime_error("admin call failed: " + method + " " + target);
    if (r->status < 200 || r->status > 299)
        throw std::runtime_error("admin call " + method + " " + target + ": " + std::to_string(r->status) + " " + r->body);
    return r->body;
}

void StandIn::AddAccount(const std::string& email, const std::string& password) {
    Admin("POST", "/admin/accounts", {{"email", email}, {"password", password}});
}

std::string StandIn::AddCalendar(const std::string& owner, const std::string& title, bool isPublic) {
    return Admin("POST", "/admin/calendars", {{"owner", owner}, {"title", title}, {"public", isPublic ? "1" : "0"}});
}

std::string StandIn::AddEvent(const std::string& calendar, const std::string& entry,
                              const std::map<std::string, std::string>& params) {
    // A copy, so the caller's map is untouched; the calendar argument overrides any "calendar" key
    // in params.
    auto all = params;
    all["calendar"] = calendar;
    const std::string xml = "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>" +
                            entry + "</entry>";
    const std::string reply = Admin("POST", "/admin/events", all, xml);
    pugi::xml_document doc;
    // The parse result is not checked; on an unparsable reply the id is empty, rfind gives npos,
    // npos + 1 wraps to 0 and the result is empty.
    doc.load_string(reply.c_str());
    const std::string id = doc.document_element().child_value("id");
    // For an id ending in "/full/abc" this returns "abc".
    return id.substr(id.rfind('/') + 1);
}

void StandIn::AddFault(const std::map<std::string, std::string>& params) { Admin("POST", "/admin/faults", params); }

std::vector<SeenRequest> StandIn::Requests() {
    pugi::xml_document doc;
    doc.load_string(Admin("GET", "/admin/requests").c_str());
    std::vector<SeenRequest> out;
    // Expects <requests> holding <request method target> elements, each with a <body> child and
    // <header name value> children.
    for (pugi::xml_node r : doc.child("requests").children("request")) {
        SeenRequest s{r.attribute("method").value(), r.attribute("target").value(), r.child_value("body"), {}};
        for (pugi::xml_node h : r.children("header")) s.Headers.emplace_back(h.attribute("name").value(), h.attribute("value").value());
        out.push_back(std::move(s));
    }
    return out;
}

void StandIn::ClearRequests() { Admin("DELETE", "/admin/requests"); }

}  // namespace gservice
