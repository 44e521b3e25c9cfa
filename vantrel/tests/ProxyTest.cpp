#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "ServiceFixture.h"
#include "vantrel/ProxySetting.h"
#include "vantrel/Base64.h"
#include "vantrel/Errors.h"
#include "vantrel/Request.h"

using namespace vantrel;

namespace {

// Takes one connection and keeps the request head it received, then hangs up: enough to see
// what a client sends to a proxy without anything leaving this machine.
class HeadCatcher {
public:
    HeadCatcher() {
        FListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FListener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(FListener, 4);
        socklen_t len = sizeof addr;
        getsockname(FListener, reinterpret_cast<sockaddr*>(&addr), &len);
        FPort = ntohs(addr.sin_port);
        FThread = std::thread([this] {
            pollfd p{FListener, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return;
            const int s = accept(FListener, nullptr, nullptr);
            char buf[4096];
            while (FHead.find("\r\n\r\n") == std::string::npos) {
                pollfd q{s, POLLIN, 0};
                if (poll(&q, 1, 5000) <= 0) break;
                const ssize_t n = read(s, buf, sizeof buf);
                if (n <= 0) break;
                FHead.append(buf, static_cast<size_t>(n));
            }
            close(s);
        });
    }
    ~HeadCatcher() {
        if (FThread.joinable()) FThread.join();
        close(FListener);
    }
    int Port() const { return FPort; }
    std::string Head() {
        if (FThread.joinable()) FThread.join();
        return FHead;
    }

private:
    int FListener = -1, FPort = 0;
    std::thread FThread;
    std::string FHead;
};

using Proxies = ServiceFixture;

TEST_F(Proxies, TheNamedProxyCarriesTheRequestAndAloneGetsItsCredentials) {
    struct Case {
        std::string user, password;
    } cases[] = {
        {"proxyuser", "proxy-pass:with colon"},
        // Long enough that a mail-style encoding would break the header into two lines.
        {"a-rather-long-proxy-user-name@corporate.example", "and-an-even-longer-proxy-password-1234567890"},
    };
    for (const Case& c : cases) {
        gservice::StandIn proxy = gservice::StandIn::Proxy(c.user + ":" + c.password);
        WriteSettings(false, true, "127.0.0.1", std::to_string(proxy.Port()), c.user, c.password);
        service.ClearRequests();
        Request request;
        request.SetCredential(std::make_shared<Credential>());
        request.Credential()->SetUserName("alice@example.com");
        request.Credential()->SetPassword("secret");
        EXPECT_NE(std::string::npos, request.Execute(METHOD_GET, Url(feed)).find("<feed")) << c.user;

        const auto viaProxy = proxy.Requests();
        ASSERT_EQ(3u, viaProxy.size()) << "sign-in, the first try, the try with the cookie";
        std::string oneLine = Base64().Encode(c.user + ":" + c.password);
        oneLine.erase(std::remove_if(oneLine.begin(), oneLine.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                      oneLine.end());
        for (const auto& r : viaProxy) {
            EXPECT_EQ("Basic " + oneLine, r.Header("Proxy-Authorization"));
            EXPECT_TRUE(r.Target.starts_with(service.BaseUrl())) << r.Target;
            EXPECT_EQ("no-cache", r.Header("Pragma"));
        }
        for (const auto& r : service.Requests()) EXPECT_FALSE(r.HasHeader("Proxy-Authorization")) << r.Target;
    }
}

TEST_F(Proxies, WrongProxyCredentialsAndLowerCaseTrue) {
    gservice::StandIn proxy = gservice::StandIn::Proxy("right:secret");
    WriteSettings(false, true, "127.0.0.1", std::to_string(proxy.Port()), "right", "wrong");
    Request request;
    try {
        request.Execute(METHOD_GET, Url("/calendar/feeds/default/allcalendars/full"));
        FAIL() << "the proxy refuses";
    } catch (const LibraryError& e) {
        EXPECT_EQ(777, e.Number());
    }
    ASSERT_EQ(1u, proxy.Requests().size());

    // "true" is not "True": no proxy at all.
    WriteSettings(false, false, "127.0.0.1", std::to_string(proxy.Port()), "right", "secret", "true");
    proxy.ClearRequests();
    const std::string id = service.AddCalendar("alice@example.com", "Open", true);
    request.Execute(METHOD_GET, Url("/calendar/feeds/" + gservice::StandIn::Encode(id) + "/public/full"));
    EXPECT_TRUE(proxy.Requests().empty());
}

// The program's choice, given as a value, wins over the settings file; without one the file serves.
TEST_F(Proxies, AChoiceGivenAsAValueWinsOverTheSettingsFile) {
    gservice::StandIn proxy = gservice::StandIn::Proxy();
    WriteSettings(false, false, "127.0.0.1", std::to_string(proxy.Port()), "", "");
    const std::string id = service.AddCalendar("alice@example.com", "Open", true);
    const std::string url = Url("/calendar/feeds/" + gservice::StandIn::Encode(id) + "/public/full");
    vantrel::ProxySetting choice;
    choice.SetUseProxy(true);
    choice.SetProxyServer("127.0.0.1");
    choice.SetProxyPort(std::to_string(proxy.Port()));
    vantrel::SetProxyChoice(choice);
    Request().Execute(METHOD_GET, url);
    vantrel::ClearProxyChoice();
    EXPECT_EQ(1u, proxy.Requests().size());
    Request().Execute(METHOD_GET, url);
    EXPECT_EQ(1u, proxy.Requests().size());
}

TEST_F(Proxies, TheSystemProxyWinsAndGetsNoCredentialsOfTheNamedOne) {
    gservice::StandIn system = gservice::StandIn::Proxy();
    gservice::StandIn named = gservice::StandIn::Proxy("user:pass");
    WriteSettings(true, true, "127.0.0.1", std::to_string(named.Port()), "user", "pass");
    setenv("http_proxy", system.BaseUrl().c_str(), 1);
    const std::string id = service.AddCalendar("alice@example.com", "Open", true);
    Request request;
    request.Execute(METHOD_GET, Url("/calendar/feeds/" + gservice::StandIn::Encode(id) + "/public/full"));
    unsetenv("http_proxy");
    const auto seen = system.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_FALSE(seen[0].HasHeader("Proxy-Authorization"));
    EXPECT_TRUE(named.Requests().empty());

    // Without the setting the environment's proxy is not used.
    WriteSettings(false, false);
    setenv("http_proxy", system.BaseUrl().c_str(), 1);
    system.ClearRequests();
    request.Execute(METHOD_GET, Url("/calendar/feeds/" + gservice::StandIn::Encode(id) + "/public/full"));
    unsetenv("http_proxy");
    EXPECT_TRUE(system.Requests().empty());
}

TEST_F(Proxies, PasswordsAndTokensLeaveOnlyOverHttpsToOtherHosts) {
    // A proxy sees whether the client asks for a tunnel (https) or sends the request itself.
    struct Case {
        const char* name;
        bool withCredential;
        bool signIn;
        const char* expectedStart;
    } cases[] = {
        {"feed with a token", true, false, "CONNECT calendar.invalid:443 "},
        {"sign-in", true, true, "CONNECT login.invalid:443 "},
        {"public feed", false, false, "GET http://calendar.invalid/calendar/feeds/x/public/full "},
    };
    setenv("VANTREL_LOGIN_URL", "http://login.invalid", 1);
    for (const Case& c : cases) {
        HeadCatcher catcher;
        WriteSettings(false, true, "127.0.0.1", std::to_string(catcher.Port()));
        Request request;
        if (c.withCredential) {
            auto credential = std::make_shared<Credential>();
            credential->SetUserName("alice@example.com");
            credential->SetPassword("secret");
            if (!c.signIn) credential->SetAuth("token-from-before");
            request.SetCredential(credential);
        }
        const std::string path = c.withCredential ? "/calendar/feeds/x/private/full" : "/calendar/feeds/x/public/full";
        EXPECT_THROW(request.Execute(METHOD_GET, "http://calendar.invalid" + path), LibraryError) << c.name;
        const std::string head = catcher.Head();
        EXPECT_TRUE(head.starts_with(c.expectedStart)) << c.name << ": " << head;
        EXPECT_EQ(std::string::npos, head.find("token-from-before")) << c.name;
        EXPECT_EQ(std::string::npos, head.find("secret")) << c.name;
    }
}

TEST_F(Proxies, TheLogKeepsRequestLinesAndSizesButNoSecretsOrFeeds) {
    gservice::StandIn proxy = gservice::StandIn::Proxy("proxyuser:proxy-pass-77");
    WriteSettings(false, true, "127.0.0.1", std::to_string(proxy.Port()), "proxyuser", "proxy-pass-77");
    service.AddEvent("alice@example.com", "<title>Dentist appointment</title><gd:when startTime='2027-01-05' endTime='2027-01-06'/>");
    service.AddAccount("alice@example.com", "account-pass-42");
    auto credential = std::make_shared<Credential>();
    credential->SetUserName("alice@example.com");
    credential->SetPassword("account-pass-42");
    Request request;
    request.SetCredential(credential);
    const std::string body = request.Execute(METHOD_GET, Url(feed + "?max-results=10000"));
    ASSERT_NE(std::string::npos, body.find("Dentist appointment"));

    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("post1:" + Url(feed + "?max-results=10000")));
    EXPECT_NE(std::string::npos, log.find("reply:200 " + std::to_string(body.size()) + " bytes"));
    for (const std::string& secret : {std::string("account-pass-42"), std::string("proxy-pass-77"), credential->Auth(),
                                      std::string("Dentist appointment"), Base64().Encode("proxyuser:proxy-pass-77")})
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
}

}  // namespace
