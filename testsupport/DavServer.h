#pragma once
// A real CalDAV server for tests and benchmarks: Radicale (with a user and password) or Xandikos
// (without), started on 127.0.0.1 on a free port with its storage in a temporary folder, stopped
// and removed at the end. Where the server's program is missing, Available() is false and
// Missing() says why; under CI (the CI variable set) that must fail the test, never skip it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class DavServer {
public:
    enum class Kind { Radicale, Xandikos };

    explicit DavServer(Kind kind) : FKind(kind) {
        const char* program = kind == Kind::Radicale ? "/usr/bin/radicale" : "/usr/bin/xandikos";
        if (access(program, X_OK) != 0) {
            FMissing = std::string(program) + " is not installed (scripts/setup installs it)";
            return;
        }
        char pattern[] = "/tmp/orvelle-dav-XXXXXX";
        if (!mkdtemp(pattern)) {
            FMissing = "no temporary folder";
            return;
        }
        FFolder = pattern;
        FPort = FreePort();
        std::vector<std::string> args;
        if (kind == Kind::Radicale) {
            std::ofstream(FFolder + "/users") << "alice:s3cret\n";
            std::ofstream(FFolder + "/config") << "[server]\nhosts = 127.0.0.1:" << FPort
                                               << "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " << FFolder
                                               << "/users\nhtpasswd_encryption = plain\ndelay = 0\n"
                                                  "[storage]\nfilesystem_folder = "
                                               << FFolder << "/collections\n[logging]\nlevel = warning\n";
            args = {program, "-C", FFolder + "/config"};
        } else {
            args = {program, "-d", FFolder + "/store", "-l", "127.0.0.1", "-p", std::to_string(FPort), "--defaults"};
        }
        FPid = fork();
        if (FPid == 0) {
            const std::string log = FFolder + "/server.log";
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Answers()) return;
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        FMissing = std::string(program) + " did not answer on port " + std::to_string(FPort);
    }

    ~DavServer() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            int status = 0;
            waitpid(FPid, &status, 0);
        }
        std::error_code ec;
        if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
    }

    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    bool Available() const { return FMissing.empty(); }
    const std::string& Missing() const { return FMissing; }
    static bool MustRun() { return std::getenv("CI") && *std::getenv("CI"); }

    Kind Which() const { return FKind; }
    const char* Name() const { return FKind == Kind::Radicale ? "Radicale" : "Xandikos"; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    // The account the server knows (Xandikos asks for none).
    std::string User() const { return FKind == Kind::Radicale ? "alice" : ""; }
    std::string Password() const { return FKind == Kind::Radicale ? "s3cret" : ""; }
    // The folder a Radicale collection at `path` ("/alice/work/") keeps its items in, one file
    // each: a benchmark fills a large calendar there instead of sending thousands of requests.
    std::string StorageOf(const std::string& path) const { return FFolder + "/collections/collection-root" + path; }
    // Where new calendars of the user go.
    std::string Home() const { return Base() + (FKind == Kind::Radicale ? "/alice/" : "/user/calendars/"); }

private:
    static int FreePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        return ntohs(a.sin_port);
    }

    bool Answers() const {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(FPort));
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    }

    Kind FKind;
    std::string FFolder, FMissing;
    int FPort = 0;
    pid_t FPid = -1;
};

}  // namespace testsupport
