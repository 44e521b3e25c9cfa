#pragma once
// The synchronisation runs in their Qt form (TDesktopApp holds them): the sync timer, the report channel, the
// connect time-out, the status window placed beside the month window, the balloon and the tray hint.
#include "orvelle/core/SyncControl.h"
#include "orvelle/qt/QtReportListener.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace orvelle {

struct TDeskContext;
class TSyncStatusForm;

// Where the status window goes: beside the month window with their tops level, on its left where
// the screen has room (the month window usually stands in the top right corner), else on its right,
// else over its top right corner; never over the month window's header when there is room beside it.
QPoint StatusWindowPosition(const QRect& month, const QSize& status, const QRect& screen);

class TSyncController : public QObject, public ISyncHost {
    Q_OBJECT
public:
    // `month` is the window the status window stands beside; `tray` gives the tray icon (null when
    // the desktop has none).
    TSyncController(QWidget& month, TDeskContext& context, TQuilletManager& manager,
                    std::function<QSystemTrayIcon*()> tray);
    ~TSyncController() override;

    // Opens the report channel named by `handle` and starts the timer from the settings.
    void Start(std::uint64_t handle);
    // Takes the interval from the settings again; setting it restarts the count.
    void ApplyInterval();
    // A timer tick or a menu entry.
    void SyncRequested() { FControl.SyncRequested(); }

    TSyncControl& Control() { return FControl; }
    TSyncStatusForm* StatusWindow() const { return FStatus.get(); }
    QTimer& SyncTimer() { return FSyncTimer; }
    QTimer& ConnectTimer() { return FConnectTimer; }

    bool StartRunner(const std::string& program, const std::string& argument, const std::string& input,
                     std::string& error) override;
    void ShowStatusWindow() override;
    void CloseStatusWindow() override;
    void ShowBalloon(const std::string& title, const std::string& text, bool errorIcon, int milliseconds,
                     bool cancelShown) override;
    void SetTrayHint(const std::string& hint) override;

private:
    QWidget& FMonth;
    TDeskContext& FContext;
    std::function<QSystemTrayIcon*()> FTray;
    TSyncControl FControl;
    TQtReportListener FListener;
    QTimer FSyncTimer;     // tmrSync
    QTimer FConnectTimer;  // the runner's time to connect to the channel
    QTimer FRunnerTimer;   // watches the runner's lock, which Syncing follows
    std::unique_ptr<TSyncStatusForm> FStatus;
};

}  // namespace orvelle
