/*
 * The Qt side of synchronisation. TSyncController owns the timers and the report listener and
 * passes their events to TSyncControl. TSyncControl in turn calls back through the ISyncHost
 * methods here to start the runner, show or close the status window, and set the balloon and the
 * tray hint. The sync timer requests a sync at the interval from the settings. The connect timer
 * starts when TSyncControl reports a start and stops when the listener sees the runner connect; if
 * it runs out, a time-out is reported. The runner timer polls every 500 ms. Start must receive the
 * channel handle before reports can arrive.
 */
#include "orvelle/desk/SyncController.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/Setting.h"
#include "orvelle/desk/SyncStatusForm.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"
#include "platform/Process.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace orvelle {

// e.g. month left 100, right 399, status width 200, screen 0..1919: the left spot would be -101,
// so the status goes right at 401, which fits because 401 + 200 <= 1920. When neither side fits,
// it is aligned to the month window's right edge.
QPoint StatusWindowPosition(const QRect& month, const QSize& status, const QRect& screen) {
    constexpr int kGap = 1;
    const int left = month.left() - kGap - status.width();
    if (left >= screen.left()) return {left, month.top()};
    const int right = month.right() + 1 + kGap;
    // QRect's right() is inclusive, hence the +1 on both sides.
    if (right + status.width() <= screen.right() + 1) return {right, month.top()};
    return {month.right() + 1 - status.width(), month.top()};
}

TSyncController::TSyncController(QWidget& month, TDeskContext& context, TQuilletManager& manager,
                                 std::function<QSystemTrayIcon*()> tray)
    : FMonth(month), FContext(context), FTray(std::move(tray)),
      FControl(*this, manager, [] {
          // The time stamp source handed to TSyncControl; empty when there are no GUI tools.
          const TGUITools* tools = GUITools();
          return tools ? tools->LogStamp() : std::string();
      }) {
    connect(&FSyncTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { FControl.SyncRequested(); }); });
    FConnectTimer.setSingleShot(true);
    FConnectTimer.setInterval(TSyncControl::kConnectTimeoutMs);
    connect(&FConnectTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { FControl.ConnectTimedOut(); }); });
    // Armed each time a run starts, so every runner gets the full time to connect.
    FControl.OnStarted = [this] { FConnectTimer.start(); };
    FListener.OnConnected = [this] {
        // Stopped on connect, so the time-out fires only for a runner that never connected.
        FConnectTimer.stop();
        FControl.RunnerConnected();
    };
    FListener.OnReport = [this](const std::string& report) { FControl.ReportArrived(report); };
    FListener.OnLost = [this] { FControl.RunnerLost(); };
    // Cheap (one flock try), and it also finds a runner an earlier Orvelle left running.
    FRunnerTimer.setInterval(500);
    connect(&FRunnerTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { FControl.PollRunner(); }); });
    FRunnerTimer.start();
}

TSyncController::~TSyncController() {
    // The runner goes on by itself; its report then finds nobody listening.
    FSyncTimer.stop();
    FConnectTimer.stop();
    FRunnerTimer.stop();
}

void TSyncController::Start(std::uint64_t handle) {
    FControl.SetHandle(handle);
    std::string error;
    // A failed channel is only logged; the timer below still starts, so sync requests still reach
    // FControl.
    if (!FListener.Listen(handle, &error) && GUITools())
        GUITools()->Log("The sync report channel could not be opened: " + error);
    ApplyInterval();
}

void TSyncController::ApplyInterval() {
    // A non-positive interval turns periodic syncing off.
    const int ms = TSyncControl::TimerIntervalMs(Settings().GeneralSetting().SyncGoogleInterval());
    if (ms <= 0) {
        FSyncTimer.stop();
        return;
    }
    // start(ms) restarts the count even when the timer is already running.
    FSyncTimer.start(ms);
}

bool TSyncController::StartRunner(const std::string& program, const std::string& argument, const std::string& input,
                                  std::string& error) {
    return platform::StartDetached(program, {argument}, &input, &error);
}

void TSyncController::ShowStatusWindow() {
    // Replacing FStatus destroys any status window shown before.
    FStatus = std::make_unique<TSyncStatusForm>(FContext);
    QScreen* screen = FMonth.screen() ? FMonth.screen() : QGuiApplication::primaryScreen();
    // Without any screen, a large area keeps the placement rules working.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    FStatus->move(StatusWindowPosition(FMonth.geometry(), FStatus->size(), area));
    FStatus->ShowWindow();
    FStatus->raise();
}

void TSyncController::CloseStatusWindow() { FStatus.reset(); }

void TSyncController::ShowBalloon(const std::string& title, const std::string& text, bool errorIcon, int milliseconds,
                                  bool cancelShown) {
    // CRLF becomes LF and outer whitespace is trimmed, so the log and the balloon show the same
    // text.
    QString shown = ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    if (TGUITools* tools = GUITools()) tools->Log("Tray balloon: " + title + (text.empty() ? "" : ": " + FromQString(shown)));
    QSystemTrayIcon* tray = FTray ? FTray() : nullptr;
    // The log line is written even when there is no tray to show the balloon.
    if (!tray) return;
    // The tray shows one message at a time: a new one always replaces the one on screen.
    (void)cancelShown;
    tray->showMessage(ToQString(title), shown,
                      errorIcon ? QSystemTrayIcon::Critical : QSystemTrayIcon::NoIcon, milliseconds);
}

void TSyncController::SetTrayHint(const std::string& hint) {
    QString shown = ToQString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    if (TGUITools* tools = GUITools()) tools->Log("Tray hint: " + FromQString(shown));
    // The tooltip gets the same normalised text as the log line.
    if (QSystemTrayIcon* tray = FTray ? FTray() : nullptr) tray->setToolTip(shown);
}

}  // namespace orvelle
