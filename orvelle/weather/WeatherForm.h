#pragma once
// The forecast on the desktop: a grid of day cells with icons and temperatures, refreshed every
// few hours, retried after a failed download, and the place chosen in the location dialog.
#include "orvelle/desk/DeskForm.h"
#include "orvelle/weather/WeatherData.h"
#include "orvelle/weather/WeatherHttp.h"
#include "orvelle/weather/WeatherLayout.h"
#include "orvelle/weather/WeatherSettings.h"

#include <QDate>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace orvelle {

struct TLocationRecord;

class TWeatherForm : public TCustomDeskForm {
    Q_OBJECT
public:
    // `today` is the local date; the system's when empty.
    explicit TWeatherForm(TDeskContext& context, std::function<QDate()> today = {});
    ~TWeatherForm() override;

    void RefreshWindow() override;
    void ShowWindow() override;
    int ContentHeight() override;

    // Set by the month window when the window is to be shown at start-up.
    void SetDisplayEnabled(bool on) { FDisplayEnabled = on; }
    void ReadWeatherSettings();
    void StartDownload();
    // The download's outcome, on the user-interface thread.
    void DownloadDone(const TWeatherReply& reply);
    // The reply parsed into Days; false (with the reason) when it held no day.
    bool ParseResult(const std::string& body, std::string& error);
    void DrawForecast();
    void ShowError();
    // "&Refresh": downloads again now.
    void RequestRefresh();
    void ChangeLocation();
    void CloseWindow();
    // After midnight the grid starts on the new day; DayTimer calls this every minute.
    void CheckDayChange();

    // The day's conditions and temperatures for the month window's hint; empty when the forecast
    // has no such day. Matched by the date, so yesterday's forecast is never today's.
    std::string SummaryFor(const QDate& date) const;
    // The days shown: those from today on.
    std::vector<TWeatherContent> ShownDays() const;

    QMenu* PopupMenu() const { return FMenu; }
    QAction* RefreshEntry() const { return FRefreshEntry; }
    QAction* MenuEntry(const QString& caption) const;
    const TWeatherLayout& Layout() const { return FLayout; }
    const TWeatherSettings& CurrentSettings() const { return FSettings; }
    bool ErrorShown() const { return FErrorShown; }
    bool Downloading() const { return FDownloading; }
    std::string IconPath(const std::string& name) const;

    std::vector<TWeatherContent> Days;  // the last forecast, as parsed
    std::string RequestUrl;
    int FailureCount = 0;
    bool DownloadRequested = true;
    TFetchOptions FetchOptions;
    QTimer RefreshTimer, StartTimer, RetryTimer, DayTimer;
    // Called after each refresh that drew a forecast (the month window's day hints).
    std::function<void()> OnRefreshFinished;
    // The location dialog; tests replace it. True with a place chosen.
    std::function<bool(const std::string& cityName, TLocationRecord& chosen)> RunLocationDialog;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenu();
    void Failed(const std::string& why);
    void ApplyRefreshInterval();
    QPoint ErrorOrigin() const;
    QDate Today() const;

    std::function<QDate()> FToday;
    TWeatherSettings FSettings;
    TWeatherLayout FLayout;
    QMenu* FMenu = nullptr;
    QAction* FRefreshEntry = nullptr;
    QAction* FLockEntry = nullptr;
    bool FDisplayEnabled = false;
    bool FDownloading = false;
    bool FErrorShown = false;
    bool FSettingsRead = false;
    int FLastHintDay = -1;
    QDate FFetchDate;
    QDate FDrawnDay;  // the day the grid starts on
};

}  // namespace orvelle
