/*
 * Drives the calendar wizard with no service behind it. Each start option is checked for the pages
 * and buttons it enables, the visible texts are checked for known misspellings, the local route
 * must add or create an iCalendar file and refuse one already listed, and the menu entry must save
 * the list only when the wizard added something. Pages are compared by index, in ascending order.
 * The last test reaches the modal wizard through a zero-delay timer, because OpenCalendarWizard
 * does not return until the dialog closes.
 */
#include "orvelle/dialogs/CalWizardForm.h"

#include "CalWizardFixture.h"
#include "orvelle/dialogs/CalWizardOpener.h"
#include "orvelle/dialogs/PublicCalFrame.h"
#include "quillet/iCalendar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace orvelle;

namespace {

// Adds helpers that read the wizard's state without showing it on screen.
class CalWizardTest : public caltest::WizardTest {
protected:
    // Scans every index from 0 up to kPageCount, so the result is ascending and can be compared
    // directly with a literal vector.
    std::vector<int> EnabledPages() const {
        std::vector<int> pages;
        for (int p = 0; p < TCalWizardForm::kPageCount; ++p)
            if (Wizard->PageEnabled(p)) pages.push_back(p);
        return pages;
    }
    // Visibility is judged against the wizard rather than the screen, so the check works on a
    // dialog that was never shown.
    bool Shown(const char* name) { return Find(name)->isVisibleTo(Wizard.get()); }
};

TEST_F(CalWizardTest, EachRouteEnablesItsOwnPagesAndButtons) {
    struct {
        const char* Option;
        std::vector<int> Pages;
        int First;
    } routes[] = {{"rbLocal", {0, 1}, 1}, {"rbPersonal", {0, 3}, 3}, {"rbPublic", {0, 4}, 4}, {"rbInternet", {0, 7}, 7}};
    for (const auto& r : routes) {
        TCalWizardForm& w = Open();
        EXPECT_EQ(w.windowTitle(), "Add Calendar");
        EXPECT_EQ(w.ActivePage(), TCalWizardForm::pgStart);
        EXPECT_FALSE(Find<QRadioButton>("rbExport")->isVisibleTo(&w));
        EXPECT_FALSE(Find<QPushButton>("btnBack")->isEnabled());
        Find<QRadioButton>(r.Option)->setChecked(true);
        Click("btnNext");
        EXPECT_EQ(w.ActivePage(), r.First) << r.Option;
        EXPECT_EQ(EnabledPages(), r.Pages) << r.Option;
        EXPECT_TRUE(Shown("btnFinish"));
        EXPECT_FALSE(Shown("btnNext"));
        Click("btnBack");
        EXPECT_EQ(w.ActivePage(), TCalWizardForm::pgStart) << r.Option;
    }

    TCalWizardForm& w = Open();
    // Without a file, BeginExport opens on the file page, with pages 0, 2, 5 and 6 enabled and
    // Back hidden.
    w.BeginExport();
    EXPECT_EQ(w.ActivePage(), TCalWizardForm::pgExportFile);
    EXPECT_EQ(EnabledPages(), (std::vector<int>{0, 2, 5, 6}));
    EXPECT_FALSE(Shown("btnBack"));
    EXPECT_TRUE(Shown("btnNext"));
    Click("btnNext");
    // An empty name is checked before the file's existence, so each check has its own message.
    EXPECT_EQ(Messages.back(), "File name can not be empty");
    Find<QLineEdit>("edtExportFile")->setText(QString::fromStdString(DocumentFolder() + "none.ics"));
    Click("btnNext");
    EXPECT_EQ(Messages.back(), "File does not exist");
    EXPECT_EQ(w.ActivePage(), TCalWizardForm::pgExportFile);
}

TEST_F(CalWizardTest, VisibleTextsAreSpelledRight) {
    TCalWizardForm& w = Open();
    QStringList texts;
    for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) texts << b->text();
    const QString all = texts.join('\n');
    // These misspellings must not appear in any label or button text.
    for (const char* typo : {"exisiting", "Goolge", "seleced", "occured", "can to be"})
        EXPECT_FALSE(all.contains(typo)) << typo;
    EXPECT_TRUE(all.contains("Select an existing calendar file to export to Google Calendar"));
    EXPECT_TRUE(all.contains("Export to an existing Google calendar"));
}

