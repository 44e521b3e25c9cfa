// A call cancelled from another thread ends its exchange at once, whatever the service is doing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServiceFixture.h"
#include "vantrel/Cancel.h"
#include "vantrel/Errors.h"
#include "vantrel/Request.h"

using namespace vantrel;

namespace {

class Cancelling : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        auto credential = std::make_shared<Credential>();
        credential->SetUserName("alice@example.com");
        credential->SetPassword("secret");
        request.SetCredential(credential);
        request.Execute(METHOD_GET, Url(feed));  // signed in: the next exchange is the one stalled
        service.ClearRequests();
    }
    // The error number the call ended with; 0 when it succeeded.
    long Outcome(const CancelFlag& flag, int method, const std::string& body = {}) {
        CancelScope scope(flag);
        try {
            request.Execute(method, Url(feed), body);
        } catch (const LibraryError& e) {
            return e.Number();
        }
        return 0;
    }
    Request request;
};

// The service holds each request for 20 s (longer than any time-out of the fixture would let a
// blocked call wait); cancelled after a moment, the call is back long before that.
TEST_F(Cancelling, AStalledExchangeEndsWhenCancelled) {
    for (int method : {METHOD_GET, METHOD_POST}) {
        SCOPED_TRACE(method);
        service.AddFault({{"path", "/calendar/feeds/"}, {"stall", "20000"}, {"times", "1"}});
        CancelFlag flag = MakeCancelFlag();
        std::thread canceller([flag] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            flag->store(true);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(kErrCancelled, Outcome(flag, method, "<feed/>"));
        const auto took = std::chrono::steady_clock::now() - start;
        canceller.join();
        EXPECT_LT(took, std::chrono::seconds(5));  // not the 20 s stall, nor a time-out and its retry
    }
}

// A call cancelled before it speaks sends nothing, and the thread's next call without the scope
// works as before.
TEST_F(Cancelling, ACancelledCallSendsNothingAndTheScopeEnds) {
    CancelFlag flag = MakeCancelFlag();
    flag->store(true);
    EXPECT_EQ(kErrCancelled, Outcome(flag, METHOD_POST, "<feed/>"));
    EXPECT_TRUE(service.Requests().empty());
    EXPECT_FALSE(CancelScope::Cancelled());
    EXPECT_NE(std::string::npos, request.Execute(METHOD_GET, Url(feed)).find("<feed"));
}

}  // namespace
