// Runs started from the month window: the status window beside it, the report channel, the timer,
// and a runner that dies or never connects.
#include "orvelle/desk/CalendarForm.h"
#include "orvelle/desk/DesktopApp.h"
#include "orvelle/desk/SyncStatusForm.h"

#include "CoreTestSupport.h"
#include "orvelle/core/Provision.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/qt/QtText.h"
#include "platform/AtomicFile.h"
#include "platform/ReportChannel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <thread>

using namespace orvelle;

namespace {

std::string CalText(const std::string& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + summary +
           "\r\nDTSTART:20260312T090000Z\r\nDTEND:20260312T100000Z\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SyncWindowTest : public coretest::CoreUser {
protected:
    void SetUp() override {
        CoreUser::SetUp();
        Tools();
        ProvisionInstallation(Home.Dir / "share/", Home.Dir / "data/");
        platform::WriteFileAtomic(Data("install.ini"), "");
        platform::WriteFileAtomic(Data("feasts.ics"), CalText("Before"));
        platform::WriteFileAtomic(
            Data("callist.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CalList>\n"
            "  <Cal Name=\"Feasts\" LocalPath=\"" + Data("feasts.ics") +
                "\" GoogleName=\"x\" IsActive=\"True\" CalendarType=\"GooglePublic\" />\n</CalList>\n");
        LoadSettings();
    }
    void TearDown() override {
        if (App) App->SetMonthWindow(nullptr);
        Form.reset();
        App.reset();
        CoreUser::TearDown();
    }
    TCalendarForm& Open() {
        App = std::make_unique<TDesktopApp>(Context);
        Form = std::make_unique<TCalendarForm>(Context, App->Manager());
        App->SetMonthWindow(Form.get());
        Form->move(400, 30);
        Form->ShowWindow();
        return *Form;
    }
    // A runner script: `body` runs in place of the real runner.
    std::string Runner(const std::string& body) {
        const std::string path = Home.Dir / "runner.sh";
        // Its output goes nowhere: a runner left sleeping must not hold the test's output open.
        platform::WriteFileAtomic(path, "#!/bin/sh\nexec >/dev/null 2>&1\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }
    void Trigger(const char* caption) {
        for (QAction* a : Form->PopupMenu()->actions())
            if (a->text() == caption) return a->trigger();
        ADD_FAILURE() << "no entry " << caption;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : GUITools()->LogLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Summaries() {
        std::vector<std::string> out;
        for (int i = 0; i < Form->Manager().EventCount(); ++i) out.push_back(Form->Manager().EventAt(i)->Summary()->Value());
        return out;
    }

    TDeskContext Context;
    std::unique_ptr<TDesktopApp> App;
    std::unique_ptr<TCalendarForm> Form;
};

}  // namespace

TEST_F(SyncWindowTest, TheMenuStartsARunWhoseReportEndsItAndReloadsTheGoogleCalendars) {
    TCalendarForm& form = Open();
    App->SyncRuns().Control().SetRunnerPath(Runner("exec sleep 20"));
    Trigger("Sync with Google Calendar");
    EXPECT_TRUE(Logged("Begin to sync"));
    ASSERT_TRUE(App->SyncRuns().StatusWindow());
    EXPECT_TRUE(Syncing());

    // The status window: beside the month window, tops level, "Syncing...".
    TSyncStatusForm& status = *App->SyncRuns().StatusWindow();
    EXPECT_EQ(QSize(200, 60), status.size());
    EXPECT_EQ(form.x(), status.x() + status.width() + 1);
    EXPECT_EQ(form.y(), status.y());
    EXPECT_EQ("Syncing...", status.StatusText());
    const QImage& shown = status.PresentedImage();
    int white = 0;
    for (int y = 4; y < 44; ++y)
        for (int x = 4; x < 90; ++x) white += qRed(shown.pixel(x, y)) > 230 && qBlue(shown.pixel(x, y)) > 230;
    EXPECT_GT(white, 20) << "the word is drawn in white";
    // Not clipped by the top edge: the first rows hold no text.
    for (int x = 0; x < 90; ++x) EXPECT_LT(qRed(shown.pixel(x, 2)), 200) << x;
    for (int i = 0; i < 8; ++i) status.DotTick();
    EXPECT_EQ("Syncing.", status.StatusText());  // past ten dots it starts again at one
    status.DotTick();
    EXPECT_EQ("Syncing.", status.StatusText());

    // The runner (played here) reports over the channel; the file it wrote is read again.
    platform::WriteFileAtomic(Data("feasts.ics"), CalText("After"));
    bool sent = false;
    std::thread runner([&] {
        platform::TReportSender sender;
        if (sender.Connect(App->SyncRuns().Control().Handle())) sent = sender.Send("True\r\nFeasts(local) is updated.");
    });
    ASSERT_TRUE(WaitFor([&] { return !App->SyncRuns().StatusWindow(); }));
    runner.join();
    EXPECT_TRUE(sent);
    EXPECT_FALSE(Syncing());
    EXPECT_TRUE(Logged("Tray balloon: Sync completed: Feasts(local) is updated."));
    EXPECT_EQ(std::vector<std::string>{"After"}, Summaries());
}

TEST(SyncStatusPlacement, BesideTheMonthWindowNeverOverItsHeaderWhenThereIsRoom) {
    const QRect screen(0, 0, 1024, 768);
    const QSize status(200, 60);
    // In the top right corner (where it is arranged): on its left.
    EXPECT_EQ(QPoint(579, 0), StatusWindowPosition(QRect(780, 0, 244, 160), status, screen));
    // Against the left edge: on its right.
    EXPECT_EQ(QPoint(245, 40), StatusWindowPosition(QRect(0, 40, 244, 160), status, screen));
    // A screen with no room on either side: over its top right corner.
    EXPECT_EQ(QPoint(44, 0), StatusWindowPosition(QRect(0, 0, 244, 160), status, QRect(0, 0, 300, 200)));
}

TEST_F(SyncWindowTest, ARunnerKilledMidRunOrNeverConnectingEndsTheRun) {
    // A service that takes connections and never answers keeps the real runner busy.
    int service = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(0, bind(service, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ASSERT_EQ(0, listen(service, 8));
    getsockname(service, reinterpret_cast<sockaddr*>(&a), &size);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    testenv::ScopedEnv s("VANTREL_SERVICE_URL", url), l("VANTREL_LOGIN_URL", url);
    const std::string pidFile = Home.Dir / "runner.pid";

    TCalendarForm& form = Open();
    App->SyncRuns().Control().SetRunnerPath(Runner("echo $$ > '" + pidFile + "'\nexec '" PELLMOR_BINARY "' \"$@\""));
    App->SyncRuns().SyncRequested();
    ASSERT_TRUE(WaitFor([&] { return App->SyncRuns().Control().RunnerHasConnected(); }));
    ASSERT_TRUE(App->SyncRuns().StatusWindow());
    const pid_t pid = std::stoi(testenv::ReadFile(pidFile));
    kill(pid, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !App->SyncRuns().StatusWindow(); }));
    EXPECT_FALSE(Syncing());
    EXPECT_TRUE(Logged("Sync failed: the sync runner ended without a report"));
    EXPECT_TRUE(Logged("Tray balloon: Error"));

    // A runner that never connects: the time-out ends the run, and the next one starts.
    App->SyncRuns().Control().SetRunnerPath(Runner("exec sleep 20"));
    App->SyncRuns().ConnectTimer().setInterval(200);
    App->SyncRuns().SyncRequested();
    ASSERT_TRUE(App->SyncRuns().StatusWindow());
    ASSERT_TRUE(WaitFor([&] { return !App->SyncRuns().StatusWindow(); }));
    EXPECT_FALSE(Syncing());
    EXPECT_TRUE(Logged("Sync failed: the sync runner did not connect within"));
    close(service);
}

TEST_F(SyncWindowTest, TheTimerFollowsTheSettingAndStartsRunsByItself) {
    Settings().GeneralSetting().SetSyncGoogleInterval(7);
    TCalendarForm& form = Open();
    EXPECT_TRUE(App->SyncRuns().SyncTimer().isActive());
    EXPECT_EQ(7 * 60000, App->SyncRuns().SyncTimer().interval());
    EXPECT_FALSE(App->SyncRuns().StatusWindow());  // no run at start-up
    Settings().GeneralSetting().SetSyncGoogleInterval(0);
    App->SyncRuns().ApplyInterval();
    EXPECT_FALSE(App->SyncRuns().SyncTimer().isActive());

    App->SyncRuns().Control().SetRunnerPath(Runner("exec sleep 20"));
    App->SyncRuns().SyncTimer().start(20);
    ASSERT_TRUE(WaitFor([&] { return App->SyncRuns().StatusWindow() != nullptr; }));
    EXPECT_TRUE(Logged("Begin to sync"));
    // The list windows' entries run the same.
    ASSERT_TRUE(Context.SyncWithGoogle);
}
