#include <gtest/gtest.h>

#include "ServiceClient.h"

using gservice::StandIn;

namespace {

// A fault can let the first matching requests through, so a test can fail a later step of a run.
TEST(FaultRules, SkipServesTheFirstMatchingRequestsThenFailsTheNextOnes) {
    StandIn service;
    service.AddAccount("alice@example.com", "secret");
    ServiceClient client(service);
    ASSERT_EQ(200, client.SignIn("alice@example.com", "secret").Status);
    service.AddFault({{"method", "GET"}, {"path", "/calendar/ical/"}, {"status", "503"}, {"skip", "2"}, {"times", "1"}});
    const std::string path = "/calendar/ical/default/private/basic.ics";
    EXPECT_EQ(200, client.Get(path).Status);
    EXPECT_EQ(200, client.Get("/calendar/feeds/default/owncalendars/full").Status);  // another path is not counted
    EXPECT_EQ(200, client.Get(path).Status);
    EXPECT_EQ(503, client.Get(path).Status);
    EXPECT_EQ(200, client.Get(path).Status);
}

}  // namespace
