/*
 * Registers the /admin/ routes on an httplib server, each wrapped by LoopbackOnly so that a
 * request from any other address gets 403 before its handler runs. Handlers that read or change
 * the service state hold the state's mutex for the whole request, check their parameters, change
 * the state, call Save() and answer in plain text. Creating and changing an event share one
 * lambda, storeEvent, that differs only by its update flag. The fault and request-log routes do
 * not take the state mutex. The handlers capture server, state, log and faults by reference, so
 * all four must outlive the server's serving.
 */
#include "tools/gservice/AdminRoutes.h"

#include "tools/gservice/EventEntry.h"
#include "tools/gservice/NamespacedXml.h"

namespace gservice {

namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

bool FromLoopback(const httplib::Request& req) {
    return req.remote_addr.rfind("127.", 0) == 0 || req.remote_addr == "::1" ||
           req.remote_addr.rfind("::ffff:127.", 0) == 0;
}

// The wrapped handler is copied into the returned closure, so the caller's handler object need not
// live on.
Handler LoopbackOnly(Handler h) {
    return [h](const httplib::Request& req, httplib::Response& res) {
        if (!FromLoopback(req)) {
            res.status = 403;
            res.set_content("Forbidden", "text/plain");
            return;
        }
        h(req, res);
    };
}

// Returns void so that a handler can end early with "return Answer(...)".
void Answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "text/plain; charset=UTF-8");
}

// A missing or unparsable parameter silently yields the fallback, so "updated=garbage" behaves as
// if it were absent.
std::int64_t TimeParam(const httplib::Request& req, const char* name, std::int64_t fallback) {
    std::int64_t t = 0;
    return req.has_param(name) && ParseAtomTime(req.get_param_value(name), t) ? t : fallback;
}

}  // namespace

