/*
 * Sends one HTTP exchange through libcurl for each Send call. An HttpRequest first collects the
 * method, URL, headers, time-out, body limit and proxy mode. Send then resets the curl handle,
 * applies those settings, and gathers the body and the last header block through callbacks. A
 * progress callback ends a transfer that stays idle longer than the time-out, and a write callback
 * ends one whose body passes the limit; each of these becomes its own LibraryError, while other
 * libcurl failures map to the transport numbers. Environment variables may replace the first and
 * retry time-outs.
 */
#include "vantrel/internal/HttpRequest.h"

#include "util/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "vantrel/Errors.h"

namespace vantrel {

namespace {

// Only a whole positive decimal replaces the fallback: "1500" gives 1500, while "15s", "0", "-5"
// or an empty variable keep the fallback.
long EnvMilliseconds(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return (end && *end == '\0' && n > 0) ? n : fallback;
}

// curl_global_init must run before the first easy handle is made; call_once makes it run once even
// when two threads build their first requests together.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Max 0 means no limit; TooLarge lets Send tell an abort caused by the limit from any other write
// error.
struct BodyTarget {
    std::string* Body = nullptr;
    std::size_t Max = 0;
    bool TooLarge = false;
};

// libcurl passes size*count bytes per call, and any other return value aborts the transfer with
// CURLE_WRITE_ERROR. Example: with Max 100, Body holding 90 and a chunk of 20, 110 exceeds 100, so
// the chunk is refused and Body keeps its 90 bytes.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
    auto* t = static_cast<BodyTarget*>(target);
    if (t->Max > 0 && t->Body->size() + size * count > t->Max) {
        t->TooLarge = true;
        return 0;  // ends the transfer
    }
    t->Body->append(data, size * count);
    return size * count;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* target) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(target);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // rfind at position 0 is a starts-with test. Clearing the list here means the reply keeps only
    // the headers of the final response.
    if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();  // a new status line (proxy answer, 100 Continue) starts a new header block
        return size * count;
    }
    // Lines without a colon, such as the blank line that ends a block, are skipped. Leading blanks
    // of the value are dropped; trailing ones are kept.
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? std::string() : value.substr(first);
        headers->emplace_back(line.substr(0, colon), value);
    }
    return size * count;
}

// Ends a transfer in which no byte has moved for the time-out, as a receive or send time-out
// would; a long transfer that keeps moving is never cut off.
struct IdleWatch {
    // Last starts when the watch is made, so a connection that never moves a byte also counts as
    // idle from that moment.
    std::chrono::steady_clock::time_point Last = std::chrono::steady_clock::now();
    curl_off_t Down = 0, Up = 0;
    long TimeoutMs = 0;
    bool TimedOut = false;
};

// libcurl calls this periodically during the transfer, and a nonzero return aborts it with
// CURLE_ABORTED_BY_CALLBACK. Example: with TimeoutMs 30000 and counters unchanged for 31 s,
// TimedOut is set and the transfer ends. With TimeoutMs 0, any call that sees no new bytes ends
// it.
int WatchIdle(void* target, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* w = static_cast<IdleWatch*>(target);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != w->Down || ulnow != w->Up) {
        w->Down = dlnow;
        w->Up = ulnow;
        w->Last = now;
        return 0;
    }
    if (now - w->Last > std::chrono::milliseconds(w->TimeoutMs)) {
        w->TimedOut = true;
        return 1;
    }
    return 0;
}

// Any code not listed here becomes kErrConnectionError.
long ErrorNumber(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return kErrTimeout;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return kErrInvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return kErrNameNotResolved;
        case CURLE_COULDNT_CONNECT: return kErrCannotConnect;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: return kErrSecureFailure;
        default: return kErrConnectionError;
    }
}

}  // namespace

// A variable that is unset or not a positive whole number keeps the member's default.
HttpTimeouts HttpTimeouts::FromEnvironment() {
    HttpTimeouts t;
    t.FirstMs = EnvMilliseconds("VANTREL_TIMEOUT_MS", t.FirstMs);
    t.RetryMs = EnvMilliseconds("VANTREL_RETRY_TIMEOUT_MS", t.RetryMs);
    return t;
}

// Returns the first header with this name, ignoring case. A missing header and one sent empty both
// give empty text.
std::string HttpReply::Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
        if (util::EqualsIgnoreCase(n, name)) return v;
    return {};
}

// Throws when curl_easy_init fails, so FCurl is not null in any constructed object.
HttpRequest::HttpRequest() {
    GlobalInit();
    FCurl = curl_easy_init();
    if (!FCurl) throw LibraryError(kErrConnectionError, "HttpRequest", "The HTTP layer could not start");
}

