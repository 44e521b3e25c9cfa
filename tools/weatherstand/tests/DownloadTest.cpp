// The download thread against the stand-in: a forecast, a 404, a stall that ends in the time-out
// while the user-interface thread goes on, the way through a proxy, and the weather window fed
// end to end.
#include "CoreTestSupport.h"
#include "orvelle/core/Setting.h"
#include "orvelle/weather/MyThread.h"
#include "orvelle/weather/WeatherForm.h"
#include "tools/weatherstand/testing/WeatherStandIn.h"
#ifdef WITH_GSERVICE_PROXY
#include "tools/gservice/testing/StandIn.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace orvelle {
namespace {

using weatherstand::WeatherStandIn;

// Runs the event loop until the download's reply arrived or `limitMs` passed; counts the ticks
// of a 50 ms timer meanwhile, which only run while the user-interface thread is free.
struct TWait {
    // Stays empty when the limit ran out before the download called back.
    std::optional<TWeatherReply> Reply;
    int Ticks = 0;
    qint64 ElapsedMs = 0;
};

// The reply callback and the single-shot limit timer both quit the same loop, so exec returns at
// whichever comes first. The lambdas capture locals by reference, and these stay valid because the
// wait ends before the function returns.
TWait Download(const std::string& url, TFetchOptions options, int limitMs = 20000) {
    TWait wait;
    QObject receiver;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++wait.Ticks; });
    tick.start(50);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    StartWeatherDownload(url, options, &receiver, [&](const TWeatherReply& r) {
        wait.Reply = r;
        loop.quit();
    });
    loop.exec();
    // Measured after exec returns, so it covers the whole wait, a time-out included.
    wait.ElapsedMs = clock.elapsed();
    return wait;
}

TEST(WeatherDownload, AForecastArrivesWithOurUserAgent) {
    WeatherStandIn stand;
    const TWait w = Download(stand.BaseUrl() + "/v1/forecast?latitude=52.5&longitude=13.4", {});
    ASSERT_TRUE(w.Reply.has_value());
    EXPECT_TRUE(w.Reply->Ok) << w.Reply->Error;
    EXPECT_EQ(w.Reply->Status, 200);
    EXPECT_NE(w.Reply->Body.find("\"daily\""), std::string::npos);
    const auto seen = stand.Requests();
    ASSERT_EQ(seen.size(), 1u);
    // Log lines read METHOD TARGET, a tab, then the User-Agent. This checks that the agent header
    // starts with Orvelle/.
    EXPECT_NE(seen[0].find("\tOrvelle/"), std::string::npos) << seen[0];
}

TEST(WeatherDownload, ErrorStatusesAreFailures) {
    // Started with the 404 fault; the fault is then switched at run time through the admin route.
    WeatherStandIn stand("404");
    TWait w = Download(stand.BaseUrl() + "/global/stations/10385.html", {});
    ASSERT_TRUE(w.Reply.has_value());
    EXPECT_FALSE(w.Reply->Ok);
    EXPECT_EQ(w.Reply->Status, 404);
    stand.SetFault("500");
    w = Download(stand.BaseUrl() + "/global/stations/10385.html", {});
    ASSERT_TRUE(w.Reply.has_value());
    EXPECT_FALSE(w.Reply->Ok);
    EXPECT_EQ(w.Reply->Status, 503);
    // Nobody listening.
    stand.Stop();
    // After Stop the port no longer accepts connections, so the download must fail and report an
    // error text.
    w = Download("http://127.0.0.1:" + std::to_string(stand.Port()) + "/v1/forecast", {});
    ASSERT_TRUE(w.Reply.has_value());
    EXPECT_FALSE(w.Reply->Ok);
    EXPECT_FALSE(w.Reply->Error.empty());
}

TEST(WeatherDownload, AStallEndsInTheTimeOutAndNeverFreezesTheWindow) {
    WeatherStandIn stand("stall");
    TFetchOptions options;
    options.TotalTimeoutMs = 1500;
    const TWait w = Download(stand.BaseUrl() + "/v1/forecast?latitude=1&longitude=1", options);
    ASSERT_TRUE(w.Reply.has_value()) << "the request did not end";
    EXPECT_FALSE(w.Reply->Ok);
    // The lower bound leaves 100 ms of timer slack under the 1500 ms time-out. The upper bound is
    // still far from the 60 s stall. For the tick check below, 1500 ms elapsed needs more than 15
    // of about 30 ticks.
    EXPECT_GE(w.ElapsedMs, 1400);
    EXPECT_LT(w.ElapsedMs, 15000);
    // The user-interface thread went on meanwhile: most of the 50 ms ticks ran.
    EXPECT_GT(w.Ticks, static_cast<int>(w.ElapsedMs / 50 / 2));
}

