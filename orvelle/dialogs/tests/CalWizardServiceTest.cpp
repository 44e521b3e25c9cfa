// The wizard's routes that talk to the calendar service, against the local stand-in.
#include "orvelle/dialogs/CalWizardForm.h"

#include "CalWizardServiceFixture.h"
#include "orvelle/dialogs/PublicCalFrame.h"
#include "tools/gservice/testing/StandIn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace orvelle;
using gservice::StandIn;
using caltest::CalWizardServiceTest;

namespace {

const char* kFeast = "<title>Feast</title><gd:when startTime='2027-03-01' endTime='2027-03-02'/>";

// Retrieve lists the account's calendars and marks the one already in the list. Finish then adds
// only the ticked row, under the account that Retrieve signed in with.
TEST_F(CalWizardServiceTest, PersonalRouteDownloadsTheTickedCalendarsWithTheSignedInAccount) {
    const std::string team = AddCalendar("Team: A/B", {{"color", "#A32929"}});
    Service.AddEvent(team, kFeast);
    const std::string listed = AddCalendar("Listed");
    // The entry's GoogleName equals the encoded id of the calendar just added, and that match is
    // what makes the wizard treat it as already listed.
    WriteList({"<Cal Name=\"Listed\" GoogleName=\"" + StandIn::Encode(listed) + "\" IsActive=\"True\"/>"});

    TCalWizardForm& w = Open("rbPersonal");
    EXPECT_EQ(Find<QLineEdit>("edtAccount")->text(), "alice@example.com");  // the stored account
    EXPECT_FALSE(Find<QPushButton>("btnFinish")->isEnabled());
    ClickAndWait("btnRetrieve");
    // The count includes both calendars added above. If it is wrong, the first captured message is
    // printed to explain a failed retrieval.
    ASSERT_EQ(Find<QListWidget>("lstCalendars")->count(), 3) << (Messages.empty() ? "" : Messages[0]);
    EXPECT_EQ(Row("Listed")->text(), "Listed (already exists)");
    // A row that is already listed is shown but cannot be ticked, so it can never be added a
    // second time.
    EXPECT_FALSE(Row("Listed")->flags() & Qt::ItemIsUserCheckable);
    Row("Team")->setCheckState(Qt::Checked);
    // Finish was disabled right after Retrieve and becomes enabled once at least one row is
    // ticked.
    EXPECT_TRUE(Find<QPushButton>("btnFinish")->isEnabled());

    // What the edits say after "Retrieve" is not the account the calendars came from.
    Find<QLineEdit>("edtAccount")->setText("mallory@example.com");
    Find<QLineEdit>("edtPassword")->setText("other");
    // The download started here must still use the session from Retrieve, as the checks on Account
    // and SessionUser below confirm.
    ClickAndWait("btnFinish");
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Index 0 is the entry written before opening and index 1 is the new one, so the list is
    // appended to, not rebuilt.
    ASSERT_EQ(List().Count(), 2);
    TXMLCalType cal = List().Cal(1);
    EXPECT_EQ(cal.Name(), "Team: A/B");
    EXPECT_EQ(cal.CalendarType(), "GooglePrivate");
    EXPECT_EQ(cal.GoogleName(), StandIn::Encode(team));
    EXPECT_EQ(cal.Account(), "alice@example.com");
    // The file name comes from the title with ':' and '/' each turned into '-': "Team: A/B" gives
    // "Team- A-B.ics" in the document folder.
    EXPECT_EQ(cal.LocalPath(), DocumentFolder() + "Team- A-B.ics");
    // The service's colour "#A32929" is expected to be stored as 0x2929A3, with its first and last
    // bytes swapped.
    EXPECT_EQ(cal.CalendarColor(), 0x2929A3u);
    EXPECT_NE(caltest::ReadFile(cal.LocalPath()).find("SUMMARY:Feast"), std::string::npos);
    // The stored credentials stay as the fixture set them, even though the edits were changed
    // before Finish.
    EXPECT_EQ(StoredUser, "alice@example.com");
    EXPECT_EQ(StoredPassword, "secret");
    EXPECT_EQ(SessionUser, "alice@example.com");
}

// When one of the ticked downloads fails, the others are still added. The failure is reported in a
// single message, and a second Finish retries only what failed.
TEST_F(CalWizardServiceTest, PersonalRouteReportsEachFailedDownloadAndNeverAddsTwice) {
    const std::string good = AddCalendar("Good");
    const std::string bad = AddCalendar("Bad");
    // A file with the name the wizard would choose already exists and belongs to nothing in the
    // list.
    caltest::WriteFile(DocumentFolder() + "Good.ics", "someone else's file");

    TCalWizardForm& w = Open("rbPersonal");
    ClickAndWait("btnRetrieve");
    Row("Good")->setCheckState(Qt::Checked);
    Row("Bad")->setCheckState(Qt::Checked);
    // A 500 rule is set under both URL prefixes, so "Bad" fails whichever of the two the download
    // uses.
    for (const char* prefix : {"/calendar/ical/", "/calendar/feeds/"})
        Service.AddFault({{"path", prefix + bad}, {"status", "500"}});
    ClickAndWait("btnFinish");
    // All failures go into one message, and the calendar that succeeded is not named in it.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("Bad does not download successfully"), std::string::npos) << Messages[0];
    EXPECT_EQ(Messages[0].find("Good "), std::string::npos);
    // The wizard is not accepted while any download has failed, so the user can retry from the
    // same page.
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.AddedCount(), 1);
    EXPECT_EQ(EntriesFor(StandIn::Encode(good)), 1);
    EXPECT_EQ(EntriesFor(StandIn::Encode(bad)), 0);
    // The existing file was not taken over.
    EXPECT_EQ(List().Cal(0).LocalPath(), DocumentFolder() + "Good (2).ics");
    EXPECT_EQ(caltest::ReadFile(DocumentFolder() + "Good.ics"), "someone else's file");
    // After the partial success the added row is relabelled as existing, which keeps the retry
    // below from adding it again.
    EXPECT_TRUE(Row("Good")->text().endsWith("(already exists)"));

