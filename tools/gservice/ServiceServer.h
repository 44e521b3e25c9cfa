#pragma once
#include <httplib.h>

#include <functional>
#include <string>

#include "tools/gservice/FaultRules.h"
#include "tools/gservice/RequestLog.h"
#include "tools/gservice/ServiceState.h"

namespace gservice {

// The calendar service's HTTP face: sign-in, the calendar-list feeds and calendar creation,
// the event feed, the iCalendar export, the batch feed and single-entry edits, plus the admin
// paths tests use. Private paths need a token; the first request of a session is answered with a
// 302 that sets the session cookie, as the real service did.
class ServiceServer {
public:
    explicit ServiceServer(ServiceState& state);

    // Binds to host:port (0 picks a free port); the bound port, or -1.
    int Bind(const std::string& host, int port);
    void Listen();
    void Stop();

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    enum class AuthResult { Signed, Anonymous, Answered };

    // Records the request and applies a fault rule before `h` runs.
    Handler Served(Handler h);
    AuthResult Authenticate(const httplib::Request& req, httplib::Response& res, std::string& account,
                            bool required);

    void SignIn(const httplib::Request& req, httplib::Response& res);
    void CalendarList(const httplib::Request& req, httplib::Response& res, const std::string& feed);
    void CreateCalendar(const httplib::Request& req, httplib::Response& res);
    void EventFeed(const httplib::Request& req, httplib::Response& res);
    void Export(const httplib::Request& req, httplib::Response& res);
    void Batch(const httplib::Request& req, httplib::Response& res);
    void EditEvent(const httplib::Request& req, httplib::Response& res);

    // The calendar a feed path names, after the access checks; null when `res` holds the refusal.
    ServiceCalendar* Readable(const httplib::Request& req, httplib::Response& res, const std::string& id,
                              const std::string& visibility, bool write);

    ServiceState& FState;
    RequestLog FLog;
    FaultRules FFaults;
    httplib::Server FServer;
};

}  // namespace gservice