#ifdef WITH_GSERVICE_PROXY
TEST(WeatherDownload, ThroughTheConfiguredProxy) {
    WeatherStandIn stand;
    gservice::StandIn proxy = gservice::StandIn::Proxy("weather:secret");
    TFetchOptions options;
    options.Proxy.Mode = TWeatherProxy::Manual;
    options.Proxy.Server = "127.0.0.1";
    options.Proxy.Port = std::to_string(proxy.Port());
    options.Proxy.User = "weather";
    options.Proxy.Password = "secret";
    const TWait w = Download(stand.BaseUrl() + "/global/stations/10385.html", options);
    ASSERT_TRUE(w.Reply.has_value());
    EXPECT_TRUE(w.Reply->Ok) << w.Reply->Error;
    EXPECT_NE(w.Reply->Body.find("Station 10385"), std::string::npos);
    const auto seen = proxy.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Target, stand.BaseUrl() + "/global/stations/10385.html");
    EXPECT_TRUE(seen[0].HasHeader("Proxy-Authorization"));

    // Wrong credentials: the proxy refuses, and that is a failure.
    options.Proxy.Password = "wrong";
    const TWait refused = Download(stand.BaseUrl() + "/global/stations/10385.html", options);
    ASSERT_TRUE(refused.Reply.has_value());
    EXPECT_FALSE(refused.Reply->Ok);
    // 407 is HTTP's Proxy Authentication Required, and the download reports it as its status.
    EXPECT_EQ(refused.Reply->Status, 407);
}
#endif

class WeatherWindowEndToEnd : public coretest::CoreUser {
protected:
    // Copies the settings files and the skins and img folders into the test's data folder before
    // the settings are loaded.
    void SetUp() override {
        CoreUser::SetUp();
        Install("Setting.xml");
        Install("HtmlConfig.xml");
        std::filesystem::copy(Share("skins"), Data("skins"), std::filesystem::copy_options::recursive);
        std::filesystem::copy(Share("img"), Data("img"), std::filesystem::copy_options::recursive);
        Tools();
        LoadSettings();
    }
};

TEST_F(WeatherWindowEndToEnd, EachSourceFillsTheWindowFromTheStandIn) {
    WeatherStandIn stand;
    testenv::ScopedEnv url("ORVELLE_WEATHER_URL", stand.BaseUrl());
    const struct {
        const char* Server;
        int Days;
    } sources[] = {{"api.open-meteo.com", 7}, {"www.weather.gov", 7}, {"www.wunderground.com", 5}, {"www.weatheroffice.gc.ca", 5}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.Server);
        Settings().Weather().SetWeatherserver(s.Server);
        Settings().Weather().SetLatitude("52.52");
        Settings().Weather().SetLongitude("13.41");
        TDeskContext context;
        TWeatherForm form(context);
        // With the start timer stopped, the refresh below drives the download; the final check
        // expects one request per source.
        form.StartTimer.stop();
        bool finished = false;
        QEventLoop loop;
        form.OnRefreshFinished = [&] {
            finished = true;
            loop.quit();
        };
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        form.RefreshWindow();  // a download is asked for at creation
        // The refresh may already have finished before the loop starts. exec is skipped then,
        // because its quit came before the loop ran and would not end it.
        if (!finished) loop.exec();
        ASSERT_TRUE(finished);
        EXPECT_EQ(form.Layout().Days(), s.Days);
        EXPECT_GE(static_cast<int>(form.ShownDays().size()), 5);
        EXPECT_FALSE(form.SummaryFor(QDate::currentDate().addDays(1)).empty());
        EXPECT_EQ(form.FailureCount, 0);
    }
    // Four sources, one request each.
    EXPECT_EQ(stand.Requests().size(), 4u);
}

}  // namespace
}  // namespace orvelle
