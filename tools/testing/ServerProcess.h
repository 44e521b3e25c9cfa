#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace standin {

// A local server started for one test: it prints the port it listens on as its first line.
// The process is ended with the object (or by Stop), and with the test process if that dies.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ServerProcess(ServerProcess&& o) noexcept;
    ServerProcess& operator=(ServerProcess&& o) noexcept;
    ~ServerProcess();

    // Runs argv (argv[0] is the program's path) and waits for the port; throws when none comes.
    void Start(const std::vector<std::string>& argv);
    void Stop();
    int Port() const { return FPort; }

private:
    pid_t FPid = -1;
    int FPort = 0;
};

}  // namespace standin
