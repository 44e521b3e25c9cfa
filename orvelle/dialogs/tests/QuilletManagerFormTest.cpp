/*
 * Tests the calendar manager dialog on a fixture with five calendar entries: two local ones, one
 * of which has no type, Google personal and public ones, and one Google entry with no type; three
 * of their files exist. The form edits a working copy of the list: the list the fixture holds
 * stays as it was, and is neither saved nor reloaded into the manager until OK. Open rebuilds the
 * manager's list and the dialog context, then replaces the form's message, question and other
 * callbacks with recording ones, so tests can answer questions through Answer and read what was
 * asked or told.
 */
#include "orvelle/dialogs/QuilletManagerForm.h"

#include "CalWizardFixture.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/dialogs/CalWizardEntries.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace orvelle;

namespace {

class QuilletManagerFormTest : public caltest::CalendarDialogTest {
protected:
    void SetUp() override {
        CalendarDialogTest::SetUp();
        const std::string docs = DocumentFolder();
        // Three small but valid calendar files; Holidays points at gone.ics and Shared at
        // Shared.ics, neither of which is written.
        for (const char* name : {"Home", "Work", "Team"})
            caltest::WriteFile(docs + name + ".ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
        WriteList({"<Cal Name=\"Home\" LocalPath=\"" + docs + "Home.ics\" IsActive=\"True\" CalendarType=\"Local\"/>",
                   "<Cal Name=\"Work\" LocalPath=\"" + docs + "Work.ics\" IsActive=\"True\"><CalendarColor>255</CalendarColor></Cal>",
                   "<Cal Name=\"Team\" LocalPath=\"" + docs + "Team.ics\" GoogleName=\"team%40example.com\" IsActive=\"True\" CalendarType=\"GooglePrivate\"/>",
                   "<Cal Name=\"Holidays\" LocalPath=\"" + docs + "gone.ics\" GoogleName=\"h%40group\" IsActive=\"True\" CalendarType=\"GooglePublic\"/>",
                   "<Cal Name=\"Shared\" LocalPath=\"" + docs + "Shared.ics\" GoogleName=\"s%40group\" IsActive=\"True\"/>"});
        // The manager holds a pointer to ManagerList, which Open refills from the saved list
        // before each form is built.
        Manager.SetCalendarList(&ManagerList, [] {});
    }
    TQuilletManagerForm& Open() {
        ManagerList = List();
        Ctx = Context();
        Ctx.Manager = &Manager;
        Form = std::make_unique<TQuilletManagerForm>(Ctx);
        // The callbacks are set on the form after it is built; a test that needs AskColor,
        // AskSaveFileName or OpenWizard sets it on the returned form.
        Form->ShowMessage = [this](const std::string& text, bool) { Messages.push_back(text); };
        Form->AskYesNo = [this](const std::string& q) {
            Questions.push_back(q);
            return Answer;
        };
        return *Form;
    }
    template <typename T = QWidget>
    T* Find(const char* name) {
        return caltest::Child<T>(Form.get(), name);
    }
    QString Line(const char* name) { return Find<QLineEdit>(name)->text(); }
    // Collects names in list order so a whole list compares as one vector.
    std::vector<std::string> Names(TXMLCalListType list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list.Cal(i).Name());
        return names;
    }

