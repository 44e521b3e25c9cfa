#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace weatherstand {

// A weatherstand process for one test: on 127.0.0.1 with a free port, stopped with the object.
class WeatherStandIn {
public:
    explicit WeatherStandIn(const std::string& fault = {});
    WeatherStandIn(const WeatherStandIn&) = delete;
    WeatherStandIn& operator=(const WeatherStandIn&) = delete;
    ~WeatherStandIn();

    int Port() const { return FPort; }
    std::string BaseUrl() const;  // http://127.0.0.1:<port>
    // 404, 500, errorpage, garbage, stall, or empty for recorded replies.
    void SetFault(const std::string& kind);
    // "METHOD TARGET<TAB>User-Agent" per forecast request, in order.
    std::vector<std::string> Requests();
    void Stop();

private:
    pid_t FPid = -1;
    int FPort = 0;
};

}  // namespace weatherstand
