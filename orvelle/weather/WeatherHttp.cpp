/*
 * Performs one blocking HTTP GET with libcurl and returns what happened as a TWeatherReply.
 * FetchWeather configures a fresh easy handle from TFetchOptions, and Collect appends the body to
 * reply.Body up to a size cap. Ok is set only when the transfer finished and the status was 2xx.
 * Otherwise Error holds a readable reason.
 */
#include "orvelle/weather/WeatherHttp.h"

#include "orvelle/core/GUITool.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace orvelle {

namespace {

// When a chunk would push the body past this cap, Collect returns 0. libcurl then ends the
// transfer with a write error, so FetchWeather reports a failure and clears the partial body.
constexpr std::size_t kMaxBody = 8 * 1024 * 1024;  // no forecast is this large

// libcurl write callback. target is reply.Body, set through CURLOPT_WRITEDATA. Returning fewer
// bytes than offered aborts the transfer: with 10 bytes of room left, a 100-byte chunk returns 0.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    const std::size_t n = size * count;
    if (body->size() + n > kMaxBody) return 0;  // aborts the transfer
    body->append(data, n);
    return n;
}

}  // namespace

// An empty file version still yields a well-formed agent: "Orvelle/0 (desktop calendar; weather)".
std::string WeatherUserAgent() {
    const std::string version = TGUITools::FileVersion();
    return "Orvelle/" + (version.empty() ? std::string("0") : version) + " (desktop calendar; weather)";
}

TWeatherReply FetchWeather(const std::string& url, const TFetchOptions& options) {
    static std::once_flag once;
    // curl_global_init must run once before any easy handle exists. call_once does this on the
    // first call from whichever thread comes first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    TWeatherReply reply;
    // The unique_ptr frees the handle on every return path below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        reply.Error = "the HTTP client could not be created";
        return reply;
    }
    CURL* c = curl.get();
    // libcurl writes a detailed message here on failure. The buffer lives until the function
    // returns, after curl_easy_perform.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, as needed when it runs on a worker
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.TotalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    const std::string agent = WeatherUserAgent();
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.Body);

    std::string proxy;
    switch (options.Proxy.Mode) {
        case TWeatherProxy::None:
            curl_easy_setopt(c, CURLOPT_PROXY, "");  // not even the environment's
            break;
        case TWeatherProxy::System:
            break;  // libcurl reads http_proxy, https_proxy and no_proxy
        case TWeatherProxy::Manual:
            proxy = "http://" + options.Proxy.Server + ":" + options.Proxy.Port;
            curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
            if (!options.Proxy.User.empty()) {
                curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, options.Proxy.User.c_str());
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, options.Proxy.Password.c_str());
            }
            break;
    }

    const CURLcode code = curl_easy_perform(c);
    // The status is read even after a failed transfer, so Status keeps whatever code arrived, or 0
    // when no reply came.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.Status);
    if (code != CURLE_OK) {
        // The buffer's detail is preferred over the generic text for the code. The body is cleared
        // so partial data is never parsed.
        reply.Error = errorText[0] ? errorText : curl_easy_strerror(code);
        reply.Body.clear();
        return reply;
    }
    // For a 404 the Error is "the server answered 404"; the body is kept and Ok stays false.
    if (reply.Status < 200 || reply.Status > 299) {
        reply.Error = "the server answered " + std::to_string(reply.Status);
        return reply;
    }
    reply.Ok = true;
    return reply;
}

}  // namespace orvelle