HttpRequest::~HttpRequest() { curl_easy_cleanup(static_cast<CURL*>(FCurl)); }

// Only records the values; nothing is sent until Send. Settings persist across Send calls, so a
// retry reuses them.
void HttpRequest::Open(const std::string& method, const std::string& url) {
    FMethod = method;
    FUrl = url;
}

void HttpRequest::SetTimeout(long milliseconds) { FTimeoutMs = milliseconds; }

// Names are matched ignoring case, so each header is sent once and keeps the position where it was
// first set.
void HttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& h : FHeaders)
        if (util::EqualsIgnoreCase(h.first, name)) {
            h.second = value;
            return;
        }
    FHeaders.emplace_back(name, value);
}

void HttpRequest::SetNamedProxy(const std::string& hostAndPort, const std::string& user,
                                const std::string& password) {
    FProxyMode = ProxyMode::Named;
    FProxy = hostAndPort;
    FProxyUser = user;
    FProxyPassword = password;
}

void HttpRequest::SetNoProxy() {
    FProxyMode = ProxyMode::None;
    FProxy.clear();
    FProxyUser.clear();
    FProxyPassword.clear();
}

void HttpRequest::SetSystemProxy() {
    FProxyMode = ProxyMode::System;
    FProxy.clear();
    FProxyUser.clear();
    FProxyPassword.clear();
}

// The reset clears the options of any earlier Send; every option is then set again from the
// members. The error buffer is local and stays alive through curl_easy_perform.
HttpReply HttpRequest::Send(const std::string& body) {
    CURL* c = static_cast<CURL*>(FCurl);
    curl_easy_reset(c);
    HttpReply reply;
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, FUrl.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed here: callers see the 3xx status and decide for themselves.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The same value bounds the connect phase; once connected, the idle watch takes over.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, FTimeoutMs);
    IdleWatch watch;
    watch.TimeoutMs = FTimeoutMs;
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchIdle);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
    // Both callback targets point into locals that outlive curl_easy_perform.
    BodyTarget collected{&reply.Body, FMaxBodyBytes};
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply.Headers);

    // Example: "DELETE" with an empty body gets a custom verb and no body, while "POST" with an
    // empty body still sends a zero-length body. libcurl does not copy POSTFIELDS, so `body` must
    // stay alive until perform returns.
    if (FMethod == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        if (FMethod != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, FMethod.c_str());
        if (FMethod == "POST" || FMethod == "PUT" || !body.empty()) {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
    }

    struct curl_slist* headers = nullptr;
    for (const auto& [name, value] : FHeaders)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // An empty "Expect:" removes the header libcurl would add to larger POSTs.
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    switch (FProxyMode) {
        case ProxyMode::None:
            curl_easy_setopt(c, CURLOPT_PROXY, "");  // the environment's proxy is not wanted either
            break;
        case ProxyMode::Named:
            curl_easy_setopt(c, CURLOPT_PROXY, FProxy.c_str());
            // An empty NOPROXY stops the environment's no_proxy list from sending hosts around the
            // named proxy.
            curl_easy_setopt(c, CURLOPT_NOPROXY, "");
            if (!FProxyUser.empty()) {
                curl_easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
                curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, FProxyUser.c_str());
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, FProxyPassword.c_str());
            }
            break;
        case ProxyMode::System:
            break;  // libcurl reads the proxy variables of the environment by itself
    }

    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    // A request size above zero means request bytes went out. Request.cpp reads this flag to
    // decide whether a timed-out change may be sent again.
    long requestSize = 0;
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestSize);
    FReachedPeer = requestSize > 0;
    // The two self-made aborts are checked first; otherwise they would map to the generic
    // connection error.
    if (rc == CURLE_ABORTED_BY_CALLBACK && watch.TimedOut)
        throw LibraryError(kErrTimeout, "HttpRequest", "The operation timed out");
    if (rc == CURLE_WRITE_ERROR && collected.TooLarge)
        throw LibraryError(kErrRequest, "HttpRequest",
                           "The reply is larger than " + std::to_string(FMaxBodyBytes) + " bytes");
    if (rc != CURLE_OK) {
        // The error buffer's detail is preferred over libcurl's generic text for the code.
        std::string text = *error ? error : curl_easy_strerror(rc);
        throw LibraryError(ErrorNumber(rc), "HttpRequest", text);
    }
    // The status is read only after a completed exchange; replies of any status are returned, not
    // thrown.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.Status);
    return reply;
}

}  // namespace vantrel
