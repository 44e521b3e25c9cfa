// pellmor: synchronises the Google and CalDAV calendars of the calendar list and reports the outcome to the
// month window that started it. No window, no console output; the log is quilletlog.txt.
#include "pellmor/CommandLine.h"
#include "platform/SyncReport.h"
#include "pellmor/StoredCredentials.h"
#include "pellmor/SyncRun.h"
#include "orvelle/core/ProxyChoice.h"
#include "orvelle/core/Setting.h"
#include "platform/InstanceLock.h"
#include "platform/ReportChannel.h"
#include "vantrel/ProxySetting.h"
#include "vantrel/SyncStage.h"
#include "vantrel/Util.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

std::string ReadStandardInput() {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

void Send(platform::TReportSender& sender, std::uint64_t handle, const std::string& report) {
    if (handle == 0) return;
    std::string error;
    const bool connected = sender.Connected() || sender.Connect(handle, &error);
    if (connected && sender.Send(report, 60000, &error)) return;
    vantrel::WriteLog("SendMsg Error:Msg:" + report + " Hwnd:" + std::to_string(handle) + " ErrDesc:" + error);
}

// The proxy choice of the settings, read through the application's own settings type and handed
// to the library as a value. A file that cannot be read leaves the library to report why.
void GiveProxyChoice() {
    try {
        orvelle::TSettingsDocument settings;
        settings.LoadFromFile(vantrel::GetAppDataFolder() + "Setting.xml");
        vantrel::SetProxyChoice(orvelle::ProxyChoiceOf(settings.Setting().Weather()));
    } catch (const std::exception& e) {
        vantrel::WriteLog(std::string("pellmor: the proxy settings could not be read: ") + e.what());
    }
}

// For the tests of runs killed part-way: PELLMOR_PAUSE_AT names a stage of the sync; the runner
// stops there for good, after leaving "pellmor-paused-<stage>" in the data folder, and waits to be
// killed.
void PauseAtStageForTests() {
    const char* stage = std::getenv("PELLMOR_PAUSE_AT");
    if (!stage || !*stage) return;
    vantrel::SetSyncStageHook([want = std::string(stage)](const std::string& reached) {
        if (reached != want) return;
        std::ofstream(vantrel::GetAppDataFolder() + "pellmor-paused-" + reached) << getpid() << "\n";
        for (;;) pause();
    });
}

}  // namespace

int main(int argc, char** argv) {
    // A month window that closes while we run must not end us: we finish the files first.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);

    pellmor::TCommandLine parsed;
    platform::TReportSender sender;
    platform::TInstanceLock lock;
    std::string report;
    try {
        if (argc != 2) throw std::runtime_error("invalid command line: one argument expected");
        pellmor::ParseCommandLine(argv[1], parsed);
        // Connected from the start and kept: the window sees us go even when we die without a word.
        std::string error;
        if (!sender.Connect(parsed.Handle, &error)) vantrel::WriteLog("pellmor: no report channel: " + error);
        switch (lock.Acquire("pellmor")) {
            case platform::TInstanceLock::Result::Acquired: break;
            case platform::TInstanceLock::Result::HeldElsewhere:
                throw std::runtime_error("another synchronisation is running");
            case platform::TInstanceLock::Result::Unavailable:
                throw std::runtime_error("cannot make the synchronisation lock");
        }
        GiveProxyChoice();
        PauseAtStageForTests();
        std::string password = parsed.PasswordFromInput ? ReadStandardInput() : parsed.Password;
        report = platform::BuildReport(pellmor::SyncCalendarList(vantrel::GetAppDataFolder() + "callist.xml", password,
                                                                  pellmor::StoredCredentials()));
    } catch (const std::exception& e) {
        report = platform::ExecErrorReport(e.what());
        vantrel::WriteLog(report);
    } catch (...) {
        report = platform::ExecErrorReport("unknown failure");
        vantrel::WriteLog(report);
    }
    Send(sender, parsed.Handle, report);
    return 0;
}
