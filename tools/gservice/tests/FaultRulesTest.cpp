#include <gtest/gtest.h>

#include "ServiceClient.h"

using gservice::StandIn;

namespace {

const char* kBatchPath = "/calendar/feeds/default/private/full/batch";

// A service with one account, signed in.
class FaultRules : public ::testing::Test {
protected:
    void SetUp() override {
        service.AddAccount("alice@example.com", "secret");
        ASSERT_EQ(200, client.SignIn("alice@example.com", "secret").Status);
    }

    StandIn service;
    ServiceClient client{service};
};

// A batch inserting one all-day event per title, numbered from 1.
std::string InsertBatch(std::initializer_list<std::string> titles) {
    std::string body =
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:batch='http://schemas.google.com/gdata/batch' "
        "xmlns:gd='http://schemas.google.com/g/2005'>";
    int id = 0;
    for (const std::string& title : titles)
        body += "<entry><title type='text'>" + title +
                "</title><gd:when startTime='2027-03-01' endTime='2027-03-02'/><batch:id>" + std::to_string(++id) +
                "</batch:id><batch:operation type='insert'/></entry>";
    return body + "</feed>";
}

// A fault can let the first matching requests through, so a test can fail a later step of a run.
TEST_F(FaultRules, SkipServesTheFirstMatchingRequestsThenFailsTheNextOnes) {
    service.Admin("POST", "/admin/options", {{"cookieredirect", "0"}});  // one request per call
    service.AddFault({{"method", "GET"}, {"path", "/calendar/ical/"}, {"status", "503"}, {"skip", "2"}, {"times", "1"}});
    const std::string path = "/calendar/ical/default/private/basic.ics";
    EXPECT_EQ(200, client.Get(path).Status);
    EXPECT_EQ(200, client.Get("/calendar/feeds/default/owncalendars/full").Status);  // another path is not counted
    EXPECT_EQ(200, client.Get(path).Status);
    EXPECT_EQ(503, client.Get(path).Status);
    EXPECT_EQ(200, client.Get(path).Status);
}

// A batch is taken as a whole while the entries whose title holds the given text are refused.
TEST_F(FaultRules, RefuseTitleRefusesMatchingBatchEntriesOnly) {
    service.Admin("POST", "/admin/options", {{"refusetitle", "NO"}});
    ServiceReply r = client.Post(kBatchPath, InsertBatch({"fine", "NO thanks"}));
    ASSERT_EQ(200, r.Status) << r.Body;
    EXPECT_NE(std::string::npos, r.Body.find("code=\"201\""));
    EXPECT_NE(std::string::npos, r.Body.find("code=\"403\""));
    const std::string state = service.Admin("GET", "/admin/state");
    EXPECT_NE(std::string::npos, state.find("title=\"fine\""));
    EXPECT_EQ(std::string::npos, state.find("NO thanks"));
}

// A dropped reply: the batch is carried out, but the client never reads the answer to it.
TEST_F(FaultRules, DropServesTheRequestAndCutsOffItsReply) {
    service.Admin("POST", "/admin/options", {{"cookieredirect", "0"}});
    service.AddFault({{"method", "POST"}, {"path", "/calendar/feeds/"}, {"drop", "1"}, {"times", "1"}});
    ServiceReply lost = client.Post(kBatchPath, InsertBatch({"carried out"}));
    EXPECT_EQ(0, lost.Status) << "a reply arrived: " << lost.Body;
    EXPECT_NE(std::string::npos, service.Admin("GET", "/admin/state").find("title=\"carried out\""));
    // Only that one reply is lost.
    ServiceReply next = client.Post(kBatchPath, InsertBatch({"answered"}));
    EXPECT_EQ(200, next.Status);
    EXPECT_NE(std::string::npos, next.Body.find("code=\"201\""));
}

}  // namespace