    TXMLCalListType ManagerList;
    TQuilletManager Manager;
    TCalendarDialogContext Ctx;
    std::unique_ptr<TQuilletManagerForm> Form;
    std::vector<std::string> Questions;
    bool Answer = true;
};

TEST_F(QuilletManagerFormTest, ListsEveryCalendarAndShowsTheFocusedOnesProperties) {
    TQuilletManagerForm& f = Open();
    EXPECT_EQ(f.windowTitle(), "Manage calendars");
    auto* tree = Find<QTreeWidget>("tvCalendars");
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    // The source column comes from CalendarType; an entry without a type shows as local when it
    // has no Google name and as personal when it has one.
    const char* sources[] = {"Local calendar", "Local calendar", "Google personal calendar", "Google public calendar",
                             "Google personal calendar"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tree->topLevelItem(i)->text(1), sources[i]) << i;

    // With no calendar focused the colour button is hidden, Remove and Save as are disabled and
    // the path is empty.
    EXPECT_FALSE(Find("btnColor")->isVisibleTo(&f));
    EXPECT_FALSE(Find("btnRemove")->isEnabled());
    EXPECT_FALSE(Find("btnSaveAs")->isEnabled());
    EXPECT_TRUE(Line("edtPath").isEmpty());

    f.SetFocusedIndex(2);
    // Each field carries its label; the link shows the Google name with %40 turned back into @.
    EXPECT_EQ(Line("edtPath"), QString::fromStdString("Path:" + DocumentFolder() + "Team.ics"));
    EXPECT_EQ(Line("edtLink"), "Link:team@example.com");
    EXPECT_TRUE(Line("edtModified").startsWith("Last modified:"));
    EXPECT_GT(Line("edtModified").size(), QString("Last modified:").size());
    EXPECT_TRUE(Find("btnColor")->isVisibleTo(&f));
    EXPECT_TRUE(Find("btnRemove")->isEnabled());
    f.SetFocusedIndex(3);
    // Holidays' file does not exist, so the field keeps only its label.
    EXPECT_EQ(Line("edtModified"), "Last modified:");  // no such file
    f.SetFocusedIndex(0);
    EXPECT_EQ(Line("edtLink"), "Link:(None)");
    EXPECT_EQ(FileModifiedText(DocumentFolder()), "");
}

TEST_F(QuilletManagerFormTest, CancelUndoesEveryChangeAndOKCommitsThem) {
    const std::string before = caltest::ReadFile(ListFile());
    // Cancel runs first on the same fixture, so the OK pass also checks that Cancel left nothing
    // behind.
    for (bool ok : {false, true}) {
        TQuilletManagerForm& f = Open();
        f.SetFocusedIndex(1);
        // The colour dialog is answered with 0x00FF00 for Work, which is 255 in the saved list.
        f.AskColor = [](std::uint32_t& c) {
            c = 0x00FF00;
            return true;
        };
        Find<QPushButton>("btnColor")->click();
        f.SetFocusedIndex(2);
        Find<QPushButton>("btnRemove")->click();
        EXPECT_EQ(Questions.back(), "Remove the selected calendar?");
        EXPECT_EQ(Names(f.WorkingList()), (std::vector<std::string>{"Home", "Work", "Holidays", "Shared"}));
        // Until OK, the list the windows use is untouched: their indices still hold.
        EXPECT_EQ(List().Count(), 5);
        if (!ok) {
            Find<QPushButton>("btnCancel")->click();
            EXPECT_EQ(f.result(), QDialog::Rejected);
            // Cancel leaves the list, the colour of Work, the save count and the list file as they
            // were.
            EXPECT_EQ(Names(List()), (std::vector<std::string>{"Home", "Work", "Team", "Holidays", "Shared"}));
            EXPECT_EQ(List().Cal(1).CalendarColor(), 255u);
            EXPECT_EQ(Saves, 0);
            EXPECT_EQ(caltest::ReadFile(ListFile()), before);
            continue;
        }
        Find<QPushButton>("btnOK")->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(Names(List()), (std::vector<std::string>{"Home", "Work", "Holidays", "Shared"}));
        // OK saves the working copy, replaces the committed list and reloads the manager, which
        // then counts four.
        EXPECT_EQ(Names(Saved().CalList()), Names(List()));
        EXPECT_EQ(Saved().CalList().Cal(1).CalendarColor(), 0x00FF00u);
        EXPECT_EQ(Manager.CalendarCount(), 4);  // reloaded from the committed list
        EXPECT_TRUE(std::filesystem::exists(DocumentFolder() + "Team.ics"));  // the file stays
    }
}

TEST_F(QuilletManagerFormTest, SaveAsCopiesByteForByteAndAsksBeforeOverwriting) {
    const std::string docs = DocumentFolder();
    // Mixed CRLF and LF line ends and a UTF-8 byte pair: any conversion while copying would change
    // the bytes.
    const std::string bytes = "BEGIN:VCALENDAR\r\nVERSION:2.0\nX-NOTE:caf\xC3\xA9\r\n\r\nEND:VCALENDAR";
    caltest::WriteFile(docs + "Work.ics", bytes);
    caltest::WriteFile(docs + "copy.ics", "old");
    TQuilletManagerForm& f = Open();
    f.SetFocusedIndex(1);
    // The name comes back without an extension; the form adds ".ics", as the question below names
    // copy.ics.
    f.AskSaveFileName = [&] { return docs + "copy"; };

    // Refusing the overwrite keeps the old file and leaves the entry on Work.ics.
    Answer = false;
    Find<QPushButton>("btnSaveAs")->click();
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_NE(Questions[0].find(docs + "copy.ics already exists"), std::string::npos) << Questions[0];
    EXPECT_EQ(caltest::ReadFile(docs + "copy.ics"), "old");
    EXPECT_EQ(f.WorkingList().Cal(1).LocalPath(), docs + "Work.ics");

    Answer = true;
    // After a yes the copy is exact, the source is untouched and the working entry and path field
    // point at the copy.
    Find<QPushButton>("btnSaveAs")->click();
    EXPECT_EQ(caltest::ReadFile(docs + "copy.ics"), bytes);
    EXPECT_EQ(caltest::ReadFile(docs + "Work.ics"), bytes);
    EXPECT_EQ(f.WorkingList().Cal(1).LocalPath(), docs + "copy.ics");
    EXPECT_EQ(Line("edtPath"), QString::fromStdString("Path:" + docs + "copy.ics"));

    // Another calendar's file is never the target.
    f.AskSaveFileName = [&] { return docs + "Home.ics"; };
    // Home.ics belongs to another calendar, so the form gives a message and copies nothing.
    Find<QPushButton>("btnSaveAs")->click();
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(caltest::ReadFile(docs + "Home.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(f.WorkingList().Cal(1).LocalPath(), docs + "copy.ics");
}

TEST_F(QuilletManagerFormTest, ASyncRunDisablesWhatWouldWriteAndSaysWhy) {
    // The fixture reports a sync in progress before the form opens.
    Syncing = true;
    TQuilletManagerForm& f = Open();
    f.SetFocusedIndex(0);
    // Each control that writes is disabled and gives its reason as a tooltip, while New stays
    // enabled.
    for (const char* name : {"btnRemove", "btnSaveAs", "btnExport", "btnOK"}) {
        EXPECT_FALSE(Find(name)->isEnabled()) << name;
        EXPECT_FALSE(Find(name)->toolTip().isEmpty()) << name;
    }
    EXPECT_TRUE(Find<QLabel>("lblSyncing")->isVisibleTo(&f));
    EXPECT_TRUE(Find("btnNew")->isEnabled());
    Syncing = false;
    // The form rereads the state only when asked, then enables the controls and hides the label.
    f.UpdateSyncState();
    for (const char* name : {"btnRemove", "btnSaveAs", "btnExport", "btnOK"}) EXPECT_TRUE(Find(name)->isEnabled()) << name;
    EXPECT_FALSE(Find<QLabel>("lblSyncing")->isVisibleTo(&f));
}

TEST_F(QuilletManagerFormTest, TheWizardAddsToTheCopyAndExportStartsFromTheFocusedFile) {
    TQuilletManagerForm& f = Open();
    std::string exportFile = "unset";
    // The wizard gets a working context over a list of the same size as the form's copy and with
    // no SaveList; the export route also gets a file to start from.
    f.OpenWizard = [&](TCalendarDialogContext& working, bool exportRoute, const std::string& file) {
        EXPECT_EQ(working.List->CalList().Count(), f.WorkingList().Count());
        EXPECT_FALSE(working.SaveList);
        if (exportRoute) exportFile = file;
        else AddLocalEntry(working.List->CalList(), DocumentFolder() + "New.ics", 1);
        return true;
    };
    Find<QPushButton>("btnNew")->click();
    // The new entry joins the working copy and takes the focus at index 5; the committed list
    // keeps five.
    EXPECT_EQ(Find<QTreeWidget>("tvCalendars")->topLevelItemCount(), 6);
    EXPECT_EQ(f.FocusedIndex(), 5);
    EXPECT_EQ(List().Count(), 5);
    f.SetFocusedIndex(1);
    Find<QPushButton>("btnExport")->click();
    // For a local calendar, export starts from its file.
    EXPECT_EQ(exportFile, DocumentFolder() + "Work.ics");
    f.SetFocusedIndex(2);  // a Google calendar: nothing to preselect
    Find<QPushButton>("btnExport")->click();
    EXPECT_EQ(exportFile, "");
    // Cancel drops the added calendar, so the committed list still has five.
    Find<QPushButton>("btnCancel")->click();
    EXPECT_EQ(List().Count(), 5);
}

}  // namespace
