/*
 * Drives the external sync runner. It finds the runner, starts it through the host with an
 * argument built from the handle, and tracks the running and connected state. It turns the
 * runner's report into a balloon or a tray hint and reloads the Google and Internet calendars
 * afterwards. A run goes StartSync, then RunnerConnected, then ReportArrived; RunnerLost and
 * ConnectTimedOut end it through EndWithoutReport, which feeds a report into ReportArrived so that
 * every run ends on one path. While another process holds the runner's lock, the syncing flag
 * stays set.
 */
#include "orvelle/core/SyncControl.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/SyncFlags.h"
#include "platform/InstanceLock.h"
#include "platform/SyncReport.h"
#include "util/Text.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include <unistd.h>

namespace orvelle {

namespace {

constexpr const char* kAccessCode = "vedovide";

void Log(const std::string& line) {
    if (TGUITools* tools = GUITools()) tools->Log(line);
}

// Substring match, so both "GooglePublic" and "GooglePrivate" count.
bool IsGoogle(const quillet::iCalendar& cal) { return cal.CalendarType().find("Google") != std::string::npos; }

// Fetched from its address by the runner, like the Google calendars.
bool IsInternet(const quillet::iCalendar& cal) { return cal.CalendarType() == "Internet"; }

}  // namespace

bool HasPersonalGoogleCalendar(const TQuilletManager& manager) {
    for (int i = 0; i < manager.CalendarCount(); ++i) {
        const quillet::iCalendarPtr cal = manager.Calendar(i);
        // A public calendar is read by address only: nothing of the user's can be written to it.
        if (IsGoogle(*cal) && cal->CalendarType() != "GooglePublic" && !cal->IsReadOnly()) return true;
    }
    return false;
}

// The default check asks whether the "pellmor" instance lock is held by another process. Callers
// test it for emptiness before calling it.
TSyncControl::TSyncControl(ISyncHost& host, TQuilletManager& manager, std::function<std::string()> nowText)
    : RunnerLockHeld([] { return platform::TInstanceLock::HeldElsewhere("pellmor"); }),
      FHost(host),
      FManager(manager),
      FNowText(std::move(nowText)) {}

void TSyncControl::ReleaseSyncing() {
    // If the runner still holds its lock after reporting, syncing stays on until PollRunner sees
    // the lock free.
    FWaitingForRunner = RunnerLockHeld && RunnerLockHeld();
    if (!FWaitingForRunner) SetSyncing(false);
}

void TSyncControl::PollRunner() {
    // During this object's own run, the state is ended by ReportArrived, not by polling.
    if (FRunning) return;
    const bool held = RunnerLockHeld && RunnerLockHeld();
    if (held) {
        // A runner started elsewhere (by an earlier Orvelle) writes the files too.
        if (!FWaitingForRunner) Log("a sync runner is still writing; calendar files stay read-only until it ends");
        FWaitingForRunner = true;
        SetSyncing(true);
        return;
    }
    // Nothing to undo unless an earlier poll set the waiting state.
    if (!FWaitingForRunner) return;
    FWaitingForRunner = false;
    SetSyncing(false);
}

std::string TSyncControl::RunnerPath() const {
    if (!FRunnerPath.empty()) return FRunnerPath;
    // Installed, the runner lives in libexec/; in the build tree it lies beside orvelle.
    const std::string installed = TGUITools::ExeFolder() + ORVELLE_RUNNER_FROM_BIN + "pellmor";
    // The fallback path beside the executable is returned without checking it.
    if (access(installed.c_str(), X_OK) == 0) return installed;
    return TGUITools::ExeFolder() + "pellmor";
}

int TSyncControl::TimerIntervalMs(int minutes) {
    // Zero or fewer minutes gives 0. Example: 10 minutes gives 600000 ms; 40000 minutes would be
    // 2.4e9 and is clamped to INT_MAX.
    if (minutes <= 0) return 0;
    const long long ms = static_cast<long long>(minutes) * 60000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Example: handle 42 gives "42", then the access code, then "*".
std::string TSyncControl::CommandLine(std::uint64_t handle) { return std::to_string(handle) + kAccessCode + "*"; }

void TSyncControl::SyncRequested() {
    Log("Begin to sync");
    StartSync();
}

void TSyncControl::StartSync() {
    // Never starts a second run, nor while an editor is open.
    if (FRunning || EditorOpen()) return;
    bool anyGoogle = false, anyPrivate = false;
    for (int i = 0; i < FManager.CalendarCount(); ++i) {
        const quillet::iCalendarPtr cal = FManager.Calendar(i);
        anyGoogle = anyGoogle || IsGoogle(*cal) || IsInternet(*cal);
        anyPrivate = anyPrivate || cal->CalendarType() == "GooglePrivate";
    }
    if (!anyGoogle) return;
    // Public calendars are read without an account: the password is wanted only for private ones.
    if (anyPrivate && AccountPassword().empty())
        if (const TGUITools* tools = GUITools()) tools->ReadAccount(AccountUser(), AccountPassword());
    if (anyPrivate && AccountPassword().empty()) return;

    const std::string argument = CommandLine(FHandle);
    const std::string program = RunnerPath();
    FHost.ShowStatusWindow();
    // State is set before the launch; on failure each step is undone and ReleaseSyncing decides
    // the syncing flag.
    FRunning = true;
    FConnected = false;
    SetSyncing(true);
    std::string error;
    // The password goes to the runner only when a private calendar exists.
    if (!FHost.StartRunner(program, argument, anyPrivate ? AccountPassword() : std::string(), error)) {
        Log("Exec sync failed.Open sync exe failed.");
        if (!error.empty()) Log("Sync runner: " + error);
        FHost.CloseStatusWindow();
        FRunning = false;
        ReleaseSyncing();
        return;
    }
    if (OnStarted) OnStarted();
}

void TSyncControl::ReportArrived(const std::string& bytes) {
    ReleaseSyncing();
    const platform::TReceivedReport report = platform::ReadReport(bytes);
    // The raw report is logged up to its first NUL byte.
    Log(bytes.substr(0, bytes.find('\0')));
    std::string all;
    for (const auto& line : report.Lines) all += line + "\r\n";
    Log("Sync finished:" + all);

    // Reloads even after an error, since the runner may have written some files.
    ReloadGoogleCalendars();

    using EKind = platform::TReceivedReport::EKind;
    // An empty report wins over its kind. NotUpdated only changes the tray hint, and other kinds
    // that carry lines show nothing.
    if (report.Lines.empty()) {
        FHost.ShowBalloon("Sync completed", "No changes are found", false, 5000, false);
    } else if (report.Kind == EKind::ExecError || report.Kind == EKind::Error) {
        FHost.ShowBalloon("Error", report.Rest, true, 5000, true);
    } else if (report.Kind == EKind::Updated) {
        FHost.ShowBalloon("Sync completed", report.Rest, false, 5000, false);
    } else if (report.Kind == EKind::NotUpdated) {
        const std::string at = "Sync completed at " + (FNowText ? FNowText() : std::string());
        FHost.SetTrayHint(report.Rest.empty() ? at + " , no changes are found." : at + " " + report.Rest);
    }
    if (FRunning) FHost.CloseStatusWindow();
    FRunning = false;
    FConnected = false;
}

void TSyncControl::RunnerConnected() {
    // A connection counts only while a run is active.
    if (FRunning) FConnected = true;
}

void TSyncControl::RunnerLost() {
    if (!FRunning) return;
    EndWithoutReport("the sync runner ended without a report");
}

void TSyncControl::ConnectTimedOut() {
    // Once the runner has connected, the timeout no longer ends the run.
    if (!FRunning || FConnected) return;
    EndWithoutReport("the sync runner did not connect within " + std::to_string(kConnectTimeoutMs / 1000) + " seconds");
}

void TSyncControl::EndWithoutReport(const std::string& why) {
    Log("Sync failed: " + why);
    // Sent through ReportArrived as if the runner had reported, so the status window, calendar
    // reload and balloon follow the normal path.
    ReportArrived("execError:" + why);
}

void TSyncControl::ReloadGoogleCalendars() {
    std::vector<int> google;
    // IsGoogleCalendar also counts, and all the matching indexes are reloaded in one call.
    for (int i = 0; i < FManager.CalendarCount(); ++i)
        if (IsGoogle(*FManager.Calendar(i)) || FManager.Calendar(i)->IsGoogleCalendar() ||
            IsInternet(*FManager.Calendar(i)))
            google.push_back(i);
    if (!google.empty()) FManager.ReloadCalendars(google);
}

}  // namespace orvelle