TEST_F(CalWizardTest, LocalRouteAddsAnExistingFileOrCreatesANewOne) {
    const std::string docs = DocumentFolder();
    caltest::WriteFile(docs + "Work.ICS", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    const struct {
        std::string Typed, File, Name;
        bool Created;
    } cases[] = {
        {"work", docs + "work.ics", "work", true},            // a bare name lands in the documents folder
        {docs + "Work.ICS", docs + "Work.ICS", "Work", false},  // an existing file is added, not shadowed
        {docs + "plan.ics.old", docs + "plan.ics.old.ics", "plan.ics.old", true},
    };
    for (const auto& c : cases) {
        TCalWizardForm& w = Open();
        // Next with the default start option leads to the local page, and Finish with an empty
        // name is refused before anything is created.
        Click("btnNext");
        Click("btnFinish");
        EXPECT_EQ(Messages.back(), "File name can not be empty");
        Find<QLineEdit>("edtLocalFile")->setText(QString::fromStdString(c.Typed));
        Click("btnFinish");
        EXPECT_EQ(w.result(), QDialog::Accepted) << c.Typed;
        ASSERT_TRUE(std::filesystem::exists(c.File)) << c.File;
        TXMLCalType cal = List().Cal(List().Count() - 1);
        EXPECT_EQ(cal.LocalPath(), c.File);
        EXPECT_EQ(cal.Name(), c.Name);
        EXPECT_EQ(cal.CalendarType(), "Local");
        EXPECT_FALSE(cal.IsReadOnly());
        // A colour other than 0xFFFFFF is given to every added local calendar.
        EXPECT_NE(cal.CalendarColor(), 16777215u);
        if (c.Created) {
            // A newly created file has to load without throwing, so it must be a valid empty
            // calendar.
            EXPECT_NO_THROW(quillet::iCalendar::Create()->LoadFromFile(c.File)) << c.File;
        }
    }
    // Adding an existing file leaves its contents untouched.
    EXPECT_EQ(caltest::ReadFile(docs + "Work.ICS"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");

    // A file already listed is refused, under any spelling of its path.
    const int count = List().Count();
    TCalWizardForm& w = Open();
    Click("btnNext");
    // This path resolves to the work.ics added above, so the duplicate check has to compare
    // normalised paths.
    Find<QLineEdit>("edtLocalFile")->setText(QString::fromStdString(docs + "x/../work.ics"));
    Click("btnFinish");
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_NE(Messages.back().find("already in the calendar list"), std::string::npos);
    EXPECT_EQ(List().Count(), count);
}

TEST_F(CalWizardTest, TheMenuEntrySavesTheListOnlyWhenACalendarWasAdded) {
    const std::string file = DocumentFolder() + "Notes.ics";
    // The singleShot runs once OpenCalendarWizard has entered its modal loop. It then finds the
    // wizard as the active modal widget and either cancels it or takes the local route with the
    // given file.
    auto drive = [&](bool finish) {
        QTimer::singleShot(0, [&, finish] {
            auto* w = qobject_cast<TCalWizardForm*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            if (!finish) return w->findChild<QPushButton*>("btnCancel")->click();
            w->findChild<QPushButton*>("btnNext")->click();
            w->findChild<QLineEdit*>("edtLocalFile")->setText(QString::fromStdString(file));
            w->findChild<QPushButton*>("btnFinish")->click();
        });
    };
    TCalendarDialogContext c = Context();
    drive(false);
    // A cancelled wizard returns false and does not save the list.
    EXPECT_FALSE(OpenCalendarWizard(c));
    EXPECT_EQ(Saves, 0);
    drive(true);
    EXPECT_TRUE(OpenCalendarWizard(c));
    EXPECT_EQ(Saves, 1);
    // The saved document holds only the calendar the wizard added.
    TCalendarListDocument saved = Saved();
    ASSERT_EQ(saved.CalList().Count(), 1);
    EXPECT_EQ(saved.CalList().Cal(0).LocalPath(), file);
}

}  // namespace
