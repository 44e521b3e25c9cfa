// The wizard's CalDAV route against a real Radicale: the account's calendars found from the
// server's address, the ticked one downloaded and listed as a CalDAV calendar.
#include "orvelle/dialogs/CalWizardForm.h"

#include "CalWizardFixture.h"
#include "caldav/DavAddress.h"
#include "caldav/DavClient.h"
#include "caldav/Discovery.h"
#include "testsupport/DavServer.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace orvelle;
using testsupport::DavServer;

namespace {

class CalWizardCalDavTest : public caltest::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        if (!Server.Available()) {
            if (DavServer::MustRun()) FAIL() << Server.Missing();
            GTEST_SKIP() << Server.Missing();
        }
        caldav::DavClient admin(Server.User(), Server.Password());
        caldav::Discover(admin, Server.Base());
        Work = caldav::MakeCalendar(admin, Server.Home(), "Work", "#a32929");
        Listed = caldav::MakeCalendar(admin, Server.Home(), "Listed", "");
        const caldav::DavReply r = admin.Send(
            "PUT", Work + "w.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:w\r\nDTSTAMP:20260101T000000Z\r\n"
            "DTSTART:20270301T100000Z\r\nDTEND:20270301T110000Z\r\nSUMMARY:Feast\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
            {{"Content-Type", "text/calendar"}});
        ASSERT_EQ(r.Status, 201);
    }
    void ClickAndWait(const char* name) {
        Click(name);
        ASSERT_TRUE(caltest::WaitFor([this] { return !Wizard->Busy(); }));
    }
    QListWidgetItem* Row(const std::string& title) {
        auto* list = Find<QListWidget>("lstDavCalendars");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QString::fromStdString(title))) return list->item(i);
        ADD_FAILURE() << "no row " << title;
        return nullptr;
    }
    void Account(const std::string& password) {
        Find<QLineEdit>("edtDavServer")->setText(QString::fromStdString(Server.Base()));
        Find<QLineEdit>("edtDavUser")->setText("alice");
        Find<QLineEdit>("edtDavPassword")->setText(QString::fromStdString(password));
    }

    DavServer Server{DavServer::Kind::Radicale};
    std::string Work, Listed;
};

TEST_F(CalWizardCalDavTest, TheTickedCalendarIsDownloadedAndListedWithItsAccount) {
    WriteList({"<Cal Name=\"Listed\" CalendarType=\"CalDAV\" Link=\"" + Listed + "\" IsActive=\"True\"/>"});
    TCalWizardForm& w = Open("rbCalDav");
    Account("s3cret");
    EXPECT_FALSE(Find<QPushButton>("btnFinish")->isEnabled());
    ClickAndWait("btnFindCalendars");
    ASSERT_EQ(Find<QListWidget>("lstDavCalendars")->count(), 2) << (Messages.empty() ? "" : Messages[0]);
    EXPECT_EQ(Row("Listed")->text(), "Listed (already exists)");
    EXPECT_FALSE(Row("Listed")->flags() & Qt::ItemIsUserCheckable);
    Row("Work")->setCheckState(Qt::Checked);
    EXPECT_TRUE(Find<QPushButton>("btnFinish")->isEnabled());
    ClickAndWait("btnFinish");
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(List().Count(), 2);
    TXMLCalType cal = List().Cal(1);
    EXPECT_EQ(cal.Name(), "Work");
    EXPECT_EQ(cal.CalendarType(), "CalDAV");
    EXPECT_EQ(cal.Link(), Work);
    EXPECT_EQ(cal.Account(), "alice");
    EXPECT_EQ(cal.LocalPath(), DocumentFolder() + "Work.ics");
    EXPECT_EQ(cal.CalendarColor(), 0x2929A3u);
    EXPECT_NE(caltest::ReadFile(cal.LocalPath()).find("SUMMARY:Feast"), std::string::npos);
    // Kept for the account at its server, where the runner's later syncs look; the Google account
    // is left alone.
    using Secret = std::map<std::pair<std::string, std::string>, std::string>;
    EXPECT_EQ(Secrets, (Secret{{{caldav::AccountService(Work), "alice"}, "s3cret"}}));
    EXPECT_EQ(StoredUser, "");
    EXPECT_EQ(caltest::ReadFile(ListFile()).find("s3cret"), std::string::npos);
}

TEST_F(CalWizardCalDavTest, AWrongPasswordIsReportedAndNothingIsListed) {
    Open("rbCalDav");
    Account("wrong");
    ClickAndWait("btnFindCalendars");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("refused the user name or password"), std::string::npos) << Messages[0];
    EXPECT_EQ(Find<QListWidget>("lstDavCalendars")->count(), 0);
    EXPECT_TRUE(Find<QPushButton>("btnFindCalendars")->isEnabled());
    EXPECT_EQ(List().Count(), 0);
}

}  // namespace
