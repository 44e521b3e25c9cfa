/*
 * Runs the weatherstand executable as a child process through ServerProcess, one per test. It
 * drives the process's admin routes with short-lived httplib clients on the loopback address.
 * SetFault and Requests throw std::runtime_error when there is no answer or the status is not 200.
 */
#include "tools/weatherstand/testing/WeatherStandIn.h"

#include <httplib.h>

#include <sstream>
#include <stdexcept>

namespace weatherstand {

WeatherStandIn::WeatherStandIn(const std::string& fault) {
    std::vector<std::string> argv{WEATHERSTAND_PATH, "--host", "127.0.0.1", "--port", "0"};
    if (!fault.empty()) {
        argv.push_back("--fault");
        argv.push_back(fault);
    }
    FServer.Start(argv);
}

void WeatherStandIn::Stop() { FServer.Stop(); }

std::string WeatherStandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }

void WeatherStandIn::SetFault(const std::string& kind) {
    httplib::Client client("127.0.0.1", Port());
    // The kind is query-encoded; an empty kind switches back to the recorded replies.
    auto r = client.Post("/admin/fault?kind=" + httplib::detail::encode_query_param(kind), "", "text/plain");
    if (!r || r->status != 200) throw std::runtime_error("weatherstand: setting the fault failed");
}

std::vector<std::string> WeatherStandIn::Requests() {
    httplib::Client client("127.0.0.1", Port());
    auto r = client.Get("/admin/requests");
    if (!r || r->status != 200) throw std::runtime_error("weatherstand: reading the requests failed");
    std::vector<std::string> lines;
    std::istringstream in(r->body);
    // Each logged request is one line ending in a newline; empty lines are skipped.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace weatherstand