void RegisterAdminRoutes(httplib::Server& server, ServiceState& state, RequestLog& log, FaultRules& faults) {
    server.Post("/admin/accounts", LoopbackOnly([&](const auto& req, auto& res) {
        std::lock_guard lock(state.Mutex());
        const std::string email = req.get_param_value("email");
        // Only the email is required; the password is passed on even when empty.
        if (email.empty()) return Answer(res, 400, "email is required");
        state.AddAccount(email, req.get_param_value("password"));
        state.Save();
        Answer(res, 201, email);
    }));

    server.Post("/admin/calendars", LoopbackOnly([&](const auto& req, auto& res) {
        std::lock_guard lock(state.Mutex());
        const std::string owner = req.get_param_value("owner");
        if (!state.FindAccount(owner)) return Answer(res, 400, "no such owner");
        const std::string id = req.get_param_value("id");
        // An empty id skips the clash check and is passed to AddCalendar as it is; a given id that
        // is already taken gets 409.
        if (!id.empty() && state.FindCalendar(id)) return Answer(res, 409, "calendar exists");
        ServiceCalendar& c = state.AddCalendar(owner, id, req.get_param_value("title"));
        c.Summary = req.get_param_value("summary");
        // Color is overwritten only when sent, so the value AddCalendar set stays otherwise;
        // public is true only for exactly "1".
        if (req.has_param("color")) c.Color = req.get_param_value("color");
        c.Public = req.get_param_value("public") == "1";
        state.Save();
        Answer(res, 201, c.Id);
    }));

    server.Post("/admin/shares", LoopbackOnly([&](const auto& req, auto& res) {
        std::lock_guard lock(state.Mutex());
        ServiceCalendar* c = state.FindCalendar(req.get_param_value("calendar"));
        if (!c) return Answer(res, 404, "no such calendar");
        // The account and access are stored as given, and posting the same share twice appends it
        // twice.
        c->Shares.push_back({req.get_param_value("account"), req.get_param_value("access")});
        state.Save();
        Answer(res, 201, "shared");
    }));

    // Steps run in order: find the calendar, parse the body, check namespaces, then for an update
    // find the event. The event is read onto a copy of the existing one, so fields ReadEventEntry
    // does not touch (Id, Created, the original-event fields) carry over.
    auto storeEvent = [&](const httplib::Request& req, httplib::Response& res, bool update) {
        std::lock_guard lock(state.Mutex());
        ServiceCalendar* c = state.FindCalendar(req.get_param_value("calendar"));
        if (!c) return Answer(res, 404, "no such calendar");
        pugi::xml_document doc;
        if (!doc.load_string(req.body.c_str())) return Answer(res, 400, "not XML");
        std::string error;
        if (!CheckNamespaces(doc.document_element(), error)) return Answer(res, 400, error);
        // The pointer refers into c->Events and stays valid because nothing is added to that list
        // before it is written through.
        ServiceEvent* existing = update ? c->FindEvent(req.get_param_value("id")) : nullptr;
        if (update && !existing) return Answer(res, 404, "no such event");
        ServiceEvent e = existing ? *existing : ServiceEvent{};
        if (!ReadEventEntry(doc.document_element(), e, error)) return Answer(res, 400, error);
        // One tick stamps the calendar and is the default for the event's created and updated
        // times.
        const std::int64_t stamp = state.Clock().Tick();
        c->Updated = stamp;
        if (update) {
            e.Updated = TimeParam(req, "updated", stamp);
            // The version ends the edit link's path, so each change gives clients a new edit URL.
            ++e.Version;
            *existing = e;
        } else {
            e.OriginalEvent = req.get_param_value("original");
            e.OriginalStart = req.get_param_value("originalstart");
            // An exception instance's id joins its series id and its original start, for example
            // "abc" and "20270301T090000Z" give "abc_20270301T090000Z".
            if (!e.OriginalEvent.empty()) e.Id = e.OriginalEvent + "_" + e.OriginalStart;
            else e.Id = req.has_param("id") ? req.get_param_value("id") : state.NewEventId();
            if (c->FindEvent(e.Id)) return Answer(res, 409, "event exists");
            e.Created = TimeParam(req, "created", stamp);
            e.Updated = TimeParam(req, "updated", stamp);
            e.WebContentTitle = req.get_param_value("webcontent");
            c->Events.push_back(e);
        }
        state.Save();
        pugi::xml_document out;
        // The reply is the entry as the private feed would show it, with its namespaces declared
        // because it is the document's root.
        AppendEventEntry(out, *c, e, "private", true);
        res.status = update ? 200 : 201;
        res.set_content(ElementXml(out.document_element()), "application/atom+xml; charset=UTF-8");
    };
    server.Post("/admin/events", LoopbackOnly([storeEvent](const auto& q, auto& r) { storeEvent(q, r, false); }));
    server.Put("/admin/events", LoopbackOnly([storeEvent](const auto& q, auto& r) { storeEvent(q, r, true); }));
    server.Delete("/admin/events", LoopbackOnly([&](const auto& req, auto& res) {
        std::lock_guard lock(state.Mutex());
        ServiceCalendar* c = state.FindCalendar(req.get_param_value("calendar"));
        if (!c || !c->RemoveEvent(req.get_param_value("id"))) return Answer(res, 404, "no such event");
        c->Updated = state.Clock().Tick();
        state.Save();
        Answer(res, 200, "deleted");
    }));

    server.Post("/admin/faults", LoopbackOnly([&](const auto& req, auto& res) {
        FaultRule r;
        r.Method = req.get_param_value("method");
        r.Path = req.get_param_value("path");
        // Missing numeric parameters become 0 through atoi.
        r.StallMs = std::atoi(req.get_param_value("stall").c_str());
        r.Status = std::atoi(req.get_param_value("status").c_str());
        r.Body = req.get_param_value("body");
        const std::string header = req.get_param_value("header");
        // The header is split at its first colon and the value's leading spaces are skipped, so
        // "Retry-After:  5" gives "Retry-After" and "5"; a value of only spaces becomes empty.
        if (const auto colon = header.find(':'); colon != std::string::npos) {
            r.HeaderName = header.substr(0, colon);
            r.HeaderValue = header.substr(header.find_first_not_of(' ', colon + 1) == std::string::npos
                                              ? header.size()
                                              : header.find_first_not_of(' ', colon + 1));
        }
        r.Skip = std::atoi(req.get_param_value("skip").c_str());
        r.Drop = req.get_param_value("drop") == "1";
        // An absent times parameter is stored as -1, which is kept apart from an explicit 0.
        r.Times = req.has_param("times") ? std::atoi(req.get_param_value("times").c_str()) : -1;
        faults.Add(r);
        Answer(res, 201, "fault added");
    }));
    server.Delete("/admin/faults", LoopbackOnly([&](const auto&, auto& res) {
        faults.Clear();
        Answer(res, 200, "faults cleared");
    }));

    server.Get("/admin/requests", LoopbackOnly([&](const auto&, auto& res) {
        res.set_content(log.ToXml(), "application/xml; charset=UTF-8");
    }));
    server.Delete("/admin/requests", LoopbackOnly([&](const auto&, auto& res) {
        log.Clear();
        Answer(res, 200, "requests cleared");
    }));

    server.Post("/admin/options", LoopbackOnly([&](const auto& req, auto& res) {
        std::lock_guard lock(state.Mutex());
        if (req.has_param("cookieredirect")) state.SetCookieRedirect(req.get_param_value("cookieredirect") == "1");
        // Only the options sent are changed; the others keep their values.
        if (req.has_param("refusetitle")) state.SetRefuseTitle(req.get_param_value("refusetitle"));
        state.Save();
        Answer(res, 200, "options set");
    }));
    server.Post("/admin/clock", LoopbackOnly([&](const auto& req, auto& res) {
        std::lock_guard lock(state.Mutex());
        // A missing or non-numeric advance reads as 0, so the call then just reports the current
        // time.
        state.Clock().Advance(std::atoll(req.get_param_value("advance").c_str()));
        state.Save();
        Answer(res, 200, FormatAtomTime(state.Clock().Now()));
    }));
    // Taking the mutex keeps the snapshot from showing a half-applied change.
    server.Get("/admin/state", LoopbackOnly([&](const auto&, auto& res) {
        std::lock_guard lock(state.Mutex());
        res.set_content(state.ToXml(), "application/xml; charset=UTF-8");
    }));
}

}  // namespace gservice
