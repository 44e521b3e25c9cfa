/*
 * Drives the desktop forecast window. It reads the weather settings into a request URL, downloads
 * on a worker thread, parses the reply with the parser of the chosen source, keeps the days in
 * Days and paints them. Four timers share that state: StartTimer fetches once, a second after
 * creation; RefreshTimer fires every Hours hours; RetryTimer fires 20 seconds after a failure; and
 * DayTimer checks each minute whether the date has moved on. FDownloading allows one download at a
 * time, DownloadRequested tells RefreshWindow to fetch, FailureCount counts retries, and
 * FErrorShown marks the error picture as drawn instead of the forecast.
 */
#include "orvelle/weather/WeatherForm.h"

#include "util/Text.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/Setting.h"
#include "orvelle/weather/HtmlWeather.h"
#include "orvelle/weather/Location.h"
#include "orvelle/weather/LocationFrm.h"
#include "orvelle/weather/MyThread.h"
#include "orvelle/weather/OpenMeteoWeather.h"
#include "orvelle/weather/PlainHint.h"
#include "orvelle/weather/WeatherPainter.h"
#include "orvelle/weather/XMLWeather.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtText.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <memory>
#include <sstream>

namespace orvelle {

namespace {

// The wait between a failed download and the next try, and how long a day's hint stays visible.
constexpr int kRetryMs = 20000;
constexpr int kHintMs = 20000;
// The number of failures retried before the error picture replaces the forecast.
constexpr int kRetriesBeforeError = 3;

void Log(const std::string& line) {
    if (TGUITools* tools = GUITools()) tools->Log(line);
}

// A trailing CR is removed from each line, so CRLF replies split like LF ones; an empty body gives
// no lines.
std::vector<std::string> SplitLines(const std::string& body) {
    std::vector<std::string> lines;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string IsoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

}  // namespace

TWeatherForm::TWeatherForm(TDeskContext& context, std::function<QDate()> today)
    : TCustomDeskForm("WeatherForm", context), FToday(std::move(today)) {
    SetCaption("Weather");
    Log("Begin to create weather form");
    setCursor(Qt::PointingHandCursor);
    // The chosen record is copied out because Selected points into the dialog's own records, which
    // end with the dialog.
    RunLocationDialog = [this](const std::string& cityName, TLocationRecord& chosen) {
        TLocationForm dialog(CurrentDataFolder(), this);
        dialog.SetCityName(cityName);
        if (dialog.exec() != QDialog::Accepted || !dialog.Selected()) return false;
        chosen = *dialog.Selected();
        return true;
    };
    BuildMenu();
    MergePopupMenu(FMenu);
    FLockEntry->setText(IsLocked ? QStringLiteral("Unlock all") : QStringLiteral("Lock all"));
    FailureCount = 0;
    // Read before the timers are set up, since the refresh interval comes from FSettings.Hours.
    ReadWeatherSettings();

    // Hours to milliseconds: 3 hours gives 10,800,000.
    RefreshTimer.setInterval(FSettings.Hours * 3600000);
    connect(&RefreshTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            Log("Weather begin to refresh");
            // Set before RefreshWindow so that it fetches rather than only redraws.
            DownloadRequested = true;
            RefreshWindow();
            Log("Weather refresh end");
        });
    });
    RefreshTimer.start();
    StartTimer.setInterval(1000);
    StartTimer.setSingleShot(true);
    connect(&StartTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            if (!FDisplayEnabled) return;
            ReadWeatherSettings();
            StartDownload();
            ShowWindow();
            DrawForecast();
        });
    });
    StartTimer.start();
    RetryTimer.setInterval(kRetryMs);
    RetryTimer.setSingleShot(true);
    connect(&RetryTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            // A success or a manual refresh in between resets FailureCount, which turns a pending
            // timeout into nothing.
            if (FailureCount != 0) StartDownload();
        });
    });
    DayTimer.setInterval(60000);
    connect(&DayTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { CheckDayChange(); }); });
    DayTimer.start();
    // 210 pixels is the grid width without a skin; DrawForecast lays out again with the skin's
    // full width.
    FLayout = TWeatherLayout(DaysShown(FSettings.Source), WindowSkin.Assigned() ? WindowSkin.Background().TextMaxWidth() : 210);
    Log("Finish to create weather form");
}

