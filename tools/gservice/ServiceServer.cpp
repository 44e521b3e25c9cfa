/*
 * Serves an HTTP imitation of a calendar data API on cpp-httplib. The constructor maps path
 * patterns to member handlers, each wrapped by Served, which logs the request and may inject a
 * configured fault before the handler runs. Handlers lock the shared state's mutex and
 * authenticate through Authenticate, which checks the token header and can answer with a cookie
 * redirect. Readable then resolves the calendar and checks access, pugixml reads the posted Atom
 * XML, and the reply is built as an Atom feed or entry. Changes take their Updated stamps from the
 * state's clock and are persisted with Save.
 */
#include "tools/gservice/ServiceServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "tools/gservice/AdminRoutes.h"
#include "tools/gservice/CalendarEntry.h"
#include "tools/gservice/EventEntry.h"
#include "tools/gservice/IcsExport.h"
#include "tools/gservice/NamespacedXml.h"

namespace gservice {

namespace {

// Content type of every Atom feed or entry reply.
const char* kAtomType = "application/atom+xml; charset=UTF-8";

// Every error answer goes through here as plain text; callers may still add headers afterwards.
void Refuse(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "text/plain; charset=UTF-8");
}

// Splits the Cookie header at ';', drops each item's leading blanks and wants an exact match with
// `pair` (name=value). For example, "a=1; gsessionid=xyz" matches "gsessionid=xyz" but not
// "gsessionid=xy". The loop ends because pos always moves one past the current item's end.
bool CookieHas(const std::string& header, const std::string& pair) {
    size_t pos = 0;
    while (pos <= header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string item = header.substr(pos, end - pos);
        const auto first = item.find_first_not_of(' ');
        if (first != std::string::npos && item.substr(first) == pair) return true;
        pos = end + 1;
    }
    return false;
}

// A form body: '+' is a blank and %XX a byte, so an unencoded "+", "&" or "=" changes the value.
std::map<std::string, std::string> ParseForm(const std::string& body) {
    std::map<std::string, std::string> form;
    size_t pos = 0;
    // `<=` so the piece after the last '&' is read too, and so is the whole body when it has no
    // '&'.
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        const auto eq = pair.find('=');
        // emplace keeps the first value of a repeated key. A piece without '=' gets an empty
        // value, and empty pieces from "&&" or a trailing '&' are skipped. For example,
        // "a=1&a=2&b" gives a=1 and b="".
        if (!pair.empty())
            form.emplace(httplib::detail::decode_url(pair.substr(0, eq), true),
                         eq == std::string::npos ? std::string() : httplib::detail::decode_url(pair.substr(eq + 1), true));
        pos = end + 1;
    }
    return form;
}

// On either failure `res` already holds a 400 with the reason, so callers just return on false.
bool ParseBody(const std::string& body, pugi::xml_document& doc, httplib::Response& res) {
    const pugi::xml_parse_result parsed = doc.load_string(body.c_str());
    if (!parsed) {
        Refuse(res, 400, std::string("Parse error: ") + parsed.description());
        return false;
    }
    std::string error;
    if (!CheckNamespaces(doc.document_element(), error)) {
        Refuse(res, 400, error);
        return false;
    }
    return true;
}

// Writes the XML declaration and a feed root with namespaces, id, updated and a text title. `feed`
// is handed back so callers can append entries to it.
void StartFeed(pugi::xml_document& doc, pugi::xml_node& feed, const std::string& id, const std::string& title,
               std::int64_t updated) {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    feed = doc.append_child("feed");
    DeclareNamespaces(feed);
    feed.append_child("id").text() = id.c_str();
    feed.append_child("updated").text() = FormatAtomTime(updated).c_str();
    pugi::xml_node t = feed.append_child("title");
    t.append_attribute("type") = "text";
    t.text() = title.c_str();
}

