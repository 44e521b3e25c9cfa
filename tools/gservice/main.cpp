// gservice: a local stand-in of the calendar service (or, with --proxy, a small HTTP proxy) for
// tests and for running the whole system on a machine with no account.
//
//   gservice [--port N] [--state DIR] [--host 127.0.0.1]
//   gservice --proxy [--proxy-auth user:password] [--port N]
//
// Port 0 (the default) picks a free port. The bound port is printed on the first line of the
// standard output once the server accepts connections.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "platform/Folders.h"
#include "tools/gservice/ProxyServer.h"
#include "tools/gservice/ServiceServer.h"

namespace {

int Usage() {
    std::cerr << "usage: gservice [--port N] [--state DIR] [--host ADDRESS]\n"
                 "       gservice --proxy [--proxy-auth USER:PASSWORD] [--port N] [--host ADDRESS]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string state, host = "127.0.0.1", proxyAuth;
    bool proxy = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--port") port = std::atoi(value().c_str());
        else if (a == "--state") state = value();
        else if (a == "--host") host = value();
        else if (a == "--proxy") proxy = true;
        else if (a == "--proxy-auth") proxyAuth = value();
        else return Usage();
    }

    // The first line out is the port, which a caller that asked for port 0 reads.
    auto serve = [&](auto& server) {
        const int bound = server.Bind(host, port);
        if (bound <= 0) {
            std::cerr << "gservice: cannot listen on " << host << ":" << port << "\n";
            return 1;
        }
        std::cout << bound << std::endl;
        server.Listen();
        return 0;
    };
    if (proxy) {
        gservice::ProxyServer server(proxyAuth);
        return serve(server);
    }

    if (!state.empty() && !platform::EnsureFolder(state, 0700)) {
        std::cerr << "gservice: cannot create the state folder " << state << "\n";
        return 1;
    }
    gservice::ServiceState serviceState(state);
    gservice::ServiceServer server(serviceState);
    return serve(server);
}
