/*
 * Carries one length-prefixed report from the runner to the window over a Unix-domain stream
 * socket, named by a numeric handle, in a private per-user folder. The listener binds and listens,
 * and AcceptOne takes connections only from processes of the same uid. Each TReportConnection
 * collects bytes in FBuffer until a whole frame has arrived, keeps it in FText and answers with
 * one byte. The sender connects, writes the frame and blocks until that byte arrives, so a
 * successful Send means the listener took the report.
 */
#include "platform/ReportChannel.h"

#include "platform/Folders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Ours and closed to everyone else; a folder that is not is never used, so no other user can place
// or read a socket there.
bool PrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

// The path has two levels: the base (XDG_RUNTIME_DIR, or /tmp/orvelle-<uid>/), then orvelle-sync
// inside it. The /tmp base and the inner folder must both pass PrivateFolder, otherwise the result
// is empty.
std::string PrivateRuntimeFolder() {
    std::string base;
    const char* x = std::getenv("XDG_RUNTIME_DIR");
    if (x && *x == '/' && FolderExists(x)) {
        base = WithSlash(x);
    } else {
        base = "/tmp/orvelle-" + std::to_string(getuid()) + "/";
        mkdir(base.c_str(), 0700);
        if (!PrivateFolder(base)) return {};
    }
    const std::string folder = base + "orvelle-sync";
    mkdir(folder.c_str(), 0700);
    return PrivateFolder(folder) ? folder + "/" : std::string();
}

// The memset leaves the terminating NUL in place, so a path as long as sun_path or longer is
// refused, as is an empty path.
bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE; partial
// sends are continued, and an error or a zero-byte send returns false.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ReportEndpointPath(std::uint64_t handle) {
    const std::string folder = PrivateRuntimeFolder();
    return folder.empty() ? std::string() : folder + std::to_string(handle) + ".sock";
}

TReportConnection::~TReportConnection() {
    if (FFd >= 0) close(FFd);
}

TReportConnection::State TReportConnection::Read() {
    // Once the socket is closed the outcome stays fixed: a report taken earlier still reads as
    // Report.
    if (FFd < 0) return FDone ? State::Report : State::Closed;
    char chunk[4096];
    for (;;) {
        // The loop drains everything that is ready until EAGAIN, so one call consumes all pending
        // bytes.
        ssize_t n = recv(FFd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // n == 0 is the peer's orderly close; any other error is treated the same way.
        if (n <= 0) {
            close(FFd);
            FFd = -1;
            return FDone ? State::Report : State::Closed;
        }
        if (FDone) continue;  // nothing may follow a report; what does is dropped
        FBuffer.append(chunk, static_cast<std::size_t>(n));
        if (FBuffer.size() < 4) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(FBuffer.data());
        // The length is read big-endian: the bytes 00 00 01 00 give 256.
        const std::uint32_t length = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                                     (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
        // The length is checked as soon as four bytes are there, so a bad header closes the
        // connection before FBuffer grows toward it.
        if (length > kMaxReportBytes) {
            close(FFd);
            FFd = -1;
            return State::Closed;
        }
        // A length of 5 needs FBuffer to hold 9 bytes before the frame counts as whole.
        if (FBuffer.size() - 4 < length) continue;
        FText = FBuffer.substr(4, length);
        // Any bytes after the frame in the same chunk are discarded here.
        FBuffer.clear();
        FDone = true;
        const char taken = 1;
        // This single byte is what TReportSender::Send waits for.
        WriteAll(FFd, &taken, 1);  // a sender that is gone already needs no answer
        return State::Report;
    }
    return FDone ? State::Report : State::Waiting;
}

TReportListener::~TReportListener() { Close(); }

bool TReportListener::Listen(std::uint64_t handle, std::string* error) {
    // Listening again first drops any earlier socket and unlinks its path.
    Close();
    const std::string path = ReportEndpointPath(handle);
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        SetError(error, "no private runtime folder for the report socket");
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        SetError(error, ErrnoText("socket"));
        return false;
    }
    int rc = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // For a Unix socket, EADDRINUSE means the path already exists. A test connect tells a live
    // listener from a stale file; only a stale file is unlinked, and bind is tried once more.
    if (rc != 0 && errno == EADDRINUSE) {
        // Left by a run that ended without cleaning up, unless someone still answers on it.
        int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0) close(probe);
        if (live) {
            close(fd);
            SetError(error, "another program listens on " + path);
            return false;
        }
        unlink(path.c_str());
        rc = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (rc != 0) {
        SetError(error, ErrnoText("bind"));
        close(fd);
        return false;
    }
    // The result is ignored; the folder itself was checked to be closed to others.
    chmod(path.c_str(), 0600);
    if (listen(fd, 8) != 0) {
        SetError(error, ErrnoText("listen"));
        close(fd);
        // After a successful bind the path exists, so a failed listen must remove it; Close does
        // the same for a working listener.
        unlink(path.c_str());
        return false;
    }
    FFd = fd;
    FPath = path;
    return true;
}

void TReportListener::Close() {
    if (FFd < 0) return;
    close(FFd);
    FFd = -1;
    unlink(FPath.c_str());
    FPath.clear();
}

std::unique_ptr<TReportConnection> TReportListener::AcceptOne() {
    if (FFd < 0) return nullptr;
    for (;;) {
        // Accepted sockets are nonblocking so Read never waits. ECONNABORTED means a client gave
        // up while still queued, so the next one is tried; EAGAIN and other errors return null.
        int fd = accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return nullptr;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        // SO_PEERCRED gives the connecting process's uid. A different uid, or a failed query,
        // closes and counts the connection, and the loop moves on to the next queued one.
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
            close(fd);
            ++FRefused;
            continue;
        }
        return std::make_unique<TReportConnection>(fd);
    }
}