// Echoes the client's batch id next to the status and operation so the client can pair each result
// with its request entry.
void AppendBatchResult(pugi::xml_node entry, const std::string& batchId, const std::string& operation, int code,
                       const char* reason) {
    entry.append_child("batch:id").text() = batchId.c_str();
    pugi::xml_node status = entry.append_child("batch:status");
    status.append_attribute("code") = code;
    status.append_attribute("reason") = reason;
    entry.append_child("batch:operation").append_attribute("type") = operation.c_str();
}

// Whether an event falls in [min, max); a recurring event is kept unless the window is empty.
bool InWindow(const ServiceEvent& e, std::int64_t min, std::int64_t max) {
    if (min >= max) return false;
    if (!e.Recurrence.empty()) return true;
    std::int64_t s = 0, en = 0;
    // A start or end that fails to parse stays 0.
    ParseAtomTime(e.Start, s);
    ParseAtomTime(e.End, en);
    // A zero-length or backwards event counts as one unit long, so it still overlaps a window
    // holding its start. For example, s=en=100 with [100,200) gives en=101, and 100<200 && 101>100
    // keeps it.
    if (en <= s) en = s + 1;
    return s < max && en > min;
}

// The reply's head goes out with its length, then the body's provider fails, which makes the
// server close the connection: the client sees the answer cut off.
void DropReply(httplib::Response& res) {
    // One byte more than the body is promised, so even an empty body needs data the provider never
    // supplies.
    const size_t length = res.body.size() + 1;
    const std::string type = res.get_header_value("Content-Type");
    res.body.clear();
    // set_content_provider sets the content type itself, so the old header is removed to keep it
    // from being sent twice.
    res.headers.erase("Content-Type");
    res.set_content_provider(length, type.c_str(), [](size_t, size_t, httplib::DataSink&) { return false; });
}

}  // namespace

ServiceServer::ServiceServer(ServiceState& state) : FState(state) {
    // Admin routes are registered first. httplib tries handlers in registration order, so the `.*`
    // routes at the end only get paths nothing before them matched.
    RegisterAdminRoutes(FServer, FState, FLog, FFaults);
    using namespace std::placeholders;
    FServer.Post("/accounts/ClientLogin", Served([this](auto& q, auto& r) { SignIn(q, r); }));
    FServer.Get("/calendar/feeds/default/owncalendars/full",
                Served([this](auto& q, auto& r) { CalendarList(q, r, "owncalendars"); }));
    FServer.Get("/calendar/feeds/default/allcalendars/full",
                Served([this](auto& q, auto& r) { CalendarList(q, r, "allcalendars"); }));
    FServer.Post("/calendar/feeds/default/owncalendars/full", Served([this](auto& q, auto& r) { CreateCalendar(q, r); }));
    // matches[1] is the calendar id and matches[2] the visibility; EventFeed and Export read them
    // by these positions.
    FServer.Get(R"(/calendar/feeds/([^/]+)/(private|public)/full)", Served([this](auto& q, auto& r) { EventFeed(q, r); }));
    FServer.Get(R"(/calendar/ical/([^/]+)/(private|public)/basic\.ics)", Served([this](auto& q, auto& r) { Export(q, r); }));
    FServer.Post(R"(/calendar/feeds/([^/]+)/private/full/batch)", Served([this](auto& q, auto& r) { Batch(q, r); }));
    // The optional third group "/N" is the version the client believes it edits. PUT and DELETE
    // share one handler, which branches on the method.
    FServer.Put(R"(/calendar/feeds/([^/]+)/private/full/([^/]+)(/[0-9]+)?)", Served([this](auto& q, auto& r) { EditEvent(q, r); }));
    FServer.Delete(R"(/calendar/feeds/([^/]+)/private/full/([^/]+)(/[0-9]+)?)", Served([this](auto& q, auto& r) { EditEvent(q, r); }));
    // Unknown paths also pass through Served, so they are logged and can be given faults.
    auto notFound = Served([](const httplib::Request&, httplib::Response& r) { Refuse(r, 404, "Not Found"); });
    FServer.Get(".*", notFound);
    FServer.Post(".*", notFound);
    FServer.Put(".*", notFound);
    FServer.Delete(".*", notFound);
}

