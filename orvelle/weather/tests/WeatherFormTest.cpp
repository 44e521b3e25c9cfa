// The weather window offscreen: the grid for seven and for five days, temperatures in the chosen
// unit, day summaries by date, the retry and failure-count rules with the error picture, the
// refresh interval, a change of place and closing.
#include "CoreTestSupport.h"
#include "orvelle/core/Setting.h"
#include "orvelle/weather/Location.h"
#include "orvelle/weather/WeatherForm.h"
#include "orvelle/weather/WeatherPainter.h"

#include <QAction>
#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvelle {
namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(WEATHER_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TWeatherReply Reply(const std::string& fixture) {
    TWeatherReply r;
    r.Ok = true;
    r.Status = 200;
    r.Body = Fixture(fixture);
    return r;
}

TWeatherReply Failure() {
    TWeatherReply r;
    r.Error = "Connection refused";
    return r;
}

// Pixels in the rectangle that differ from the background image's.
int InkIn(const QImage& shown, const QImage& background, const QRect& r) {
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (shown.pixel(x, y) != background.pixel(x, y)) ++ink;
    return ink;
}

class WeatherFormTest : public coretest::CoreUser {
protected:
    void SetUp() override {
        CoreUser::SetUp();
        Install("Setting.xml");
        Install("HtmlConfig.xml");
        std::filesystem::copy(Share("skins"), Data("skins"), std::filesystem::copy_options::recursive);
        std::filesystem::copy(Share("img"), Data("img"), std::filesystem::copy_options::recursive);
        Tools();
        LoadSettings();
        Settings().Weather().SetCityname("Berlin, DE");
    }

    std::unique_ptr<TWeatherForm> Make(const char* server) {
        Settings().Weather().SetWeatherserver(server);
        auto form = std::make_unique<TWeatherForm>(Context, [this] { return Day; });
        form->StartTimer.stop();
        form->RefreshTimer.stop();
        form->DownloadRequested = false;
        form->ReadWeatherSettings();
        return form;
    }

    // What the window shows with no forecast: background and empty cells.
    QImage Blank(TWeatherForm& form) {
        const std::vector<TWeatherContent> kept = form.Days;
        form.Days.clear();
        form.DrawForecast();
        QImage blank = form.PresentedImage().copy();
        form.Days = kept;
        form.DrawForecast();
        return blank;
    }

    // Requests go nowhere: a closed port on this machine.
    testenv::ScopedEnv FNoService{"ORVELLE_WEATHER_URL", "http://127.0.0.1:9"};
    TDeskContext Context;
    QDate Day{2026, 3, 2};
};

TEST_F(WeatherFormTest, SevenDaysInThreeColumnsWithEveryDayDrawn) {
    auto form = Make("api.open-meteo.com");
    form->DownloadDone(Reply("openmeteo.json"));
    const TWeatherLayout& layout = form->Layout();
    EXPECT_EQ(layout.Days(), 7);
    EXPECT_EQ(layout.Columns(), 3);
    EXPECT_EQ(layout.Rows(), 3);
    EXPECT_EQ(form->height(), 210);
    const QImage shown = form->PresentedImage();
    const QImage blank = Blank(*form);
    for (int d = 0; d < 7; ++d) EXPECT_GT(InkIn(shown, blank, layout.DayRect(d).ToQRect()), 40) << "day " << d;
    // Day cells do not overlap and stay inside the window.
    for (int d = 1; d < 7; ++d) {
        const QRect r = layout.DayRect(d).ToQRect();
        EXPECT_TRUE(QRect(0, 0, form->width(), form->height()).contains(r)) << d;
        EXPECT_EQ(layout.DayAt(r.center()), d);
        for (int e = d + 1; e < 7; ++e) EXPECT_FALSE(r.intersects(layout.DayRect(e).ToQRect()));
    }
}

TEST_F(WeatherFormTest, FiveDaysInFourColumnsForThePageSources) {
    auto form = Make("www.wunderground.com");
    form->DownloadDone(Reply("station.html"));
    EXPECT_EQ(form->Layout().Days(), 5);
    EXPECT_EQ(form->Layout().Columns(), 4);
    EXPECT_EQ(form->Layout().Rows(), 2);
    EXPECT_EQ(form->height(), 160);
    EXPECT_EQ(form->ShownDays().size(), 5u);
}

TEST_F(WeatherFormTest, SummariesByDateInTheChosenUnit) {
    auto form = Make("www.wunderground.com");
    Settings().Weather().SetFahrenheit("True");
    form->ReadWeatherSettings();
    form->DownloadDone(Reply("station.html"));
    EXPECT_EQ(form->SummaryFor(QDate(2026, 3, 3)), "Chance of Rain, 49/41\u00B0F");
    Settings().Weather().SetFahrenheit("False");
    form->ReadWeatherSettings();
    EXPECT_EQ(form->SummaryFor(QDate(2026, 3, 3)), "Chance of Rain, 9/5\u00B0C");

    // A source in Celsius is not converted as if it were Fahrenheit.
    auto metric = Make("api.open-meteo.com");
    metric->DownloadDone(Reply("openmeteo.json"));
    EXPECT_EQ(metric->SummaryFor(QDate(2026, 3, 3)), "Slight rain, 6/2\u00B0C");
    EXPECT_EQ(metric->SummaryFor(QDate(2026, 3, 9)), "");
    EXPECT_EQ(metric->SummaryFor(QDate(2026, 3, 1)), "");

    // After midnight the first day is gone: yesterday's forecast is not today's, and the grid
    // moves on by itself.
    metric->show();
    const QImage before = metric->PresentedImage().copy();
    Day = QDate(2026, 3, 3);
    EXPECT_EQ(metric->SummaryFor(QDate(2026, 3, 2)), "");
    ASSERT_FALSE(metric->ShownDays().empty());
    EXPECT_EQ(metric->ShownDays().front().Date, "2026-03-03");
    EXPECT_EQ(metric->ShownDays().size(), 6u);
    metric->CheckDayChange();
    EXPECT_NE(metric->PresentedImage(), before);
}

TEST_F(WeatherFormTest, FailuresAreRetriedThenTheErrorPictureShows) {
    auto form = Make("api.open-meteo.com");
    form->DownloadDone(Reply("openmeteo.json"));
    const QImage forecast = form->PresentedImage().copy();
    // An error page, a reply that is not JSON and a failed download all take the failure path.
    const TWeatherReply failures[] = {Reply("error.html"), Failure(), Failure()};
    for (int i = 0; i < 3; ++i) {
        form->RefreshEntry()->setEnabled(false);
        form->DownloadDone(failures[i]);
        EXPECT_EQ(form->FailureCount, i + 1);
        EXPECT_TRUE(form->RetryTimer.isActive());
        EXPECT_EQ(form->RetryTimer.interval(), 20000);
        EXPECT_FALSE(form->ErrorShown());
        EXPECT_TRUE(form->RefreshEntry()->isEnabled());
        EXPECT_EQ(form->PresentedImage(), forecast);  // the last forecast stays while retrying
    }
    form->RetryTimer.stop();
    form->RefreshEntry()->setEnabled(false);
    form->DownloadDone(Failure());
    EXPECT_TRUE(form->ErrorShown());
    EXPECT_EQ(form->FailureCount, 0);
    EXPECT_TRUE(form->RefreshEntry()->isEnabled());
    // The error picture at the top left, with black text on it.
    const QImage picture = QImage(QString::fromStdString(form->IconPath("weathererror"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    const QImage shown = form->PresentedImage().convertToFormat(QImage::Format_ARGB32);
    // Centred in the window's width, the window as tall as the picture and its margins.
    const int left = (form->width() - picture.width()) / 2;
    const int top = std::max(left, 6);
    EXPECT_EQ(form->height(), picture.height() + 2 * top);
    int black = 0;
    for (int y = top + 20; y < top + 60; ++y)
        for (int x = left + 30; x < left + picture.width() - 10; ++x)
            black += qGray(shown.pixel(x, y)) < 60 && qAlpha(shown.pixel(x, y)) > 200;
    EXPECT_GT(black, 50);
    const QRgb at = shown.pixel(left + picture.width() - 6, top + picture.height() - 6);
    const QRgb want = picture.pixel(picture.width() - 6, picture.height() - 6);
    EXPECT_NEAR(qRed(at), qRed(want), 2);
    EXPECT_NEAR(qGreen(at), qGreen(want), 2);
    EXPECT_NEAR(qBlue(at), qBlue(want), 2);

    // A success clears the count: the next failure is retried again.
    form->DownloadDone(Failure());
    EXPECT_EQ(form->FailureCount, 1);
    form->DownloadDone(Reply("openmeteo.json"));
    EXPECT_EQ(form->FailureCount, 0);
    EXPECT_FALSE(form->ErrorShown());
    EXPECT_FALSE(form->RetryTimer.isActive());
}

TEST_F(WeatherFormTest, TheRefreshIntervalFollowsHoursWithoutARestart) {
    auto form = Make("api.open-meteo.com");
    EXPECT_EQ(form->RefreshTimer.interval(), 12 * 3600000);
    Settings().Weather().SetHours(0);
    form->RefreshWindow();
    EXPECT_EQ(form->RefreshTimer.interval(), 1 * 3600000);
    Settings().Weather().SetHours(99);
    form->RefreshWindow();
    EXPECT_EQ(form->RefreshTimer.interval(), 24 * 3600000);
    Settings().Weather().SetHours(3);
    form->RefreshWindow();
    EXPECT_EQ(form->RefreshTimer.interval(), 3 * 3600000);
}

TEST_F(WeatherFormTest, ChangingThePlaceSavesSettingXmlAndRefreshes) {
    auto form = Make("www.wunderground.com");
    form->RunLocationDialog = [](const std::string& city, TLocationRecord& chosen) {
        EXPECT_EQ(city, "Berlin, DE");
        ParseWmoLine("6167865,CA,Toronto,43.7001,-79.4163,08", chosen);
        return true;
    };
    form->ChangeLocation();
    EXPECT_TRUE(form->Downloading());  // a new forecast was asked for at once
    std::ifstream saved(Data("Setting.xml"));
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("<weatherserver>api.open-meteo.com</weatherserver>"), std::string::npos);
    EXPECT_NE(text.str().find("<cityname>Toronto, CA</cityname>"), std::string::npos);
    EXPECT_NE(text.str().find("<latitude>43.7001</latitude>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Data("setting.xml")) &&
                 !std::filesystem::equivalent(Data("setting.xml"), Data("Setting.xml")));
    EXPECT_EQ(form->CurrentSettings().Source, TWeatherSource::OpenMeteo);
    EXPECT_EQ(form->Layout().Days(), 7);
}

// The settings dialog changes the file and the month window reloads it: a new unit only redraws,
// another place or proxy fetches a new forecast at once.
TEST_F(WeatherFormTest, AppliedSettingsRedrawOrFetchAsTheyNeed) {
    auto form = Make("api.open-meteo.com");
    EXPECT_TRUE(form->CurrentSettings().Celsius);
    Settings().Weather().SetFahrenheit("True");
    form->RefreshWindow();
    EXPECT_FALSE(form->CurrentSettings().Celsius);
    EXPECT_FALSE(form->Downloading());

    Settings().Weather().SetLatitude("48.85");
    Settings().Weather().SetLongitude("2.35");
    form->RefreshWindow();
    EXPECT_TRUE(form->Downloading());
    EXPECT_EQ(form->CurrentSettings().Place.Latitude, "48.85");
}

TEST_F(WeatherFormTest, CloseHidesAndClearsDisplayWeather) {
    auto form = Make("api.open-meteo.com");
    Settings().GeneralSetting().SetDisplayWeather(true);
    form->show();
    form->CloseWindow();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Settings().GeneralSetting().DisplayWeather());
    EXPECT_NE(form->MenuEntry(QStringLiteral("&Refresh")), nullptr);
    EXPECT_NE(form->MenuEntry(QStringLiteral("Change location...")), nullptr);
    EXPECT_NE(form->MenuEntry(QStringLiteral("Setting...")), nullptr);
}

}  // namespace
}  // namespace orvelle
