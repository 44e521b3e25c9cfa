#pragma once
#include <httplib.h>

#include <string>

#include "tools/gservice/testing/StandIn.h"

// A bare HTTP client for the stand-in's own tests: what a caller sends is exactly what is written
// here, so the service's answers to each form of request can be checked.
struct ServiceReply {
    int Status = 0;
    std::string Body;
    httplib::Headers Headers;
    std::string Header(const char* name) const {
        const auto it = Headers.find(name);
        return it == Headers.end() ? std::string() : it->second;
    }
};

class ServiceClient {
public:
    explicit ServiceClient(const gservice::StandIn& s) : FClient("127.0.0.1", s.Port()) {}

    ServiceReply Send(const std::string& method, const std::string& path, const std::string& body = {},
                      httplib::Headers headers = {}, const std::string& contentType = "application/atom+xml") {
        if (!FToken.empty()) headers.emplace("Authorization", "GoogleLogin auth=" + FToken);
        if (!FCookie.empty()) headers.emplace("Cookie", FCookie);
        httplib::Result r = method == "GET"    ? FClient.Get(path, headers)
                            : method == "POST" ? FClient.Post(path, headers, body, contentType)
                            : method == "PUT"  ? FClient.Put(path, headers, body, contentType)
                                               : FClient.Delete(path, headers);
        ServiceReply reply;
        if (r) reply = {r->status, r->body, r->headers};
        return reply;
    }

    // Signs in with a form body as given; keeps the token when one comes back.
    ServiceReply SignInRaw(const std::string& form) {
        ServiceReply r = Send("POST", "/accounts/ClientLogin", form, {}, "application/x-www-form-urlencoded");
        const auto at = r.Body.find("Auth=");
        if (r.Status == 200 && at != std::string::npos) FToken = r.Body.substr(at + 5, r.Body.find('\n', at) - at - 5);
        return r;
    }
    ServiceReply SignIn(const std::string& email, const std::string& password) {
        return SignInRaw("Email=" + gservice::StandIn::Encode(email) + "&Passwd=" + gservice::StandIn::Encode(password) +
                         "&source=test&service=cl&accountType=HOSTED_OR_GOOGLE");
    }

    // A GET that answers the session's 302 by taking its cookie, as the library does.
    ServiceReply Get(const std::string& path) {
        ServiceReply r = Send("GET", path);
        if (r.Status == 302) {
            FCookie = r.Header("Set-Cookie");
            r = Send("GET", path);
        }
        return r;
    }
    ServiceReply Post(const std::string& path, const std::string& body) {
        ServiceReply r = Send("POST", path, body);
        if (r.Status == 302) {
            FCookie = r.Header("Set-Cookie");
            r = Send("POST", path, body);
        }
        return r;
    }

    std::string FToken, FCookie;

private:
    httplib::Client FClient;
};
