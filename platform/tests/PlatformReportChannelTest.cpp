#include "platform/ReportChannel.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <thread>

using namespace testenv;
using platform::TReportConnection;
using platform::TReportListener;
using platform::TReportSender;

namespace {

// Accepts the next connection, waiting for it.
std::unique_ptr<TReportConnection> AcceptWaiting(TReportListener& listener) {
    for (int i = 0; i < 500; ++i) {
        if (auto c = listener.AcceptOne()) return c;
        pollfd p{listener.Fd(), POLLIN, 0};
        poll(&p, 1, 10);
    }
    return nullptr;
}

// Reads until the connection has a report or is closed.
TReportConnection::State ReadUntilSettled(TReportConnection& c) {
    for (int i = 0; i < 1000; ++i) {
        TReportConnection::State s = c.Read();
        if (s != TReportConnection::State::Waiting) return s;
        pollfd p{c.Fd(), POLLIN, 0};
        poll(&p, 1, 10);
    }
    return TReportConnection::State::Waiting;
}

}  // namespace

TEST(PlatformReportChannel, TheEndpointLiesInAPrivateFolderNamedByTheHandle) {
    FakeHome home;
    const std::string path = platform::ReportEndpointPath(4242);
    EXPECT_EQ(home.Dir / "run/orvelle-sync/4242.sock", path);
    EXPECT_EQ(0700u, Mode(home.Dir / "run/orvelle-sync"));

    // A folder that others may enter is not used: nobody else may place or reach our socket.
    chmod((home.Dir / "run/orvelle-sync").c_str(), 0755);
    EXPECT_EQ("", platform::ReportEndpointPath(4242));
    TReportListener listener;
    std::string error;
    EXPECT_FALSE(listener.Listen(4242, &error));
    EXPECT_NE("", error);
}

TEST(PlatformReportChannel, AReportOfAnySizeArrivesWholeAndTheSenderLearnsItWasTaken) {
    FakeHome home;
    TReportListener listener;
    ASSERT_TRUE(listener.Listen(77));
    EXPECT_EQ(0600u, Mode(listener.Path()) & 0777u);

    // UTF-8 text, line breaks and a size far beyond any fixed buffer.
    std::string big = "True\r\nKalender für Zoë synced successfully.\r\n";
    while (big.size() < 300000) big += "Weekly 日本語 (local) is updated.\r\n";
    for (const std::string& report : {std::string("False"), std::string(), big}) {
        bool sent = false;
        std::string error;
        std::thread runner([&] {
            TReportSender sender;
            if (sender.Connect(77, &error)) sent = sender.Send(report, 10000, &error);
        });
        auto c = AcceptWaiting(listener);
        ASSERT_TRUE(c);
        EXPECT_EQ(TReportConnection::State::Report, ReadUntilSettled(*c));
        runner.join();
        EXPECT_TRUE(sent) << error;
        EXPECT_EQ(report, c->Text());
        // The runner has gone: the connection ends, the report stays.
        EXPECT_EQ(TReportConnection::State::Report, ReadUntilSettled(*c));
    }
}

TEST(PlatformReportChannel, ARunnerThatEndsWithoutAReportIsSeenToHaveGone) {
    FakeHome home;
    TReportListener listener;
    ASSERT_TRUE(listener.Listen(5));

    // A runner killed in the middle of its run: connected, half a frame written, then gone.
    pid_t child = fork();
    if (child == 0) {
        TReportSender sender;
        if (!sender.Connect(5)) _exit(1);
        pause();
        _exit(0);
    }
    auto c = AcceptWaiting(listener);
    ASSERT_TRUE(c);
    EXPECT_EQ(TReportConnection::State::Waiting, c->Read());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(TReportConnection::State::Closed, ReadUntilSettled(*c));
    EXPECT_FALSE(c->HasReport());

    // A frame cut short is no report either.
    std::thread partial([] {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string path = platform::ReportEndpointPath(5);
        std::memcpy(a.sun_path, path.c_str(), path.size());
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            const char head[] = {0, 0, 0, 10, 'T', 'r'};
            (void)!write(fd, head, sizeof head);
        }
        close(fd);
    });
    auto cut = AcceptWaiting(listener);
    partial.join();
    ASSERT_TRUE(cut);
    EXPECT_EQ(TReportConnection::State::Closed, ReadUntilSettled(*cut));
}

TEST(PlatformReportChannel, ASocketLeftBehindIsReplacedButALiveListenerIsNot) {
    FakeHome home;
    // A crashed Orvelle leaves its socket file behind.
    const std::string path = platform::ReportEndpointPath(9);
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    ASSERT_EQ(0, bind(stale, reinterpret_cast<sockaddr*>(&a), sizeof a));
    close(stale);
    ASSERT_TRUE(Exists(path));
    TReportListener first;
    ASSERT_TRUE(first.Listen(9));
    TReportListener second;
    std::string error;
    EXPECT_FALSE(second.Listen(9, &error));
    EXPECT_NE(std::string::npos, error.find("listens"));

    // Closing removes the socket: a runner then learns at once that nobody listens.
    first.Close();
    TReportSender sender;
    EXPECT_FALSE(sender.Connect(9, &error));
}

// The first subordinate user id /etc/subuid gives this user (by name or number); 0 when none.
unsigned long SubordinateUid() {
    const passwd* pw = getpwuid(getuid());
    std::ifstream in("/etc/subuid");
    for (std::string line; std::getline(in, line);) {
        const size_t a = line.find(':'), b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string who = line.substr(0, a);
        if (who == std::to_string(getuid()) || (pw && who == pw->pw_name))
            return std::strtoul(line.c_str() + a + 1, nullptr, 10);
    }
    return 0;
}

// Acting as another user takes root: the test runs as root, or, as anyone else, again inside a
// user namespace where it is root and a subordinate user id of its own is a second user.
TEST(PlatformReportChannel, APeerOfAnotherUserIsRefused) {
    const char* inner = std::getenv("ORVELLE_TEST_OTHER_UID");
    if (geteuid() != 0) {
        const unsigned long sub = SubordinateUid();
        if (sub == 0)
            GTEST_SKIP() << "not root, and /etc/subuid gives this user no subordinate id for a user namespace";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command = "ORVELLE_TEST_OTHER_UID=1 unshare --map-root-user --map-users=" +
                                    std::to_string(sub) + ",1,1 '" + self +
                                    "' --gtest_filter=PlatformReportChannel.APeerOfAnotherUserIsRefused";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " ended with " << status;
        return;
    }
    const uid_t other = inner ? static_cast<uid_t>(std::strtoul(inner, nullptr, 10)) : 65534;
    FakeHome home;
    TReportListener listener;
    ASSERT_TRUE(listener.Listen(11));
    // Let the other user reach the socket, as a misconfigured folder would.
    for (const std::string& folder : {home.Dir.Path(), home.Dir / "run", home.Dir / "run/orvelle-sync"})
        chmod(folder.c_str(), 0711);
    chmod(listener.Path().c_str(), 0666);
    pid_t child = fork();
    if (child == 0) {
        if (setuid(other) != 0) _exit(2);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, listener.Path().c_str(), listener.Path().size());
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        _exit(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(listener.AcceptOne());
    EXPECT_EQ(1, listener.RefusedPeers());
}
