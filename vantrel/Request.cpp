/*
 * Runs one service request. When the shared credential has no token, it signs in first, then sends
 * the token and any session cookie, and returns the body of a 200 or 201 reply. A timed-out send
 * is tried once more, with the retry time-out, only when it could not have changed anything. A 302
 * stores its cookie and repeats the whole request up to kMaxRepeats times; any other status throws
 * with the reply body.
 */
#include "vantrel/Request.h"

#include "vantrel/Errors.h"
#include "vantrel/HttpRequest.h"
#include "vantrel/ServiceAddress.h"
#include "vantrel/Util.h"

namespace vantrel {

namespace {

// The cookie as a Cookie header carries it: its name and value, without attributes.
std::string CookiePair(const std::string& setCookie) {
    // Example: "SID=abc; Path=/; HttpOnly" gives "SID=abc". An empty or blank header gives empty
    // text.
    std::string pair = setCookie.substr(0, setCookie.find(';'));
    const auto first = pair.find_first_not_of(" \t");
    const auto last = pair.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : pair.substr(first, last - first + 1);
}

// A shared empty body, so methods that send none pass a reference without building a temporary.
const std::string kNoBody;

}  // namespace

std::string Request::Execute(int vMethod, const std::string& vURL, const std::string& vPost) {
    const std::string method = ItemAt("GET|POST|PUT|DELETE", vMethod);
    const bool sendsBody = method == "POST" || method == "PUT";
    const HttpTimeouts timeouts = HttpTimeouts::FromEnvironment();

    for (int repeats = 0;; ++repeats) {
        // Checked on each pass, so the first request after SetUserName or SetPassword signs in
        // again.
        if (FCredential && FCredential->Auth().empty()) FCredential->QueryAuthToken();
        const std::string url = FCredential ? SecureUrl(vURL) : vURL;

        HttpRequest http;
        http.Open(method, url);
        http.SetTimeout(timeouts.FirstMs);
        http.SetRequestHeader("Content-Type", "application/atom+xml; charset=UTF-8");
        if (FCredential) {
            http.SetRequestHeader("Authorization", "GoogleLogin auth=" + FCredential->Auth());
            if (!FCredential->Cookie().empty()) http.SetRequestHeader("Cookie", FCredential->Cookie());
        }
        http.SetRequestHeader("Connection", "Keep-Alive");

        HttpReply reply;
        // The same HttpRequest is sent again; Send resets the handle, so only the time-out differs
        // on the retry.
        for (int attempt = 0;; ++attempt) {
            ApplyProxy(http);
            WriteLog("post1:" + url);
            try {
                reply = http.Send(sendsBody ? vPost : kNoBody);  // a batch is megabytes: not copied
            } catch (const LibraryError& e) {
                if (e.Number() != kErrTimeout) throw;
                // A change that reached the service may have been carried out: sending it again
                // could create every event of a batch twice.
                const bool safeToRepeat = method == "GET" || !http.ReachedPeer();
                if (attempt == 0 && safeToRepeat) {
                    WriteLog("timeout, trying once more:" + method + " " + url);
                    http.SetTimeout(timeouts.RetryMs);
                    continue;
                }
                WriteLog("timeout:" + method + " " + url);
                throw;
            }
            WriteLog("post2:" + url);
            break;
        }
        WriteLog("reply:" + std::to_string(reply.Status) + " " + std::to_string(reply.Body.size()) + " bytes");

        if (reply.Status == 200 || reply.Status == 201) return reply.Body;
        // The cookie is stored only when there is a credential, but the request repeats even
        // without one.
        if (reply.Status == 302 && repeats < kMaxRepeats) {
            const std::string cookie = CookiePair(reply.Header("Set-Cookie"));
            if (FCredential && !cookie.empty()) FCredential->SetCookie(cookie);
            continue;
        }
        WriteLog("Request error");
        throw LibraryError(kErrRequest, "Request", reply.Body);
    }
}

}  // namespace vantrel
