#pragma once
// The requests of one CalDAV account: every one over https (http to loopback only), with the
// account's credentials when it has any, through Vantrel's HTTP layer and the proxy choice.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/HttpRequest.h"

namespace caldav {

using DavReply = vantrel::HttpReply;
using DavHeaders = std::vector<std::pair<std::string, std::string>>;

class DavClient {
public:
    // `user` empty: no credentials are sent.
    DavClient(std::string user, std::string password);

    // One exchange; the reply whatever its status. Throws DavError for an address that would send
    // the credentials in plain text, and for a transport failure (the request may have reached
    // the server: a lost reply).
    DavReply Send(const std::string& method, const std::string& url, const std::string& body = {},
                  const DavHeaders& headers = {});

    // How many requests were sent since the client was made.
    int Requests() const { return FRequests; }

    // Watches every exchange: called with no reply before a request goes, and with the reply
    // after it came. It may throw, which the caller then sees as a transport failure.
    using Observer = std::function<void(const std::string& method, const std::string& url, const DavReply* reply)>;
    void SetObserver(Observer o) { FObserver = std::move(o); }

private:
    std::string FUser, FPassword;
    int FRequests = 0;
    Observer FObserver;
};

}  // namespace caldav
