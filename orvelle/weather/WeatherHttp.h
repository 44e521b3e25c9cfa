#pragma once
// One forecast request with libcurl: time-outs for the connection and the whole exchange, the
// proxy the settings choose, a User-Agent, redirects within http and https. Blocking: call it off
// the user-interface thread.
#include <string>

namespace orvelle {

struct TWeatherProxy {
    enum TMode { None, System, Manual };
    TMode Mode = None;
    std::string Server;    // host of a manual proxy
    std::string Port;      // decimal
    std::string User;      // empty: no credentials
    std::string Password;
};

struct TFetchOptions {
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
    TWeatherProxy Proxy;
};

struct TWeatherReply {
    bool Ok = false;      // a 2xx reply arrived whole
    long Status = 0;      // the HTTP status, 0 when none came
    std::string Body;
    std::string Error;    // why it failed, for the log
};

TWeatherReply FetchWeather(const std::string& url, const TFetchOptions& options);

// "Orvelle/<version>"
std::string WeatherUserAgent();

}  // namespace orvelle
