#pragma once
#include "orvelle/core/orvelle_core_export.h"
// Synchronisation runs seen from the month window: when a run starts, what the runner is told, and
// what the user is told when its report comes (or when the runner ends without one).
#include "orvelle/core/QuilletManager.h"
#include "platform/SyncReport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvelle {

// True when one of the manager's calendars is a private Google calendar that may be written to.
ORVELLE_CORE_EXPORT bool HasPersonalGoogleCalendar(const TQuilletManager& manager);

// What a run needs of the window system; the GUI supplies it.
class ORVELLE_CORE_EXPORT ISyncHost {
public:
    virtual ~ISyncHost() = default;
    // Starts the runner detached, with `input` on its standard input; false (with the reason) when
    // it could not be started.
    virtual bool StartRunner(const std::string& program, const std::string& argument, const std::string& input,
                             std::string& error) = 0;
    // The "Syncing" window beside the month window, from the start of a run to its end.
    virtual void ShowStatusWindow() = 0;
    virtual void CloseStatusWindow() = 0;
    virtual void ShowBalloon(const std::string& title, const std::string& text, bool errorIcon, int milliseconds,
                             bool cancelShown) = 0;
    virtual void SetTrayHint(const std::string& hint) = 0;
};

class ORVELLE_CORE_EXPORT TSyncControl {
public:
    // A runner that has not connected to the report channel by then is taken to have failed.
    static constexpr int kConnectTimeoutMs = 30000;

    // `nowText` gives the current date and time as the user reads them (short date, long time).
    TSyncControl(ISyncHost& host, TQuilletManager& manager, std::function<std::string()> nowText);

    // The decimal number that names the report channel of this window.
    void SetHandle(std::uint64_t handle) { FHandle = handle; }
    std::uint64_t Handle() const { return FHandle; }
    // Where the runner is; the installation folder's "pellmor" when not set.
    void SetRunnerPath(std::string path) { FRunnerPath = std::move(path); }
    std::string RunnerPath() const;

    // The timer's interval for a setting in minutes; 0 (no automatic runs) for 0 or less.
    static int TimerIntervalMs(int minutes);
    // The runner's argument: handle, access code, an empty password part and the end mark. The
    // password goes on the runner's standard input, never on a command line others can list.
    static std::string CommandLine(std::uint64_t handle);

    // A timer tick or the menu entry: logs "Begin to sync", then StartSync.
    void SyncRequested();
    void StartSync();
    // The runner's report, as the channel carried it (UTF-8).
    void ReportArrived(const std::string& bytes);
    // The runner connected to the report channel.
    void RunnerConnected();
    // A connection ended without a report: the runner crashed or was killed.
    void RunnerLost();
    // kConnectTimeoutMs after a start: a runner that never connected has failed.
    void ConnectTimedOut();

    // Syncing stays set while a runner holds its lock, whatever became of its report: a runner that
    // outlived its window, its connect time-out or an earlier Orvelle still writes the files. The
    // GUI calls PollRunner while WaitingForRunner(), which clears Syncing once the lock is free.
    void PollRunner();
    bool WaitingForRunner() const { return FWaitingForRunner; }
    // Whether a runner holds its lock now; the platform's lock unless a test replaces it.
    std::function<bool()> RunnerLockHeld;

    bool Running() const { return FRunning; }
    bool RunnerHasConnected() const { return FConnected; }
    // Called after every start, so the GUI can arm the connect time-out.
    std::function<void()> OnStarted;

private:
    // Every Google and Internet calendar of the list is read again: the runner may have written
    // files the file watchers could not see (a first download creates its file).
    void ReloadGoogleCalendars();
    void EndWithoutReport(const std::string& why);
    // Ends Syncing now, or when the runner's lock is free.
    void ReleaseSyncing();

    ISyncHost& FHost;
    TQuilletManager& FManager;
    std::function<std::string()> FNowText;
    std::uint64_t FHandle = 0;
    std::string FRunnerPath;
    bool FRunning = false;
    bool FConnected = false;
    bool FWaitingForRunner = false;
};

// The report's lines (the report's one codec lives in the platform layer, which the runner shares).
using platform::SplitReportLines;

}  // namespace orvelle