int ServiceServer::Bind(const std::string& host, int port) {
    // With port 0 the result is whatever bind_to_any_port returns.
    if (port == 0) return FServer.bind_to_any_port(host);
    return FServer.bind_to_port(host, port) ? port : -1;
}

// Must follow a successful Bind; it blocks serving requests until Stop is called from another
// thread.
void ServiceServer::Listen() { FServer.listen_after_bind(); }
void ServiceServer::Stop() { FServer.stop(); }

ServiceServer::Handler ServiceServer::Served(Handler h) {
    return [this, h](const httplib::Request& req, httplib::Response& res) {
        // Each request is logged before any fault applies, so stalled and refused requests are
        // recorded too.
        RecordedRequest record{req.method, req.target, req.body, {}};
        for (const auto& [name, value] : req.headers) record.Headers.emplace_back(name, value);
        FLog.Add(std::move(record));
        FaultRule rule;
        const bool faulted = FFaults.Take(req.method, req.path, rule);
        if (faulted) {
            // The stall comes first. A rule with a status then answers in place of the handler,
            // which never runs.
            if (rule.StallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(rule.StallMs));
            if (rule.Status != 0) {
                Refuse(res, rule.Status, rule.Body);
                if (!rule.HeaderName.empty()) res.set_header(rule.HeaderName.c_str(), rule.HeaderValue);
                return;
            }
        }
        h(req, res);
        // Drop acts after the real handler, so its state change (for example a saved batch insert)
        // stays while the client gets a cut-off reply.
        if (faulted && rule.Drop) DropReply(res);
    };
}

// Three outcomes. Signed sets `account`; Anonymous means no header and none required, with
// `account` untouched; Answered means `res` already holds a 401 or 302 and the caller must return.
ServiceServer::AuthResult ServiceServer::Authenticate(const httplib::Request& req, httplib::Response& res,
                                                      std::string& account, bool required) {
    const std::string header = req.get_header_value("Authorization");
    if (header.empty()) {
        if (!required) return AuthResult::Anonymous;
        Refuse(res, 401, "Authorization required");
        return AuthResult::Answered;
    }
    const std::string prefix = "GoogleLogin auth=";
    // A header without this prefix yields an empty token, which goes through the same lookup as
    // any other.
    const std::string token = header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
    account = FState.AccountOfToken(token);
    if (account.empty()) {
        Refuse(res, 401, "Token invalid");
        return AuthResult::Answered;
    }
    if (FState.CookieRedirect()) {
        const std::string cookie = FState.SessionCookie(token);
        if (!CookieHas(req.get_header_value("Cookie"), cookie)) {
            res.status = 302;
            res.set_header("Set-Cookie", cookie);
            const std::string host = req.get_header_value("Host");
            res.set_header("Location", "http://" + host + req.target + (req.target.find('?') == std::string::npos ? "?" : "&") +
                                           cookie);
            res.set_content("<HTML><HEAD><TITLE>Moved Temporarily</TITLE></HEAD></HTML>", "text/html; charset=UTF-8");
            return AuthResult::Answered;
        }
    }
    return AuthResult::Signed;
}

ServiceCalendar* ServiceServer::Readable(const httplib::Request& req, httplib::Response& res, const std::string& id,
                                         const std::string& visibility, bool write) {
    std::string account;
    const bool isPrivate = visibility == "private";
    // Private paths require a token; public ones also let anonymous readers through with an empty
    // account.
    if (Authenticate(req, res, account, isPrivate) == AuthResult::Answered) return nullptr;
    // "default" names the signed-in account's primary calendar.
    ServiceCalendar* c = FState.FindCalendar(id == "default" && !account.empty() ? account : id);
    if (!c) {
        Refuse(res, 404, "Calendar not found");
        return nullptr;
    }
    const std::string level = FState.AccessLevel(*c, account);
    // Writing needs owner or editor. A private read needs any access level. A public read also
    // succeeds when the calendar is Public; for example, an anonymous reader of a non-Public
    // calendar gets 403.
    const bool allowed = write ? (level == "owner" || level == "editor") : (isPrivate ? !level.empty() : c->Public || !level.empty());
    if (!allowed) {
        Refuse(res, 403, "Forbidden");
        return nullptr;
    }
    return c;
}

