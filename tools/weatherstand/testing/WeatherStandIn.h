#pragma once
#include "tools/testing/ServerProcess.h"

#include <string>
#include <vector>

namespace weatherstand {

// A weatherstand process for one test: on 127.0.0.1 with a free port, stopped with the object.
class WeatherStandIn {
public:
    explicit WeatherStandIn(const std::string& fault = {});
    WeatherStandIn(const WeatherStandIn&) = delete;
    WeatherStandIn& operator=(const WeatherStandIn&) = delete;

    int Port() const { return FServer.Port(); }
    std::string BaseUrl() const;  // http://127.0.0.1:<port>
    // 404, 500, errorpage, garbage, stall, or empty for recorded replies.
    void SetFault(const std::string& kind);
    // "METHOD TARGET<TAB>User-Agent" per forecast request, in order.
    std::vector<std::string> Requests();
    void Stop();

private:
    standin::ServerProcess FServer;
};

}  // namespace weatherstand
