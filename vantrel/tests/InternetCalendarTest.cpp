// Calendars fetched from an address, against a small HTTP server of the test's own on 127.0.0.1.
#include "vantrel/InternetCalendar.h"
#include "vantrel/ProxySetting.h"

#include "quillet/iCalendar.h"
#include "testsupport/LocalWebServer.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using vantrel::InternetFetchResult;
using EOutcome = InternetFetchResult::EOutcome;

namespace {

const std::string kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:one@test\r\nDTSTART:20261214T100000Z\r\nDTEND:20261214T110000Z\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:two@test\r\nDTSTART;VALUE=DATE:20261225\r\nSUMMARY:Christmas\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Serves /cal.ics with validators and answers 304 to a request that names them; other paths are
// set by each test.
class CalendarServer {
public:
    CalendarServer() {
        FWeb.Server().Get("/cal.ics", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(FMutex);
            FLastIfNoneMatch = req.get_header_value("If-None-Match");
            FLastIfModifiedSince = req.get_header_value("If-Modified-Since");
            if (FLastIfNoneMatch == "\"v1\"") {
                res.status = 304;
                return;
            }
            res.set_header("ETag", "\"v1\"");
            res.set_header("Last-Modified", "Sun, 13 Dec 2026 10:00:00 GMT");
            res.set_content(kCalendar, "text/calendar; charset=utf-8");
        });
    }
    std::string Base(const char* scheme = "http") const { return FWeb.Url("", scheme); }
    httplib::Server& Server() { return FWeb.Server(); }
    std::string LastIfNoneMatch() {
        std::lock_guard<std::mutex> lock(FMutex);
        return FLastIfNoneMatch;
    }
    std::string LastIfModifiedSince() {
        std::lock_guard<std::mutex> lock(FMutex);
        return FLastIfModifiedSince;
    }

private:
    std::mutex FMutex;
    std::string FLastIfNoneMatch, FLastIfModifiedSince;
    testenv::LocalWebServer FWeb;  // last: it stops before what its handlers use goes
};

class InternetCalendar : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VANTREL_TIMEOUT_MS", "5000", 1);
        setenv("ORVELLE_DATA_DIR", Dir.Path().c_str(), 1);
        vantrel::SetProxyChoice(vantrel::ProxySetting());
    }
    void TearDown() override {
        unsetenv("VANTREL_TIMEOUT_MS");
        unsetenv("ORVELLE_DATA_DIR");
        vantrel::ClearProxyChoice();
    }
    testenv::TempDir Dir;
    CalendarServer Server;
    std::string File = Dir / "holidays.ics";
};

}  // namespace