void ServiceServer::SignIn(const httplib::Request& req, httplib::Response& res) {
    // std::map operator[] inserts empty values, so missing form fields compare as empty and fail
    // the checks below.
    std::lock_guard lock(FState.Mutex());
    auto form = ParseForm(req.body);
    const Account* a = FState.FindAccount(form["Email"]);
    if (!a || a->Password != form["Passwd"] || form["service"] != "cl" || form["accountType"].empty() ||
        form["source"].empty()) {
        Refuse(res, 403, "Error=BadAuthentication\n");
        return;
    }
    // Each sign-in issues a new token. SID and LSID are random filler; only the Auth token is
    // checked by later requests.
    const std::string token = FState.SignIn(a->Email);
    res.set_content("SID=" + FState.NewSecret(30) + "\nLSID=" + FState.NewSecret(30) + "\nAuth=" + token + "\n",
                    "text/plain");
}

void ServiceServer::CalendarList(const httplib::Request& req, httplib::Response& res, const std::string& feedName) {
    std::lock_guard lock(FState.Mutex());
    std::string account;
    if (Authenticate(req, res, account, true) == AuthResult::Answered) return;
    pugi::xml_document doc;
    pugi::xml_node feed;
    StartFeed(doc, feed, "http://www.google.com/calendar/feeds/default/" + feedName + "/full",
              account + "'s Calendar List", FState.Clock().Now());
    // owncalendars lists only calendars the account owns; allcalendars lists every one it has any
    // access level on. Each entry carries that account's level.
    const auto list = feedName == "owncalendars" ? FState.OwnCalendars(account) : FState.AllCalendars(account);
    for (ServiceCalendar* c : list) AppendCalendarEntry(feed, *c, feedName, FState.AccessLevel(*c, account));
    res.set_content(ToXml(doc), kAtomType);
}

void ServiceServer::CreateCalendar(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(FState.Mutex());
    std::string account;
    if (Authenticate(req, res, account, true) == AuthResult::Answered) return;
    pugi::xml_document in;
    if (!ParseBody(req.body, in, res)) return;
    ServiceCalendar fields;
    std::string error;
    if (!ReadCalendarEntry(in.document_element(), fields, error)) return Refuse(res, 400, error);
    // An empty id makes AddCalendar generate one. Only Title, Summary, Color and Hidden come from
    // the posted entry; Public and shares keep their defaults.
    ServiceCalendar& c = FState.AddCalendar(account, "", fields.Title);
    c.Summary = fields.Summary;
    c.Color = fields.Color;
    c.Hidden = fields.Hidden;
    FState.Save();
    pugi::xml_document out;
    // The trailing true writes the entry as a standalone document rather than inside a feed; it is
    // answered with 201.
    AppendCalendarEntry(out, c, "owncalendars", "owner", true);
    res.status = 201;
    res.set_content(ToXml(out), kAtomType);
}

