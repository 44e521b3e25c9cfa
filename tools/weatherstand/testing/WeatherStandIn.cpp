#include "tools/weatherstand/testing/WeatherStandIn.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace weatherstand {

WeatherStandIn::WeatherStandIn(const std::string& fault) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{WEATHERSTAND_PATH, "--host", "127.0.0.1", "--port", "0"};
    if (!fault.empty()) {
        argv.push_back("--fault");
        argv.push_back(fault);
    }
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stand-in outlives a test that crashed
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[64];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    FPort = std::atoi(line.c_str());
    if (FPort <= 0) {
        Stop();
        throw std::runtime_error("weatherstand did not start (" + std::string(WEATHERSTAND_PATH) + ")");
    }
}

WeatherStandIn::~WeatherStandIn() { Stop(); }

void WeatherStandIn::Stop() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
        FPid = -1;
    }
}

std::string WeatherStandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }

void WeatherStandIn::SetFault(const std::string& kind) {
    httplib::Client client("127.0.0.1", FPort);
    auto r = client.Post("/admin/fault?kind=" + httplib::detail::encode_query_param(kind), "", "text/plain");
    if (!r || r->status != 200) throw std::runtime_error("weatherstand: setting the fault failed");
}

std::vector<std::string> WeatherStandIn::Requests() {
    httplib::Client client("127.0.0.1", FPort);
    auto r = client.Get("/admin/requests");
    if (!r || r->status != 200) throw std::runtime_error("weatherstand: reading the requests failed");
    std::vector<std::string> lines;
    std::istringstream in(r->body);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace weatherstand
