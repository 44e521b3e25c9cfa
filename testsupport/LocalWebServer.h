#pragma once
// A small HTTP server of a test's own on 127.0.0.1 and a free port, serving on a thread of its own
// until the test ends. Handlers are added to Server() before or while it serves.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testenv {

class LocalWebServer {
public:
    LocalWebServer() {
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Stopped before it runs, the server would never end.
        while (!FServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalWebServer() {
        FServer.stop();
        FThread.join();
    }
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    httplib::Server& Server() { return FServer; }
    int Port() const { return FPort; }
    // "<scheme>://127.0.0.1:<port>" and the path.
    std::string Url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(FPort) + path;
    }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

}  // namespace testenv
