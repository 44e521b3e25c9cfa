#pragma once
#include "platform/platform_export.h"
// The channel that carries the sync runner's one report to the month window: a Unix-domain stream
// socket in a private (0700) folder of the user's runtime folder, named by the decimal "window
// handle" both sides know from the runner's command line. A report is one frame: its length as four
// bytes, most significant first, then that many bytes of UTF-8. The listener answers a frame it has
// taken with one byte, so the runner knows it arrived before it ends.
#include <cstdint>
#include <string>
#include <memory>

namespace platform {

// The socket's path for a handle; empty when no private runtime folder can be made.
PLATFORM_EXPORT std::string ReportEndpointPath(std::uint64_t handle);

// Reports larger than this are refused by both sides: no report of a real run comes near it.
inline constexpr std::uint32_t kMaxReportBytes = 16u * 1024u * 1024u;

// One accepted connection, fed as its socket becomes readable.
class PLATFORM_EXPORT TReportConnection {
public:
    enum class State { Waiting, Report, Closed };

    explicit TReportConnection(int fd) : FFd(fd) {}
    ~TReportConnection();
    TReportConnection(const TReportConnection&) = delete;
    TReportConnection& operator=(const TReportConnection&) = delete;

    int Fd() const { return FFd; }
    // Reads what is there without blocking. Report: the whole frame has come (Text holds it, and the
    // sender has been answered); Closed: the peer went away, or sent something that is no report,
    // before a whole frame came.
    State Read();
    bool HasReport() const { return FDone; }
    // False once the peer has gone (or was sent away).
    bool Open() const { return FFd >= 0; }
    const std::string& Text() const { return FText; }

private:
    int FFd;
    std::string FBuffer;
    std::string FText;
    bool FDone = false;
};

// The month window's end: listens while it exists, removes its socket when it ends.
class PLATFORM_EXPORT TReportListener {
public:
    TReportListener() = default;
    ~TReportListener();
    TReportListener(const TReportListener&) = delete;
    TReportListener& operator=(const TReportListener&) = delete;

    // False, with the reason in *error, when the socket cannot be made. A socket left behind by an
    // earlier run that nobody listens on any more is replaced.
    bool Listen(std::uint64_t handle, std::string* error = nullptr);
    void Close();
    int Fd() const { return FFd; }
    const std::string& Path() const { return FPath; }

    // Takes one waiting connection without blocking; null when there is none. A peer that runs as
    // another user is refused (closed at once, counted in RefusedPeers).
    std::unique_ptr<TReportConnection> AcceptOne();
    int RefusedPeers() const { return FRefused; }

private:
    int FFd = -1;
    std::string FPath;
    int FRefused = 0;
};

// The runner's end: connects when the run starts and keeps the connection, so the listener sees the
// end of a runner that dies before it reports.
class PLATFORM_EXPORT TReportSender {
public:
    TReportSender() = default;
    ~TReportSender();
    TReportSender(const TReportSender&) = delete;
    TReportSender& operator=(const TReportSender&) = delete;

    bool Connect(std::uint64_t handle, std::string* error = nullptr);
    bool Connected() const { return FFd >= 0; }
    // Sends the frame and waits (at most timeoutMs) for the listener's answer. False, with the
    // reason in *error, when it did not arrive.
    bool Send(const std::string& report, int timeoutMs = 60000, std::string* error = nullptr);
    void Close();

private:
    int FFd = -1;
};

}  // namespace platform
