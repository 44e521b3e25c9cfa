// weatherstand: a local stand-in of the four forecast sources for tests and the demo run.
//   weatherstand [--host ADDRESS] [--port N] [--replies FOLDER] [--fault 404|500|errorpage|garbage|stall]
// Prints the port it listens on as the first line of its output.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "WeatherStand.h"

namespace {
weatherstand::WeatherStand* Running = nullptr;
void StopOnSignal(int) {
    if (Running) Running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", replies = WEATHERSTAND_REPLIES, fault;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "weatherstand: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--host") host = value();
        else if (a == "--port") port = std::stoi(value());
        else if (a == "--replies") replies = value();
        else if (a == "--fault") fault = value();
        else {
            std::fprintf(stderr, "usage: weatherstand [--host ADDRESS] [--port N] [--replies FOLDER] [--fault KIND]\n");
            return 2;
        }
    }
    weatherstand::WeatherStand stand(replies, fault);
    const int bound = stand.Bind(host, port);
    if (bound <= 0) {
        std::fprintf(stderr, "weatherstand: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("%d\n", bound);
    std::fflush(stdout);
    Running = &stand;
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    stand.Listen();
    return 0;
}
