#include "caldav/DavClient.h"

#include "caldav/DavAddress.h"
#include "caldav/DavError.h"
#include "vantrel/Base64.h"
#include "vantrel/Util.h"

#include <exception>

namespace caldav {

namespace {

std::string BasicAuth(const std::string& user, const std::string& password) {
    std::string encoded = vantrel::Base64().Encode(user + ":" + password);
    std::erase_if(encoded, [](char c) { return c == '\r' || c == '\n'; });
    return "Basic " + encoded;
}

}  // namespace

DavClient::DavClient(std::string user, std::string password) : FUser(std::move(user)), FPassword(std::move(password)) {}

DavReply DavClient::Send(const std::string& method, const std::string& url, const std::string& body,
                         const DavHeaders& headers) {
    if (CarriesCredentials(url))
        throw DavError("Type the user name and password in their own fields, not in the server address");
    if (!IsSafeAddress(url))
        throw DavError("Orvelle does not send calendars or passwords unencrypted: " + url +
                       " must start with https:// (plain http is only for this computer's own addresses)");
    vantrel::HttpRequest http;
    http.Open(method, url);
    http.SetTimeout(vantrel::HttpTimeouts::FromEnvironment().FirstMs);
    for (const auto& [name, value] : headers) http.SetRequestHeader(name, value);
    if (!FUser.empty()) http.SetRequestHeader("Authorization", BasicAuth(FUser, FPassword));
    http.SetNoProxy();
    try {
        vantrel::ApplyProxy(http);
    } catch (const std::exception& e) {
        vantrel::WriteLog(std::string("caldav: the proxy settings could not be read, going direct: ") + e.what());
    }
    if (FObserver) FObserver(method, url, nullptr);
    ++FRequests;
    DavReply reply;
    try {
        reply = http.Send(body);
    } catch (const std::exception& e) {
        vantrel::WriteLog("caldav: " + method + " " + url + " failed: " + e.what());
        throw DavError("The server " + url + " could not be reached: " + e.what());
    }
    vantrel::WriteLog("caldav: " + method + " " + url + " " + std::to_string(reply.Status));
    if (FObserver) try {
            FObserver(method, url, &reply);
        } catch (const std::exception& e) {
            throw DavError("The reply of the server " + url + " was lost: " + e.what());
        }
    return reply;
}

}  // namespace caldav