    // Once the failure rules are cleared, the second Finish downloads only "Bad": "Good" keeps its
    // single entry.
    Service.Admin("DELETE", "/admin/faults");
    ClickAndWait("btnFinish");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(EntriesFor(StandIn::Encode(good)), 1);
    EXPECT_EQ(EntriesFor(StandIn::Encode(bad)), 1);
}

// With a wrong password, Retrieve reports the error and the button is enabled again for another
// try.
TEST_F(CalWizardServiceTest, ARefusedSignInIsReportedAndRetrieveComesBack) {
    Open("rbPersonal");
    Find<QLineEdit>("edtPassword")->setText("wrong");
    ClickAndWait("btnRetrieve");
    ASSERT_EQ(Messages.size(), 1u);
    // rfind with start position 0 is a prefix test, so the check only requires that the message
    // begins with this text.
    EXPECT_EQ(Messages[0].rfind("Error occurred while getting calendar list.", 0), 0u) << Messages[0];
    EXPECT_TRUE(Find<QPushButton>("btnRetrieve")->isEnabled());
    EXPECT_EQ(Find<QListWidget>("lstCalendars")->count(), 0);
    Find<QLineEdit>("edtPassword")->clear();
    // A plain Click is used because the empty password is refused before any call is started, so
    // the message is already there.
    Click("btnRetrieve");
    EXPECT_EQ(Messages.back(), "Password can not be empty");
}