void ServiceServer::EventFeed(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(FState.Mutex());
    const std::string visibility = req.matches[2];
    ServiceCalendar* c = Readable(req, res, req.matches[1], visibility, false);
    if (!c) return;
    int maxResults = 25;
    // A value that isn't a number gives 0, and 0 or a negative value yields an empty feed.
    if (req.has_param("max-results")) maxResults = std::atoi(req.get_param_value("max-results").c_str());
    // The feed is read in pages: entries before the start-index'th (counted from 1) are left out.
    int skip = 0;
    // A start-index of 1 or less, or one that isn't a number, skips nothing. With max-results 25,
    // start-index=26 skips 25 events and gives the second page.
    if (req.has_param("start-index")) skip = std::max(0, std::atoi(req.get_param_value("start-index").c_str()) - 1);
    std::int64_t min = 0, max = 0;
    const bool windowed = req.has_param("start-min") || req.has_param("start-max");
    // Once either bound is given, the missing one stays open-ended.
    if (windowed) {
        min = INT64_MIN;
        max = INT64_MAX;
        if (req.has_param("start-min") && !ParseAtomTime(req.get_param_value("start-min"), min))
            return Refuse(res, 400, "Invalid start-min");
        if (req.has_param("start-max") && !ParseAtomTime(req.get_param_value("start-max"), max))
            return Refuse(res, 400, "Invalid start-max");
    }
    // Only the events changed at or after this time (a client that wants to know what changed since).
    std::int64_t updatedMin = INT64_MIN;
    if (req.has_param("updated-min") && !ParseAtomTime(req.get_param_value("updated-min"), updatedMin))
        return Refuse(res, 400, "Invalid updated-min");
    pugi::xml_document doc;
    pugi::xml_node feed;
    StartFeed(doc, feed, EventFeedUrl(*c, visibility), c->Title, c->Updated);
    pugi::xml_node subtitle = feed.append_child("subtitle");
    subtitle.append_attribute("type") = "text";
    subtitle.text() = c->Summary.c_str();
    // Times are always reported in UTC.
    feed.append_child("Vantrel:timezone").append_attribute("value") = "UTC";
    int count = 0;
    // The window and updated-min filters apply first, then skip counts only the events that
    // passed, then maxResults caps the rest. For example, max-results=2 with start-index=2 drops
    // the first passing event and emits the next two.
    for (const ServiceEvent& e : c->Events) {
        if (count >= maxResults) break;
        if (windowed && !InWindow(e, min, max)) continue;
        if (e.Updated < updatedMin) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        AppendEventEntry(feed, *c, e, visibility);
        ++count;
    }
    res.set_content(ToXml(doc), kAtomType);
}

void ServiceServer::Export(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(FState.Mutex());
    ServiceCalendar* c = Readable(req, res, req.matches[1], req.matches[2], false);
    if (!c) return;
    res.set_content(ExportIcs(*c, FState.Clock().Now()), "text/calendar; charset=UTF-8");
}