TWeatherForm::~TWeatherForm() = default;

// FToday lets the caller fix the date; without it the system date is used.
QDate TWeatherForm::Today() const { return FToday ? FToday() : QDate::currentDate(); }

void TWeatherForm::BuildMenu() {
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("pmWeather"));
    AddMenuEntry(FMenu, "Change location...", [this] { ChangeLocation(); });
    FMenu->addSeparator();
    FLockEntry = AddMenuEntry(FMenu, "Lock all", [this] { ToggleLock(FLockEntry); });
    FRefreshEntry = AddMenuEntry(FMenu, "&Refresh", [this] { RequestRefresh(); });
    FMenu->addSeparator();
    AddMenuEntry(FMenu, "&Close", [this] { CloseWindow(); });
    connect(FMenu, &QMenu::aboutToShow, this, [this] {
        RunGuarded([this] {
            // A movable appearance offers to lock, and a fixed one offers to unlock.
            FLockEntry->setText(Settings().AppearenceSetting().Movable() ? QStringLiteral("Lock all")
                                                                         : QStringLiteral("Unlock all"));
        });
    });
}

QAction* TWeatherForm::MenuEntry(const QString& caption) const {
    for (QAction* a : FMenu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

void TWeatherForm::ReadWeatherSettings() {
    TWeatherSettings read = ::orvelle::ReadWeatherSettings();
    // Another place, source or proxy (the preferences dialog) means another forecast: fetch it now.
    if (FSettingsRead && !SameRequest(read, FSettings)) {
        Days.clear();
        FailureCount = 0;
        RetryTimer.stop();
        DownloadRequested = true;
    }
    FSettingsRead = true;
    FSettings = std::move(read);
    // The URL carries today's date. When the settings give no URL, StartDownload counts each
    // attempt as a failure.
    const TBuiltUrl built = BuildWeatherUrl(FSettings.Source, FSettings.Place, IsoDate(Today()));
    RequestUrl = built.Url;
    if (RequestUrl.empty()) Log("Weather: nothing to fetch: " + built.Error);
    FetchOptions.Proxy = FSettings.Proxy;
    ApplyRefreshInterval();
}

// A changed "hours" takes effect at once, without waiting for the old interval to run out.
void TWeatherForm::ApplyRefreshInterval() {
    const int interval = FSettings.Hours * 3600000;
    if (RefreshTimer.interval() != interval) {
        RefreshTimer.setInterval(interval);
        // start() restarts the countdown from now; an inactive timer is left stopped.
        if (RefreshTimer.isActive()) RefreshTimer.start();
    }
}

// Example: "Rain" looks for img/defaulticon/rain.png. An empty name, a name containing '/', or a
// name without such a file gives na.png.
std::string TWeatherForm::IconPath(const std::string& name) const {
    const std::string file = util::ToLower(name);
    const std::string folder = CurrentDataFolder() + "img/defaulticon/";
    const std::string path = folder + file + ".png";
    if (!file.empty() && file.find('/') == std::string::npos && QFileInfo::exists(ToQString(path))) return path;
    return folder + "na.png";
}

void TWeatherForm::StartDownload() {
    // A request made during a running download is not started, and DownloadRequested is left set.
    if (FDownloading) return;
    if (RequestUrl.empty()) {
        Failed("no request can be built from the weather settings");
        return;
    }
    FDownloading = true;
    DownloadRequested = false;
    // The day of the request is kept, so the reply is parsed against it even if midnight passes in
    // the meantime.
    FFetchDate = Today();
    Log("Weather download: " + RequestUrl);
    StartWeatherDownload(RequestUrl, FetchOptions, this,
                         [this](const TWeatherReply& reply) { RunGuarded([&] { DownloadDone(reply); }); });
}

void TWeatherForm::Failed(const std::string& why) {
    Log("Get weather error:" + why);
    // Three more tries, 20 seconds apart; then the error picture, and the count starts afresh.
    if (FailureCount >= kRetriesBeforeError) {
        FailureCount = 0;
        // After the error picture no retry is scheduled; the next fetch comes from RefreshTimer or
        // the menu.
        ShowError();
    } else {
        ++FailureCount;
        RetryTimer.start();
    }
    // Re-enables Refresh, which RequestRefresh disables while a fetch runs.
    FRefreshEntry->setEnabled(true);
    FDownloading = false;
}

void TWeatherForm::DownloadDone(const TWeatherReply& reply) {
    // Cleared first, so that Failed and a later StartDownload see no running download.
    FDownloading = false;
    if (!reply.Ok) {
        Failed(reply.Error.empty() ? "no reply" : reply.Error);
        return;
    }
    std::string error;
    if (!ParseResult(reply.Body, error)) {
        Failed(error);
        return;
    }
    FailureCount = 0;
    RetryTimer.stop();
    FErrorShown = false;
    Log("Weather forecast: " + std::to_string(Days.size()) + " days from " + (Days.empty() ? "" : Days.front().Date) +
        " to " + (Days.empty() ? "" : Days.back().Date));
    try {
        // A drawing error is only logged: the fetched days stay, and Refresh is still re-enabled.
        DrawForecast();
    } catch (const std::exception& e) {
        Log(std::string("Weather drawing failed: ") + e.what());
    }
    FRefreshEntry->setEnabled(true);
    // Called only after a successful parse.
    if (OnRefreshFinished) OnRefreshFinished();
}

// Days is replaced only on success, so a bad reply leaves the last good forecast in place.
bool TWeatherForm::ParseResult(const std::string& body, std::string& error) {
    std::unique_ptr<TBaseWeather> parser;
    const std::string folder = CurrentDataFolder();
    // Parsing uses the date of the request, or today when no download has recorded one.
    const std::string date = IsoDate(FFetchDate.isValid() ? FFetchDate : Today());
    auto lines = SplitLines(body);
    switch (FSettings.Source) {
        case TWeatherSource::Nws: parser = std::make_unique<TXMLWeather>(std::move(lines), "weather", folder, date); break;
        case TWeatherSource::OpenMeteo:
            parser = std::make_unique<TOpenMeteoWeather>(std::move(lines), "openmeteo", folder, date);
            break;
        case TWeatherSource::Wunderground:
        case TWeatherSource::WeatherOffice:
            parser = std::make_unique<THtmlWeather>(std::move(lines), SectionOfSource(FSettings.Source), folder, date);
            break;
        // Returns before the parser is used, since none was made.
        case TWeatherSource::Unknown: error = "no weather source is chosen"; return false;
    }
    try {
        parser->Parse();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // A reply whose days hold only placeholders also counts as a failure.
    if (parser->Days.DataDays() == 0) {
        error = "the reply holds no forecast";
        return false;
    }
    Days = parser->Days.Items();
    return true;
}

std::vector<TWeatherContent> TWeatherForm::ShownDays() const {
    const std::string today = IsoDate(Today());
    std::vector<TWeatherContent> shown;
    // Zero-padded yyyy-MM-dd strings compare in date order, so this drops days before today;
    // undated days are kept.
    for (const TWeatherContent& d : Days)
        if (d.Date.empty() || d.Date >= today) shown.push_back(d);
    return shown;
}

// The error picture stands in the middle of the skin's width, as far from the top as from the sides.
QPoint TWeatherForm::ErrorOrigin() const {
    // Example: a skin width of 200 and a picture width of 64 give an inset of 68 and the origin
    // (68, 68); a picture wider than the skin gives (0, 6).
    const QImage picture(ToQString(IconPath("weathererror")));
    const int width = WindowSkin.Assigned() ? WindowSkin.Background().Width() : picture.width();
    const int inset = std::max(0, (width - picture.width()) / 2);
    return {inset, std::max(inset, 6)};
}

int TWeatherForm::ContentHeight() {
    if (FErrorShown) {
        const QImage picture(ToQString(IconPath("weathererror")));
        // The picture height plus the same margin above and below it.
        return picture.height() + 2 * ErrorOrigin().y();
    }
    // At least 1, so the height is never zero even for an empty grid.
    return std::max(1, FLayout.GridHeight());
}

void TWeatherForm::CheckDayChange() {
    // Only after a forecast has been drawn, while the window is visible and not showing the error;
    // the redraw drops the day that has passed.
    if (FDrawnDay.isValid() && FDrawnDay != Today() && !FErrorShown && isVisible()) DrawForecast();
}

void TWeatherForm::DrawForecast() {
    FErrorShown = false;
    FDrawnDay = Today();
    const int gridWidth = WindowSkin.Assigned() ? WindowSkin.Background().TextMaxWidth() : 210;
    const int width = WindowSkin.Assigned() ? WindowSkin.Background().Width() : gridWidth;
    // The grid is centred in the skin: a width of 250 and a grid of 210 give a left offset of 20.
    FLayout = TWeatherLayout(DaysShown(FSettings.Source), gridWidth, std::max(0, (width - gridWidth) / 2), 0);
    PaintBackground();
    TForecastPicture picture;
    picture.CityName = FSettings.CityName;
    picture.Unit = FSettings.Celsius ? "C" : "F";
    const std::vector<TWeatherContent> shown = ShownDays();
    const QLocale english(QLocale::English);
    for (int i = 0; i < FLayout.Days(); ++i) {
        TShownDay day;
        // Without a dated day, slot i is labelled today plus i days; slots past the shown days get
        // the "none" icon.
        QDate date = Today().addDays(i);
        if (i < static_cast<int>(shown.size())) {
            const TWeatherContent& c = shown[i];
            day.High = ToDisplayTemp(c.HighTemp, c.Celsius, FSettings.Celsius);
            day.Low = ToDisplayTemp(c.LowTemp, c.Celsius, FSettings.Celsius);
            day.IconPath = IconPath(c.Icon);
            day.Conditions = c.Conditions;
            const QDate own = QDate::fromString(ToQString(c.Date), QStringLiteral("yyyy-MM-dd"));
            if (own.isValid()) date = own;
        } else {
            day.IconPath = IconPath("none");
        }
        // Always English, three letters and upper case, e.g. "MON", whatever the system locale.
        day.Label = english.dayName(date.dayOfWeek(), QLocale::ShortFormat).left(3).toUpper().toStdString();
        picture.Days.push_back(day);
    }
    // Without a skin nothing is painted, but Present still runs.
    if (WindowSkin.Assigned()) TWeatherPainter::Paint(*Tool, WindowSkin, FLayout, picture);
    Present();
}

void TWeatherForm::ShowError() {
    FErrorShown = true;
    PaintBackground();
    TWeatherPainter::PaintError(*Tool, IconPath("weathererror"), kWeatherErrorText, ErrorOrigin());
    Present();
}

void TWeatherForm::RefreshWindow() {
    TCustomDeskForm::RefreshWindow();
    Log("Begin to refresh weather");
    // Without a pending request the settings are reread; if they changed, that sets
    // DownloadRequested, and the next branch fetches after reading them once more.
    if (!DownloadRequested) ReadWeatherSettings();
    if (DownloadRequested) {
        ReadWeatherSettings();
        StartDownload();
        // The old forecast is drawn while the new one downloads, unless the error picture is up.
        if (!FErrorShown) DrawForecast();
    } else if (FErrorShown) {
        ShowError();
    } else {
        DrawForecast();
    }
    Log("End to refresh weather");
}

// Shown from the menu after a start without it: the first forecast is fetched now.
void TWeatherForm::ShowWindow() {
    TCustomDeskForm::ShowWindow();
    // This only requests the fetch, and only when no days are held, none is downloading and no
    // error is shown.
    if (Days.empty() && !FDownloading && !FErrorShown) DownloadRequested = true;
}

void TWeatherForm::RequestRefresh() {
    // Stays disabled until DownloadDone or Failed enables it again.
    FRefreshEntry->setEnabled(false);
    DownloadRequested = true;
    RetryTimer.stop();
    // A manual refresh starts a fresh retry count.
    FailureCount = 0;
    RefreshWindow();
}

std::string TWeatherForm::SummaryFor(const QDate& date) const {
    // Past and invalid dates give an empty text.
    if (!date.isValid() || date < Today()) return {};
    const std::string wanted = IsoDate(date);
    for (const TWeatherContent& d : Days) {
        if (d.Date != wanted) continue;
        const std::string high = ToDisplayTemp(d.HighTemp, d.Celsius, FSettings.Celsius);
        const std::string low = ToDisplayTemp(d.LowTemp, d.Celsius, FSettings.Celsius);
        // Example: "Slight rain" with 22 and 14 in Celsius gives "Slight rain, 22/14°C".
        // Conditions of "na" leave only the temperatures, and two "?" values leave only the
        // conditions.
        std::string text = d.Conditions == "na" ? std::string() : d.Conditions;
        if (high != "?" || low != "?") {
            if (!text.empty()) text += ", ";
            text += high + "/" + low + "\u00B0" + (FSettings.Celsius ? "C" : "F");
        }
        return text;
    }
    return {};
}

void TWeatherForm::ChangeLocation() {
    TLocationRecord chosen;
    if (!RunLocationDialog || !RunLocationDialog(FSettings.CityName, chosen)) return;
    ApplyLocation(chosen);
    // Into Setting.xml through the one settings document, not into a second file beside it.
    SaveSettings();
    // The old place's days are dropped, so they are not drawn while the new place downloads.
    Days.clear();
    DownloadRequested = true;
    FailureCount = 0;
    RetryTimer.stop();
    RefreshWindow();
}

void TWeatherForm::CloseWindow() {
    // The setting records the window as not displayed before it closes.
    Settings().GeneralSetting().SetDisplayWeather(false);
    close();
}

void TWeatherForm::mouseMoveEvent(QMouseEvent* event) {
    RunGuarded([&] {
        // Hints appear only while no left button is held, and only when the pointer moves to
        // another day, so the hint is not reshown on every move.
        if (!(event->buttons() & Qt::LeftButton)) {
            const int day = FErrorShown ? -1 : FLayout.DayAt(event->position().toPoint());
            if (day != FLastHintDay) {
                FLastHintDay = day;
                const auto shown = ShownDays();
                // Slot n of the drawing shows ShownDays()[n], so the same index finds its
                // conditions; the error picture gives -1 and no hint.
                const std::string text = day >= 0 && day < static_cast<int>(shown.size()) ? shown[day].Conditions : "";
                QToolTip::hideText();
                // A reply's text is shown as it is, never read as markup.
                if (!text.empty())
                    QToolTip::showText(event->globalPosition().toPoint(), PlainTextHint(ToQString(text)), this, rect(), kHintMs);
            }
        }
    });
    // The base handler runs on every move, with or without a hint.
    TCustomDeskForm::mouseMoveEvent(event);
}

void TWeatherForm::contextMenuEvent(QContextMenuEvent* event) {
    // The menu pops up at the pointer, and the base handler is not called.
    RunGuarded([&] { FMenu->popup(event->globalPos()); });
}

}  // namespace orvelle
