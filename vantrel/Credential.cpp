#include "vantrel/Credential.h"

#include "vantrel/Errors.h"
#include "vantrel/HttpRequest.h"
#include "vantrel/internal/LogText.h"
#include "vantrel/ServiceAddress.h"
#include "vantrel/Util.h"

namespace vantrel {

namespace {

// application/x-www-form-urlencoded: a password holding "&", "=" or "+" must reach the service
// as typed.
std::string FormEncode(const std::string& s) { return PercentEncode(s, "-_.~"); }

}  // namespace

void Credential::SetUserName(const std::string& v) {
    FUserName = v;
    FAuth.clear();
    FCookie.clear();
}

void Credential::SetPassword(const std::string& v) {
    FPassword = v;
    FAuth.clear();
    FCookie.clear();
}

std::string Credential::QueryAuthToken() {
    FAuth.clear();
    const HttpTimeouts timeouts = HttpTimeouts::FromEnvironment();
    const std::string body = "Email=" + FormEncode(FUserName) + "&Passwd=" + FormEncode(FPassword) +
                             "&source=Quillet1.0.0&service=cl&accountType=HOSTED_OR_GOOGLE";
    HttpRequest http;
    http.Open("POST", SecureUrl(LoginBaseUrl() + "/accounts/ClientLogin"));
    http.SetTimeout(timeouts.FirstMs);
    http.SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    WriteLog("Send Auth Reauest");
    ApplyProxy(http);
    HttpReply reply;
    try {
        reply = http.Send(body);
    } catch (const LibraryError& e) {
        // Signing in changes nothing at the service, so one more try is always safe.
        if (e.Number() != kErrTimeout) throw;
        http.SetTimeout(timeouts.RetryMs);
        reply = http.Send(body);
    }

    if (reply.Status == 200) {
        const auto at = reply.Body.find("Auth=");
        if (at != std::string::npos) {
            // The token ends with its line; a line break must never reach a header.
            const std::string token = reply.Body.substr(at + 5, reply.Body.find_first_of("\r\n", at) - (at + 5));
            if (!token.empty()) {
                FAuth = token;
                WriteLog("Auth Success");
                return {};
            }
        }
        // The body of a successful sign-in holds session secrets: it stays out of the log.
        WriteLog("Auth Fault");
        throw LibraryError(kErrRequest, "", "The sign-in reply holds no Auth token");
    }
    WriteLog("Auth Fault" + LogExcerpt(reply.Body));
    throw LibraryError(kErrRequest, "", reply.Body);
}

}  // namespace vantrel
