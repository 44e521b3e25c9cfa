// The wizard's service calls: they take the proxy the settings choose, and a cancelled one (by
// Cancel or by the program's end) ends at once and leaves no file that the calendar list does not
// hold.
#include "orvelle/dialogs/CalWizardForm.h"

#include "CalWizardServiceFixture.h"
#include "orvelle/dialogs/CalWizardTask.h"
#include "vantrel/ProxySetting.h"

#include <QListWidget>
#include <QPushButton>
#include <chrono>
#include <filesystem>

using namespace orvelle;
using caltest::CalWizardServiceTest;

namespace {

const char* kFeast = "<title>Feast</title><gd:when startTime='2027-03-01' endTime='2027-03-02'/>";

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(folder)) out.push_back(f.path().filename().string());
    return out;
}

// Two calendars are downloaded; the second one's download is held by the service for 20 s. The
// first one's file is on the disk when the call is cancelled.
TEST_F(CalWizardServiceTest, ACancelledDownloadEndsAtOnceAndLeavesNoUnlistedFile) {
    const struct {
        const char* How;
        bool ProgramEnds;  // else the Cancel button
    } ways[] = {{"Cancel", false}, {"the program's end", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.How);
        const std::string first = AddCalendar(std::string("First ") + way.How);
        Service.AddEvent(first, kFeast);
        const std::string second = AddCalendar(std::string("Second ") + way.How);
        TCalWizardForm& w = Open("rbPersonal");
        ClickAndWait("btnRetrieve");
        Row(std::string("First ") + way.How)->setCheckState(Qt::Checked);
        Row(std::string("Second ") + way.How)->setCheckState(Qt::Checked);
        Service.AddFault({{"path", "/calendar/ical/" + second}, {"stall", "20000"}, {"times", "1"}});
        Click("btnFinish");
        const std::string firstFile = DocumentFolder() + "First " + way.How + ".ics";
        ASSERT_TRUE(caltest::WaitFor([&] { return std::filesystem::exists(firstFile); }, 10000));

        const auto start = std::chrono::steady_clock::now();
        if (way.ProgramEnds) {
            TCalWizardTask::CancelAndWaitAll();
        } else {
            Click("btnCancel");
            EXPECT_EQ(w.result(), QDialog::Rejected);
        }
        EXPECT_TRUE(caltest::WaitFor([&] { return FilesIn(DocumentFolder()).empty(); }, 5000))
            << testing::PrintToString(FilesIn(DocumentFolder()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // not the 20 s stall
        caltest::WaitFor([] { return false; }, 300);  // anything still queued arrives now
        EXPECT_EQ(List().Count(), 0);
        EXPECT_EQ(w.AddedCount(), 0);
        EXPECT_TRUE(Messages.empty()) << Messages.front();
        Wizard.reset();
    }
}

// The settings file says "no proxy"; the choice the program hands the wizard names one, and the
// calls go through it.
TEST_F(CalWizardServiceTest, CallsGoThroughTheProxyTheProgramChose) {
    AddCalendar("Through the proxy");
    gservice::StandIn proxy = gservice::StandIn::Proxy();
    Open("rbPersonal");
    Ctx.ProxyChoice = [&] {
        vantrel::ProxySetting choice;
        choice.SetUseProxy(true);
        choice.SetProxyServer("127.0.0.1");
        choice.SetProxyPort(std::to_string(proxy.Port()));
        return choice;
    };
    ClickAndWait("btnRetrieve");
    vantrel::ClearProxyChoice();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_TRUE(Row("Through the proxy"));
    bool listed = false;
    for (const auto& r : proxy.Requests()) listed = listed || r.Target.find("/calendar/feeds/") != std::string::npos;
    EXPECT_TRUE(listed);
}

}  // namespace