TEST_F(CalWizardServiceTest, CancelDuringALongCallClosesAtOnceAndNothingArrivesLater) {
    // The login call is held for 1500 ms, which keeps the wizard busy long enough to press Cancel
    // during the call.
    Service.AddFault({{"path", "/accounts/ClientLogin"}, {"stall", "1500"}});
    TCalWizardForm& w = Open("rbPersonal");
    Click("btnRetrieve");
    EXPECT_TRUE(w.Busy());
    // isVisibleTo compares against the dialog itself, so the wait panel counts as shown even when
    // the dialog is not on screen.
    EXPECT_TRUE(Find<QLabel>("pnlWait")->isVisibleTo(&w));
    EXPECT_FALSE(Find<QPushButton>("btnFinish")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnCancel")->isEnabled());
    Click("btnCancel");
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // The abandoned call ends on its own; its list is not filled into the closed wizard.
    caltest::WaitFor([] { return false; }, 2500);
    EXPECT_EQ(Find<QListWidget>("lstCalendars")->count(), 0);
    EXPECT_TRUE(Messages.empty());
}

// The public route downloads the ticked calendars from the category list. A failed one is reported
// and left for a retry, while the ones that arrived are added read-only.
TEST_F(CalWizardServiceTest, PublicRouteAddsWhatDownloadedAndReportsWhatDidNot) {
    Service.AddAccount("pub@example.com", "x");
    for (const char* id : {"moon@standin.local", "weeks@standin.local", "listed@standin.local"}) {
        Service.Admin("POST", "/admin/calendars", {{"owner", "pub@example.com"}, {"title", id}, {"public", "1"}, {"id", id}});
        Service.AddEvent(id, kFeast);
    }
    caltest::WriteFile(DataFolder() + "PublicCalList.xml",
                       "<PublicCalList><Category Name=\"Sky\">"
                       "<Cal Name=\"Moon\" ID=\"moon%40standin.local\" Description=\"Phases\"/>"
                       "<Cal Name=\"Missing\" ID=\"nothing%40standin.local\"/>"
                       "<Cal Name=\"Listed\" ID=\"listed%40standin.local\"/>"
                       "</Category><Category Name=\"Time\"><Cal Name=\"Weeks\" ID=\"weeks%40standin.local\"/>"
                       "</Category></PublicCalList>");
    // This entry makes "Listed" count as already present, so it must not be added again.
    WriteList({"<Cal Name=\"Listed\" GoogleName=\"listed%40standin.local\" IsActive=\"True\"/>"});

    TCalWizardForm& w = Open("rbPublic");
    auto* tree = Find<QTreeWidget>("tvPublicCalendars");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* sky = tree->topLevelItem(0);
    ASSERT_EQ(sky->childCount(), 3);
    // An existing calendar is labelled with "(Already exists)" and comes up already checked.
    EXPECT_EQ(sky->child(2)->text(0), "Listed(Already exists)");
    EXPECT_EQ(sky->child(2)->checkState(0), Qt::Checked);
    sky->child(0)->setCheckState(0, Qt::Checked);
    sky->child(1)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);

    ClickAndWait("btnFinish");
    // Only "Missing" failed. The list holds the earlier entry plus Moon and Weeks, in the order of
    // the tree.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("Missing:"), std::string::npos) << Messages[0];
    EXPECT_NE(w.result(), QDialog::Accepted);
    ASSERT_EQ(List().Count(), 3);
    for (int i : {1, 2}) {
        TXMLCalType cal = List().Cal(i);
        EXPECT_EQ(cal.CalendarType(), "GooglePublic");
        EXPECT_TRUE(cal.IsReadOnly());
        EXPECT_NE(caltest::ReadFile(cal.LocalPath()).find("SUMMARY:Feast"), std::string::npos) << cal.Name();
    }
    EXPECT_EQ(List().Cal(1).Name(), "Moon");
    EXPECT_EQ(List().Cal(2).Name(), "Weeks");
    EXPECT_EQ(List().Cal(1).LocalPath(), DocumentFolder() + "Moon.ics");

    // Again: only the one that failed is tried, and nothing ticked is a plain OK.
    ClickAndWait("btnFinish");
    EXPECT_EQ(List().Count(), 3);
    EXPECT_EQ(Messages.size(), 2u);
    // With the failing row unticked and nothing new left to add, Finish simply accepts.
    sky->child(1)->setCheckState(0, Qt::Unchecked);
    ClickAndWait("btnFinish");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(List().Count(), 3);
}