TEST_F(InternetCalendar, FetchesOnceThenAsksWithTheValidators) {
    const InternetFetchResult first = vantrel::RefreshInternetCalendar(Server.Base() + "/cal.ics", File);
    ASSERT_EQ(first.Outcome, EOutcome::Updated) << first.Reason;
    EXPECT_EQ(first.Items, 2);
    EXPECT_EQ(Server.LastIfNoneMatch(), "");
    auto cal = quillet::iCalendar::Create();
    cal->LoadFromFile(File);
    EXPECT_EQ(cal->Events().Count(), 2);
    EXPECT_EQ(cal->GetXPropValue(vantrel::kInternetETagProperty), "\"v1\"");
    const std::string saved = ReadAll(File);

    const InternetFetchResult second = vantrel::RefreshInternetCalendar(Server.Base() + "/cal.ics", File);
    EXPECT_EQ(second.Outcome, EOutcome::NotModified) << second.Reason;
    EXPECT_EQ(Server.LastIfNoneMatch(), "\"v1\"");
    EXPECT_EQ(Server.LastIfModifiedSince(), "Sun, 13 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(ReadAll(File), saved);
}

TEST_F(InternetCalendar, WebcalAndRedirectsReachTheCalendar) {
    Server.Server().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/cal.ics", 302); });
    Server.Server().Get("/old/relative", [](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        res.set_header("Location", "../cal.ics");
    });
    for (const std::string& address : {Server.Base("webcal") + "/cal.ics", Server.Base() + "/moved",
                                       Server.Base() + "/old/relative", Server.Base("WEBCAL") + "/moved"}) {
        std::filesystem::remove(File);
        const InternetFetchResult r = vantrel::RefreshInternetCalendar(address, File);
        EXPECT_EQ(r.Outcome, EOutcome::Updated) << address << ": " << r.Reason;
        EXPECT_EQ(r.Items, 2) << address;
    }
}

// Whatever the reply, a copy we have stays as it was, and the reason names what was wrong.
TEST_F(InternetCalendar, ReplyThatIsNoCalendarLeavesTheCopyAsItWas) {
    auto& s = Server.Server();
    s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!DOCTYPE html><html><body>Not found</body></html>", "text/html");
    });
    s.Get("/page-as-calendar", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>Login required</body></html>", "text/calendar");
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/calendar"); });
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Service temporarily unavailable", "text/plain");
    });
    s.Get("/lone-end", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("END:VCALENDAR\r\n", "text/calendar");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(kCalendar, "text/calendar");
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 302); });
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        std::string big = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        while (big.size() < 3u << 20) big += "BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20261214T100000Z\r\nEND:VEVENT\r\n";
        res.set_content(big + "END:VCALENDAR\r\n", "text/calendar");
    });

    ASSERT_EQ(vantrel::RefreshInternetCalendar(Server.Base() + "/cal.ics", File).Outcome, EOutcome::Updated);
    const std::string kept = ReadAll(File);
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/page", "web page"},         {"/page-as-calendar", "web page"}, {"/empty", "empty"},
        {"/text", "not a calendar"},   {"/lone-end", "not a calendar"},   {"/missing", "404"},
        {"/loop", "too many"},         {"/huge", "larger than"},          {"/nothing-here", "404"},
    };
    vantrel::InternetFetchOptions options;
    options.MaxBytes = 1u << 20;
    for (const auto& c : cases) {
        const InternetFetchResult r = vantrel::RefreshInternetCalendar(Server.Base() + c.path, File, options);
        EXPECT_EQ(r.Outcome, EOutcome::Refused) << c.path;
        EXPECT_NE(r.Reason.find(c.why), std::string::npos) << c.path << ": " << r.Reason;
        EXPECT_EQ(ReadAll(File), kept) << c.path;
    }
    // Nothing listens there: the reason says the calendar could not be fetched.
    const InternetFetchResult down = vantrel::RefreshInternetCalendar("http://127.0.0.1:1/cal.ics", File);
    EXPECT_EQ(down.Outcome, EOutcome::Refused);
    EXPECT_NE(down.Reason.find("could not be fetched"), std::string::npos) << down.Reason;
    EXPECT_EQ(ReadAll(File), kept);
}

TEST(InternetCalendarAddress, SchemesAndRefusals) {
    const struct {
        const char* address;
        const char* url;  // empty: refused
    } cases[] = {
        {"webcal://example.org/a.ics", "https://example.org/a.ics"},
        {"  webcals://example.org/a.ics ", "https://example.org/a.ics"},
        {"webcal://localhost:8080/a.ics", "http://localhost:8080/a.ics"},
        {"https://example.org/a.ics", "https://example.org/a.ics"},
        {"http://example.org/a.ics", "http://example.org/a.ics"},
        {"ftp://example.org/a.ics", ""},
        {"example.org/a.ics", ""},
        {"", ""},
        {"https://user:secret@example.org/a.ics", ""},
        {"https:///a.ics", ""},
        {"https://example.org/a b.ics", ""},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(vantrel::InternetCalendarUrl(c.address, &why), c.url) << c.address;
        EXPECT_EQ(why.empty(), *c.url != '\0') << c.address;
    }
}