TReportSender::~TReportSender() { Close(); }

bool TReportSender::Connect(std::uint64_t handle, std::string* error) {
    Close();
    sockaddr_un address{};
    const std::string path = ReportEndpointPath(handle);
    if (!FillAddress(path, address)) {
        SetError(error, "no private runtime folder for the report socket");
        return false;
    }
    // The socket is left blocking, so Send's recv waits for the answer once poll reports it.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetError(error, ErrnoText("socket"));
        return false;
    }
    int rc;
    do {
        rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        SetError(error, ErrnoText("connect") + " (" + path + ")");
        close(fd);
        return false;
    }
    FFd = fd;
    return true;
}

bool TReportSender::Send(const std::string& report, int timeoutMs, std::string* error) {
    if (FFd < 0) {
        SetError(error, "not connected");
        return false;
    }
    if (report.size() > kMaxReportBytes) {
        SetError(error, "report too large");
        return false;
    }
    const auto n = static_cast<std::uint32_t>(report.size());
    // The four length bytes go most significant first: a size of 300 gives 00 00 01 2C.
    std::string frame{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    frame += report;
    if (!WriteAll(FFd, frame.data(), frame.size())) {
        SetError(error, ErrnoText("send"));
        return false;
    }
    // poll waits at most timeoutMs for the listener's byte; a result of 0 is a timeout.
    pollfd p{FFd, POLLIN, 0};
    int rc;
    do {
        rc = poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) {
        SetError(error, "no answer from the receiver");
        return false;
    }
    char taken = 0;
    ssize_t got;
    do {
        // The byte's value is not checked; any byte counts as the answer, and 0 bytes means the
        // listener closed without answering.
        got = recv(FFd, &taken, 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got != 1) {
        SetError(error, got == 0 ? "the receiver closed the connection" : ErrnoText("recv"));
        return false;
    }
    return true;
}

void TReportSender::Close() {
    if (FFd < 0) return;
    close(FFd);
    FFd = -1;
}

}  // namespace platform
