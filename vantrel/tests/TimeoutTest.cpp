/*
 * Tests Request's time-outs and retries against a local test service. A read that stalls is tried
 * once more, a POST that reached the service and then stalled is not repeated, and a POST that
 * never connected is tried once more. SetUp sets a first-try time-out of 1 s and a retry time-out
 * of 3 s and signs in. It then clears the request record and notes the log length, so Sent and
 * NewLog cover only what each test does.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <pugixml.hpp>
#include <thread>

#include "ServiceFixture.h"
#include "vantrel/Errors.h"
#include "vantrel/Request.h"

using namespace vantrel;

namespace {

class Timeouts : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // A first try gives up after a second of silence, the retry after three.
        setenv("VANTREL_TIMEOUT_MS", "1000", 1);
        setenv("VANTREL_RETRY_TIMEOUT_MS", "3000", 1);
        credential->SetUserName("alice@example.com");
        credential->SetPassword("secret");
        request.SetCredential(credential);
        request.Execute(METHOD_GET, Url(feed));  // sign in and take the session cookie first
        service.ClearRequests();
        logStart = Log().size();
    }

    // Returns the log text written since SetUp.
    std::string NewLog() const { return Log().substr(logStart); }

    // Returns the number of the LibraryError that the request throws, or 0 if the request
    // succeeds.
    long Fails(int method, const std::string& url, const std::string& body = {}) {
        try {
            request.Execute(method, url, body);
        } catch (const LibraryError& e) {
            return e.Number();
        }
        return 0;
    }

    // Counts recorded requests with this method whose target starts with /calendar. Each
    // comparison adds 0 or 1.
    int Sent(const std::string& method) {
        int n = 0;
        for (const auto& r : service.Requests()) n += r.Method == method && r.Target.starts_with("/calendar");
        return n;
    }

    std::shared_ptr<Credential> credential = std::make_shared<Credential>();
    Request request;
    size_t logStart = 0;
};

// A batch with one insert. A second copy reaching the service would store a second Once event.
const std::string kBatch =
    "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:batch='http://schemas.google.com/gdata/batch' "
    "xmlns:gd='http://schemas.google.com/g/2005'><entry><title>Once</title>"
    "<gd:when startTime='2027-01-05' endTime='2027-01-06'/><batch:id>1</batch:id>"
    "<batch:operation type='insert'/></entry></feed>";

TEST_F(Timeouts, AStalledReadIsTriedOnceMore) {
    // A 2.5 s stall outlasts the 1 s first try but not the 3 s retry, so the second GET succeeds.
    // That gives two GETs sent and two post1: log lines.
    service.AddFault({{"method", "GET"}, {"path", "/calendar/feeds"}, {"stall", "2500"}, {"times", "1"}});
    EXPECT_NE(std::string::npos, request.Execute(METHOD_GET, Url(feed)).find("<feed"));
    EXPECT_EQ(2, Sent("GET"));
    EXPECT_EQ(2, Count(NewLog(), "post1:" + Url(feed)));

    // Stalled twice, beyond the retry's time-out too: the retry is the last try.
    service.AddFault({{"method", "GET"}, {"path", "/calendar/feeds"}, {"stall", "4500"}, {"times", "2"}});
    service.ClearRequests();
    // Stalls of 4.5 s outlast both tries, so the request throws kErrTimeout after the second GET.
    EXPECT_EQ(kErrTimeout, Fails(METHOD_GET, Url(feed)));
    EXPECT_EQ(2, Sent("GET"));
}

TEST_F(Timeouts, AChangeThatReachedTheServiceIsNotSentTwice) {
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds"}, {"stall", "2000"}, {"times", "1"}});
    // A 2 s stall makes the 1 s first try time out after the batch was already sent, and no second
    // POST follows.
    EXPECT_EQ(kErrTimeout, Fails(METHOD_POST, Url(feed + "/batch"), kBatch));
    EXPECT_EQ(1, Sent("POST"));
    // The service still carries the batch out once it wakes: a repeat would have made two events.
    int stored = 0;
    // Polls up to 150 times at 100 ms intervals, 15 s in all, for the stored event.
    for (int i = 0; i < 150 && stored == 0; ++i) {  // generous: a loaded machine wakes the service late
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stored = Count(service.Admin("GET", "/admin/state"), "title=\"Once\"");
    }
    EXPECT_EQ(1, stored);
    EXPECT_EQ(1, Sent("POST"));
}

TEST_F(Timeouts, AChangeThatNeverConnectedIsTriedOnceMore) {
    // A listening socket whose queue is full drops new connection attempts, so connecting times out.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the system choose a free port, which getsockname reads back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(listener, 0));
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }
    // The pause lets the two filler connects take up the queue before the POST.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/calendar/feeds/x/private/full/batch";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kErrTimeout, Fails(METHOD_POST, url, kBatch));
    // The bound sits above the 1 s and 3 s time-outs added together. The two post1: lines show the
    // POST was tried twice.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(2, Count(NewLog(), "post1:" + url));
    for (int s : fillers) close(s);
    close(listener);
}

}  // namespace
