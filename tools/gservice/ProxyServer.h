#pragma once
#include <httplib.h>

#include <string>

#include "tools/gservice/RequestLog.h"

namespace gservice {

// A small forward HTTP proxy for tests: it takes absolute-form requests, records them (headers
// included, so a test sees what reached the proxy), demands Basic proxy credentials when given
// some, and forwards to loopback origins only. Its own /admin/requests lists what it saw.
class ProxyServer {
public:
    // `credentials` "user:password"; empty: no proxy authentication.
    explicit ProxyServer(std::string credentials);

    int Bind(const std::string& host, int port);
    void Listen();

private:
    void Forward(const httplib::Request& req, httplib::Response& res);

    std::string FExpected;  // the Proxy-Authorization value required, or empty
    RequestLog FLog;
    httplib::Server FServer;
};

}  // namespace gservice