// The export route uploads a listed local file to the service, either as a new calendar or into an
// existing one. The list entry is turned into a Google one rather than added a second time.
TEST_F(CalWizardServiceTest, ExportRouteTurnsTheListedFileIntoTheNewGoogleCalendar) {
    const std::string file = DocumentFolder() + "Trips.ics";
    caltest::WriteFile(file,
                       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:trip-1\r\n"
                       "DTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270310\r\nDTEND;VALUE=DATE:20270311\r\n"
                       "SUMMARY:Lisbon\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const std::string listed = AddCalendar("Listed");
    WriteList({"<Cal Name=\"Trips\" LocalPath=\"" + file + "\" IsActive=\"True\" CalendarType=\"Local\"/>",
               "<Cal Name=\"Listed\" GoogleName=\"" + StandIn::Encode(listed) + "\" IsActive=\"True\"/>"});

    TCalWizardForm& w = Open();
    // BeginExport with a path fills the file page in, so a plain Click on Next passes straight to
    // the account page.
    w.BeginExport(file);
    Click("btnNext");
    EXPECT_EQ(w.ActivePage(), TCalWizardForm::pgExportAccount);
    EXPECT_EQ(Find<QLineEdit>("edtExportAccount")->text(), "alice@example.com");
    // This Next signs in and loads the target calendars, which is why it has to wait for the call
    // to finish.
    ClickAndWait("btnNext");
    ASSERT_EQ(w.ActivePage(), TCalWizardForm::pgExportTarget);
    Find<QLineEdit>("edtExportAccount")->setText("mallory@example.com");  // not the account signed in with
    auto* targets = Find<QComboBox>("cbCalendars");
    // The target combo lists the account's calendars, and a calendar already in the list carries
    // the "(already exists)" suffix.
    ASSERT_EQ(targets->count(), 2);
    EXPECT_EQ(targets->itemText(1), "Listed (already exists)");

    Find<QLineEdit>("edtCalendarName")->setText("Trips abroad");
    Find<QRadioButton>("rbNewCalendar")->setChecked(true);
    // The new-calendar radio button decides the route. The combo selection is ignored, so the
    // file's own entry stays synced with the new calendar.
    targets->setCurrentIndex(1);  // shown, not chosen: the new calendar keeps its sync
    ClickAndWait("btnFinish");
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(List().Count(), 2);
    // Index 0 is the Trips entry itself: it is changed in place to GooglePrivate, which is why the
    // count stays at 2.
    TXMLCalType cal = List().Cal(0);
    EXPECT_EQ(cal.CalendarType(), "GooglePrivate");
    EXPECT_EQ(cal.Account(), "alice@example.com");
    EXPECT_FALSE(cal.GoogleName().empty());
    // The admin state holding the event's summary shows that the file's contents were uploaded.
    EXPECT_NE(Service.Admin("GET", "/admin/state").find("Lisbon"), std::string::npos);

    // Into a calendar that is listed already: uploaded, but not listed a second time.
    TCalWizardForm& again = Open();
    again.BeginExport(file);
    Click("btnNext");
    ClickAndWait("btnNext");
    Find<QComboBox>("cbCalendars")->setCurrentIndex(Find<QComboBox>("cbCalendars")->findText("Listed (already exists)"));
    ClickAndWait("btnFinish");
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // Auto-sync is left off when the target is already in the list, and the existing entry is kept
    // just once.
    EXPECT_FALSE(Find<QCheckBox>("chkAutoSync")->isChecked());
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(EntriesFor(StandIn::Encode(listed)), 1);
}

}  // namespace
