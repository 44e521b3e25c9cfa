/*
 * Runs a server program as a child process with its stdout on a pipe, reads the port the child
 * prints as its first line, and ends the child with SIGTERM when stopped, reassigned or destroyed.
 * Start calls Stop first, so one object owns at most one child at a time. Moves hand the pid over
 * and leave -1 behind, so only one object signals and reaps a given child.
 */
#include "tools/testing/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace standin {

ServerProcess::ServerProcess(ServerProcess&& o) noexcept
    : FPid(std::exchange(o.FPid, -1)), FPort(o.FPort) {}

ServerProcess& ServerProcess::operator=(ServerProcess&& o) noexcept {
    if (this != &o) {
        Stop();
        FPid = std::exchange(o.FPid, -1);
        FPort = o.FPort;
    }
    return *this;
}

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Start(const std::vector<std::string>& argv) {
    Stop();
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a test that crashed
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> raw;
        for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // Reached only if execv fails. The write end closes with the child, so the parent reads
        // EOF, gets port 0 and throws.
        _exit(127);
    }
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Each poll waits up to 10 s afresh. The loop ends on a newline, a timeout, or EOF or an error
    // from read.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[64];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // atoi stops at the first non-digit, so "41234\n" gives 41234, and empty or non-numeric output
    // gives 0, which counts as a failed start.
    FPort = std::atoi(line.c_str());
    if (FPort <= 0) {
        Stop();
        throw std::runtime_error(argv.front() + " did not start");
    }
}

void ServerProcess::Stop() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int status = 0;
        // Blocks until the child exits and reaps it.
        waitpid(FPid, &status, 0);
        FPid = -1;
    }
}

}  // namespace standin