void ServiceServer::Batch(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(FState.Mutex());
    // Every batch operation needs write access, even one that only fails.
    ServiceCalendar* c = Readable(req, res, req.matches[1], "private", true);
    if (!c) return;
    pugi::xml_document in;
    if (!ParseBody(req.body, in, res)) return;
    if (!Is(in.document_element(), kAtomNs, "feed")) return Refuse(res, 400, "A batch is an Atom feed");

    pugi::xml_document out;
    pugi::xml_node feed;
    StartFeed(out, feed, EventFeedUrl(*c, "private") + "/batch", "Batch Feed", FState.Clock().Now());
    bool changed = false;
    // Each request entry yields exactly one result entry. A failing entry does not stop the
    // others, and the state is saved once at the end if anything changed.
    for (pugi::xml_node entry : Children(in.document_element(), kAtomNs, "entry")) {
        const std::string batchId = Child(entry, kBatchNs, "id").text().get();
        const pugi::xml_node op = Child(entry, kBatchNs, "operation");
        // An entry without an operation is an insert.
        const std::string operation = op ? op.attribute("type").value() : "insert";
        // Builds a result that carries no event body: an id URL when one is known, the reason as
        // title, and the batch status.
        auto bare = [&](int code, const char* reason, const std::string& id) {
            pugi::xml_node r = feed.append_child("entry");
            if (!id.empty()) r.append_child("id").text() = (EventFeedUrl(*c, "private") + "/" + id).c_str();
            pugi::xml_node t = r.append_child("title");
            t.append_attribute("type") = "text";
            t.text() = reason;
            AppendBatchResult(r, batchId, operation, code, reason);
        };
        // Entries whose title contains the configured refuse text get 403 whatever their
        // operation.
        const std::string& refuse = FState.RefuseTitle();
        if (!refuse.empty() && std::string(Child(entry, kAtomNs, "title").text().get()).find(refuse) != std::string::npos) {
            bare(403, "Forbidden", EntryIdSegment(entry));
            continue;
        }
        if (operation == "insert") {
            ServiceEvent e;
            std::string error;
            if (!ReadEventEntry(entry, e, error)) {
                bare(400, "Bad Request", {});
                continue;
            }
            // A fresh id unused in every calendar; an occurrence exception replaces it below.
            e.Id = FState.NewEventId();
            // A changed occurrence of a series: the id names the series and the start it replaces.
            if (const pugi::xml_node original = Child(entry, kGdNs, "originalEvent")) {
                std::string start;
                if (!OriginalStart(original, start) || !c->FindEvent(original.attribute("id").value())) {
                    bare(400, "Bad Request", {});
                    continue;
                }
                e.OriginalEvent = original.attribute("id").value();
                e.OriginalStart = start;
                // The original event "abc" and start "S" give the id "abc_S", so a second
                // exception for the same start collides below with 409.
                e.Id = e.OriginalEvent + "_" + start;
                if (c->FindEvent(e.Id)) {
                    bare(409, "Conflict", e.Id);
                    continue;
                }
            }
            // One clock tick stamps the event's Created and Updated and the calendar's Updated.
            e.Created = e.Updated = c->Updated = FState.Clock().Tick();
            c->Events.push_back(e);
            AppendBatchResult(AppendEventEntry(feed, *c, e, "private"), batchId, operation, 201, "Created");
            changed = true;
        } else if (operation == "update" || operation == "delete") {
            const std::string id = EntryIdSegment(entry);
            ServiceEvent* target = c->FindEvent(id);
            if (!target) {
                bare(404, "Not Found", id);
                continue;
            }
            const int version = EntryVersion(entry);
            // A negative EntryVersion means the entry named no version; the check is then skipped
            // and the update simply applies.
            if (version >= 0 && version != target->Version) {
                bare(409, "Conflict", id);
                continue;
            }
            if (operation == "delete") {
                // Also removes every exception whose OriginalEvent is this id.
                c->RemoveEvent(id);
                c->Updated = FState.Clock().Tick();
                bare(200, "Success", id);
                changed = true;
                continue;
            }
            // The entry is read into a copy, so a failed read leaves the stored event untouched.
            ServiceEvent updated = *target;
            std::string error;
            if (!ReadEventEntry(entry, updated, error)) {
                bare(400, "Bad Request", id);
                continue;
            }
            updated.Updated = c->Updated = FState.Clock().Tick();
            // Each update raises the version, so a client still holding the old one gets 409 on
            // its next edit.
            ++updated.Version;
            *target = updated;
            AppendBatchResult(AppendEventEntry(feed, *c, *target, "private"), batchId, operation, 200, "Success");
            changed = true;
        } else {
            bare(400, "Unknown operation", {});
        }
    }
    if (changed) FState.Save();
    res.set_content(ToXml(out), kAtomType);
}

void ServiceServer::EditEvent(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(FState.Mutex());
    ServiceCalendar* c = Readable(req, res, req.matches[1], "private", true);
    if (!c) return;
    const std::string id = req.matches[2];
    ServiceEvent* target = c->FindEvent(id);
    if (!target) return Refuse(res, 404, "Not Found");
    const std::string version = req.matches[3];
    // The group is "/N" and +1 skips the slash, so "/3" is compared as 3.
    if (!version.empty() && std::atoi(version.c_str() + 1) != target->Version) return Refuse(res, 409, "Conflict");
    // A delete needs no body and answers 200 with empty content.
    if (req.method == "DELETE") {
        c->RemoveEvent(id);
        c->Updated = FState.Clock().Tick();
        FState.Save();
        res.set_content("", "text/plain");
        return;
    }
    pugi::xml_document in;
    if (!ParseBody(req.body, in, res)) return;
    ServiceEvent updated = *target;
    std::string error;
    // The reader's own error text is returned to the client.
    if (!ReadEventEntry(in.document_element(), updated, error)) return Refuse(res, 400, error);
    updated.Updated = c->Updated = FState.Clock().Tick();
    ++updated.Version;
    *target = updated;
    FState.Save();
    pugi::xml_document out;
    AppendEventEntry(out, *c, *target, "private", true);
    res.set_content(ToXml(out), kAtomType);
}

}  // namespace gservice
