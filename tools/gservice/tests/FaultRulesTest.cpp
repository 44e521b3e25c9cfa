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
    service.Admin("POST", "/admin/options", {{"cookieredirect", "0"}});  // one request per call
    service.AddFault({{"method", "GET"}, {"path", "/calendar/ical/"}, {"status", "503"}, {"skip", "2"}, {"times", "1"}});
    const std::string path = "/calendar/ical/default/private/basic.ics";
    EXPECT_EQ(200, client.Get(path).Status);
    EXPECT_EQ(200, client.Get("/calendar/feeds/default/owncalendars/full").Status);  // another path is not counted
    EXPECT_EQ(200, client.Get(path).Status);
    EXPECT_EQ(503, client.Get(path).Status);
    EXPECT_EQ(200, client.Get(path).Status);
}

}  // namespace

namespace {

// A batch is taken as a whole while the entries whose title holds the given text are refused.
TEST(FaultRules, RefuseTitleRefusesMatchingBatchEntriesOnly) {
    StandIn service;
    service.AddAccount("alice@example.com", "secret");
    ServiceClient client(service);
    ASSERT_EQ(200, client.SignIn("alice@example.com", "secret").Status);
    service.Admin("POST", "/admin/options", {{"refusetitle", "NO"}});
    auto entry = [](const std::string& title, int id) {
        return "<entry xmlns:gd='http://schemas.google.com/g/2005'><title type='text'>" + title +
               "</title><gd:when startTime='2027-03-01' endTime='2027-03-02'/><batch:id>" + std::to_string(id) +
               "</batch:id><batch:operation type='insert'/></entry>";
    };
    const std::string body =
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:batch='http://schemas.google.com/gdata/batch'>" +
        entry("fine", 1) + entry("NO thanks", 2) + "</feed>";
    ServiceReply r = client.Post("/calendar/feeds/default/private/full/batch", body);
    ASSERT_EQ(200, r.Status) << r.Body;
    EXPECT_NE(std::string::npos, r.Body.find("code=\"201\""));
    EXPECT_NE(std::string::npos, r.Body.find("code=\"403\""));
    const std::string state = service.Admin("GET", "/admin/state");
    EXPECT_NE(std::string::npos, state.find("title=\"fine\""));
    EXPECT_EQ(std::string::npos, state.find("NO thanks"));
}

}  // namespace

namespace {

// A dropped reply: the batch is carried out, but the client never reads the answer to it.
TEST(FaultRules, DropServesTheRequestAndCutsOffItsReply) {
    StandIn service;
    service.AddAccount("alice@example.com", "secret");
    ServiceClient client(service);
    ASSERT_EQ(200, client.SignIn("alice@example.com", "secret").Status);
    service.Admin("POST", "/admin/options", {{"cookieredirect", "0"}});
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds/"}, {"drop", "1"}, {"times", "1"}});
    const std::string batch = "/calendar/feeds/default/private/full/batch";
    auto body = [](const std::string& title) {
        return "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:batch='http://schemas.google.com/gdata/batch' "
               "xmlns:gd='http://schemas.google.com/g/2005'><entry><title type='text'>" +
               title +
               "</title><gd:when startTime='2027-03-01' endTime='2027-03-02'/><batch:id>1</batch:id>"
               "<batch:operation type='insert'/></entry></feed>";
    };
    ServiceReply lost = client.Post(batch, body("carried out"));
    EXPECT_EQ(0, lost.Status) << "a reply arrived: " << lost.Body;
    EXPECT_NE(std::string::npos, service.Admin("GET", "/admin/state").find("title=\"carried out\""));
    // Only that one reply is lost.
    ServiceReply next = client.Post(batch, body("answered"));
    EXPECT_EQ(200, next.Status);
    EXPECT_NE(std::string::npos, next.Body.find("code=\"201\""));
}

}  // namespace
