#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// The time-outs of one attempt and of its one retry, in milliseconds. Each limits the name
// resolution and connection, and how long the transfer may stall without a byte moving.
struct HttpTimeouts {
    long FirstMs = 300000;
    long RetryMs = 600000;
    // VANTREL_TIMEOUT_MS and VANTREL_RETRY_TIMEOUT_MS override the defaults (tests use short ones).
    static HttpTimeouts FromEnvironment();
};

// The outcome of one exchange that reached an answer.
struct HttpReply {
    long Status = 0;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;  // in arrival order
    // The value of the first header of that name (case-insensitive); empty when absent.
    std::string Header(const std::string& name) const;
};

// One synchronous HTTP exchange on libcurl: redirects are never followed, headers go out in the
// order they were set, and no proxy is used unless one is chosen. A transport failure throws
// LibraryError with the HTTP layer's number (kErrTimeout …).
class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    void Open(const std::string& method, const std::string& url);
    void SetTimeout(long milliseconds);
    void SetRequestHeader(const std::string& name, const std::string& value);
    // A reply body longer than this ends the transfer with LibraryError kErrRequest; 0: no limit.
    void SetMaxBodyBytes(std::size_t bytes) { FMaxBodyBytes = bytes; }

    // The named proxy, with no bypass list; the credentials, when a user name is given, go to
    // that proxy only (proxy authentication), never to the origin.
    void SetNamedProxy(const std::string& hostAndPort, const std::string& user, const std::string& password);
    // A direct connection, whatever the environment says.
    void SetNoProxy();
    // The proxy the environment configures (http_proxy, https_proxy, all_proxy, no_proxy).
    void SetSystemProxy();

    HttpReply Send(const std::string& body);

    // After a failed Send: true when the request had been handed to the service (or the proxy)
    // before the failure, so it may have been acted on.
    bool ReachedPeer() const { return FReachedPeer; }

    const std::string& Method() const { return FMethod; }
    const std::string& Url() const { return FUrl; }

private:
    void* FCurl = nullptr;
    std::string FMethod, FUrl;
    long FTimeoutMs = 300000;
    std::size_t FMaxBodyBytes = 0;
    std::vector<std::pair<std::string, std::string>> FHeaders;
    enum class ProxyMode { None, Named, System } FProxyMode = ProxyMode::None;
    std::string FProxy, FProxyUser, FProxyPassword;
    bool FReachedPeer = false;
};

// Chooses the request's route from Setting.xml, which is read afresh for every attempt.
void ApplyProxy(HttpRequest& request);

}  // namespace vantrel
