/*
 * Tests Request against the local service from ServiceFixture, which records every request it
 * receives. Each test calls Request::Execute and then checks the recorded methods, targets,
 * headers and bodies. A Credential shared by two Request objects should sign in once and keep the
 * cookie from a 302 reply. A Request without a credential should send neither Authorization nor
 * Cookie. Failures arrive as LibraryError, which ErrorOf splits into number, description and
 * source.
 */
#include "vantrel/Request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServiceFixture.h"
#include "vantrel/Errors.h"

using namespace vantrel;

namespace {

// Builds a fresh credential for the account SetUp registers; the default password matches it, so
// passing another one makes sign-in fail.
std::shared_ptr<Credential> Alice(const std::string& password = "secret") {
    auto c = std::make_shared<Credential>();
    c->SetUserName("alice@example.com");
    c->SetPassword(password);
    return c;
}

// Returns the caught LibraryError's number and fills description and source only through the
// pointers given; returns 0 when nothing is thrown, and other exceptions pass through.
long ErrorOf(const std::function<void()>& call, std::string* description = nullptr, std::string* source = nullptr) {
    try {
        call();
    } catch (const LibraryError& e) {
        if (description) *description = e.Description();
        if (source) *source = e.Source();
        return e.Number();
    }
    return 0;
}

// Matches the sign-in target exactly; each bool comparison adds 0 or 1.
int SignIns(const std::vector<gservice::SeenRequest>& seen) {
    int n = 0;
    for (const auto& r : seen) n += r.Target == "/accounts/ClientLogin";
    return n;
}

using RequestExchange = ServiceFixture;

TEST_F(RequestExchange, OneSignInServesEveryRequestOfACredentialAndTheCookieIsRepeated) {
    auto credential = Alice();
    Request request;
    request.SetCredential(credential);
    const std::string body = request.Execute(METHOD_GET, Url(feed + "?max-results=10000"));
    EXPECT_NE(std::string::npos, body.find("<feed"));
    EXPECT_FALSE(credential->Auth().empty());
    EXPECT_EQ(std::string::npos, credential->Auth().find_first_of("\r\n"));
    EXPECT_TRUE(credential->Cookie().starts_with("gsessionid=")) << credential->Cookie();

    Request second;  // another request of the same account
    second.SetCredential(credential);
    second.Execute(METHOD_GET, Url(feed));

    auto seen = service.Requests();
    // Four requests: 0 is the one sign-in, 1 the cookieless feed GET answered with 302, 2 its
    // repeat with the cookie, 3 the second Request's GET, which already has the cookie and needs
    // no repeat.
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(1, SignIns(seen));
    // The first feed request has no cookie and gets a 302; the same request goes again with it.
    EXPECT_FALSE(seen[1].HasHeader("Cookie"));
    EXPECT_EQ(seen[1].Target, seen[2].Target);
    EXPECT_EQ(credential->Cookie(), seen[2].Header("Cookie"));
    // Starts at 1 to skip the sign-in request itself.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ("GoogleLogin auth=" + credential->Auth(), seen[i].Header("Authorization"));
        EXPECT_EQ("application/atom+xml; charset=UTF-8", seen[i].Header("Content-Type"));
    }
    const std::string log = Log();
    EXPECT_EQ(1, Count(log, "Send Auth Reauest"));
    EXPECT_EQ(1, Count(log, "Auth Success"));

    // A new user name means a new sign-in, and the old session's cookie is not sent.
    service.ClearRequests();
    // The test expects that setting the user name, even to the same value, drops the saved token
    // and cookie.
    credential->SetUserName("alice@example.com");
    request.Execute(METHOD_GET, Url(feed));
    seen = service.Requests();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(1, SignIns(seen));
    EXPECT_FALSE(seen[1].HasHeader("Cookie"));
}

TEST_F(RequestExchange, PublicRequestsCarryNoCredentials) {
    const std::string id = service.AddCalendar("alice@example.com", "Holidays", true);
    Request request;
    // No SetCredential was called, so nothing about the account may be sent; the id is encoded
    // before it goes into the path.
    const std::string ics = request.Execute(METHOD_GET, Url("/calendar/ical/" + gservice::StandIn::Encode(id) + "/public/basic.ics"));
    EXPECT_TRUE(ics.starts_with("BEGIN:VCALENDAR"));
    const auto seen = service.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));
    EXPECT_FALSE(seen[0].HasHeader("Cookie"));
    EXPECT_EQ(0, Count(Log(), "Send Auth Reauest"));
}

TEST_F(RequestExchange, StatusesOtherThan200And201FailWithTheBody) {
    Request request;
    request.SetCredential(Alice());
    service.AddFault({{"path", "/made"}, {"status", "201"}, {"body", "created it"}});
    EXPECT_EQ("created it", request.Execute(METHOD_POST, Url("/made"), "<entry/>"));

    std::string description, source;
    // A 404 raises error 777 with Not Found as its description and writes one log line.
    EXPECT_EQ(777, ErrorOf([&] { request.Execute(METHOD_GET, Url("/no/such/path")); }, &description, &source));
    EXPECT_EQ("Not Found", description);
    EXPECT_EQ(1, Count(Log(), "Request error"));

    // Every 302 is answered by sending again, five times at most; then it fails like any status.
    service.AddFault({{"path", "/loop"}, {"status", "302"}, {"body", "moved again"}, {"header", "Set-Cookie: S=loop"}});
    service.ClearRequests();
    EXPECT_EQ(777, ErrorOf([&] { request.Execute(METHOD_GET, Url("/loop")); }, &description));
    EXPECT_EQ("moved again", description);
    // The count is the first send plus one per repeat; the error then carries the last reply's
    // body.
    EXPECT_EQ(1 + Request::kMaxRepeats, static_cast<int>(service.Requests().size()));
    // Each 302's Set-Cookie is stored on the request's credential.
    EXPECT_EQ("S=loop", request.Credential()->Cookie());
}

TEST_F(RequestExchange, MethodCodesNameTheMethodAndOnlyPostAndPutSendABody) {
    Request request;
    request.SetCredential(Alice());
    const std::string id = service.AddEvent("alice@example.com", "<title>Old</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>");
    const std::string entry = "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'>"
                              "<title>New</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/></entry>";
    EXPECT_NE(std::string::npos, request.Execute(METHOD_PUT, Url(feed + "/" + id), entry).find(">New<"));
    request.Execute(METHOD_DELETE, Url(feed + "/" + id), "ignored");
    // After the delete the feed holds no entry, and the body given to GET is not sent.
    EXPECT_EQ(std::string::npos, request.Execute(METHOD_GET, Url(feed), "ignored too").find("<entry"));
    std::vector<std::string> methods;
    for (const auto& r : service.Requests())
        if (r.Target.starts_with("/calendar")) methods.push_back(r.Method + (r.Body.empty() ? "" : "+body"));
    // Each first try gets the session's 302 and goes again.
    EXPECT_EQ((std::vector<std::string>{"PUT+body", "PUT+body", "DELETE", "GET"}), methods);
}

}  // namespace
