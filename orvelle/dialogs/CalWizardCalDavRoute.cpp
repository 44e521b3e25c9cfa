// The wizard's CalDAV route: a server address and an account, the calendars found there to tick,
// and each ticked one added to the list once its first download went through. The server calls
// run through RunLong.
#include "orvelle/dialogs/CalWizardForm.h"

#include "caldav/CollectionSync.h"
#include "caldav/DavAddress.h"
#include "caldav/DavClient.h"
#include "orvelle/core/callist.h"
#include "orvelle/dialogs/CalWizardEntries.h"
#include "orvelle/dialogs/CalWizardTask.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <set>

namespace orvelle {

namespace {

// Appended to a row's text when the calendar is already in the list; such rows also lose all
// flags, so they cannot be ticked.
constexpr const char* kListed = " (already exists)";


// True when any entry of type "CalDAV" links to the same path as url, as judged by
// caldav::SamePath; entries of other types never match, and an empty list gives false.
bool LinkListed(TXMLCalListType list, const std::string& url) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Cal(i).CalendarType() == "CalDAV" &&
            caldav::SamePath(list.Cal(i).Link(), url))
            return true;
    return false;
}

}  // namespace

QWidget* TCalWizardForm::BuildCalDavPage() {
    auto* page = new QWidget;
    page->setObjectName("Page7");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    edtDavServer = new QLineEdit;
    edtDavServer->setObjectName("edtDavServer");
    edtDavServer->setPlaceholderText("https://dav.example.org");
    edtDavUser = new QLineEdit;
    edtDavUser->setObjectName("edtDavUser");
    edtDavPassword = new QLineEdit;
    edtDavPassword->setObjectName("edtDavPassword");
    edtDavPassword->setEchoMode(QLineEdit::Password);
    btnFindCalendars = new QPushButton("Find calendars");
    btnFindCalendars->setObjectName("btnFindCalendars");
    // Keeps the button from becoming the dialog's default button when it has focus.
    btnFindCalendars->setAutoDefault(false);
    grid->addWidget(new QLabel("Server"), 0, 0);
    grid->addWidget(edtDavServer, 0, 1, 1, 3);
    grid->addWidget(new QLabel("User name"), 1, 0);
    grid->addWidget(edtDavUser, 1, 1);
    grid->addWidget(new QLabel("Password"), 1, 2);
    grid->addWidget(edtDavPassword, 1, 3);
    grid->addWidget(btnFindCalendars, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
    v->addWidget(new QLabel("Calendars"));
    lstDavCalendars = new QListWidget;
    lstDavCalendars->setObjectName("lstDavCalendars");
    v->addWidget(lstDavCalendars, 1);
    // Each tick or untick fires itemChanged, so the Finish button follows the ticks as they
    // change.
    connect(btnFindCalendars, &QPushButton::clicked, this, [this] { RunGuarded([this] { FindCalDav(); }); });
    connect(lstDavCalendars, &QListWidget::itemChanged, this, [this] { UpdateCalDavFinish(); });
    return page;
}

void TCalWizardForm::FindCalDav() {
    if (FBusy || !CheckPage(pgCalDav)) return;
    btnFindCalendars->setEnabled(false);
    // The list and FDavCalendars are cleared together, because row p of the list must stay paired
    // with FDavCalendars[p]; FinishCalDav relies on that pairing.
    lstDavCalendars->clear();
    FDavCalendars.clear();
    const std::string server = FromQString(edtDavServer->text().trimmed());
    const std::string user = FromQString(edtDavUser->text().trimmed());
    // The password is taken as typed, while the server and user name are trimmed.
    const std::string password = FromQString(edtDavPassword->text());
    // Shared so that the result written by the worker lambda is still alive when the completion
    // lambda reads it.
    auto found = std::make_shared<caldav::Discovered>();
    RunLong(
        [found, server, user, password] {
            caldav::DavClient client(user, password);
            *found = caldav::Discover(client, server);
        },
        [this, found, user, password](std::exception_ptr error) {
            btnFindCalendars->setEnabled(true);
            if (error) {
                const std::string text = "No calendars were found.\n" + TCalWizardTask::ErrorText(error);
                if (FContext.Log) FContext.Log(text);
                ShowMessage(text, true);
                return;
            }
            // The account is kept only after a successful discovery, so FinishCalDav uses the
            // credentials that found the list even if the fields were edited afterwards.
            FDavUser = user;
            FDavPassword = password;
            // Creating items and setting their check state would fire itemChanged for every row;
            // the blocker silences those signals, and UpdateCalDavFinish runs once after
            // unblocking.
            QSignalBlocker block(lstDavCalendars);
            for (const caldav::CollectionInfo& c : found->Calendars) {
                // Only collections holding events or tasks are kept, and each kept one gets
                // exactly one row, which preserves the row-to-index pairing.
                if (!c.Holds("VEVENT") && !c.Holds("VTODO")) continue;
                FDavCalendars.push_back(c);
                auto* item = new QListWidgetItem(ToQString(c.DisplayName), lstDavCalendars);
                if (LinkListed(List(), c.Url)) {
                    item->setText(item->text() + kListed);
                    item->setFlags(Qt::NoItemFlags);
                } else {
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                    item->setCheckState(Qt::Unchecked);
                }
            }
            block.unblock();
            if (FDavCalendars.empty()) ShowMessage("The account has no calendars on this server.", false);
            UpdateCalDavFinish();
            lstDavCalendars->setFocus();
        });
}

void TCalWizardForm::UpdateCalDavFinish() {
    // Finish is enabled only on this page while no run is busy, and only when at least one row is
    // ticked.
    if (ActivePage() == pgCalDav && !FBusy) btnFinish->setEnabled(AnyTicked(lstDavCalendars));
}

void TCalWizardForm::FinishCalDav() {
    struct TPlanned {
        int Row;
        caldav::CollectionInfo Calendar;
        std::string Path, Error;
    };
    auto planned = std::make_shared<std::vector<TPlanned>>();
    std::vector<std::string> taken;
    // Bounded by both counts, so a row without a matching FDavCalendars entry is never read.
    for (int p = 0; p < lstDavCalendars->count() && p < static_cast<int>(FDavCalendars.size()); ++p) {
        QListWidgetItem* item = lstDavCalendars->item(p);
        // Disabled rows are already listed, so they are skipped along with unticked ones.
        if (!(item->flags() & Qt::ItemIsEnabled) || item->checkState() != Qt::Checked) continue;
        const std::string path =
            UniqueCalendarPath(List(), FContext.DocumentFolder, FDavCalendars[p].DisplayName, taken);
        taken.push_back(path);
        planned->push_back({p, FDavCalendars[p], path, {}});
    }
    if (planned->empty()) {
        ShowMessage("No calendar selected", false);
        return;
    }
    // Copies the account and folder, so the worker uses them instead of reading members.
    const std::string user = FDavUser, password = FDavPassword, keep = FContext.DataFolder;
    RunLong(
        [planned, user, password, keep] {
            caldav::DavClient client(user, password);
            // Each calendar syncs in turn, and a returned error is stored on its own entry without
            // stopping the others; a thrown exception ends up as the error passed to the
            // completion lambda.
            for (TPlanned& p : *planned)
                p.Error = caldav::CollectionSync(client, p.Calendar.Url, p.Path, keep).Run().Error;
        },
        [this, planned, user, password](std::exception_ptr error) {
            std::string failures;
            int added = 0;
            std::set<std::string> services;  // the servers the added calendars are on
            for (const TPlanned& p : *planned) {
                std::error_code ec;
                // An error for the whole run is counted against every planned calendar.
                const std::string failure = error ? TCalWizardTask::ErrorText(error) : p.Error;
                // A sync that reported no error but left no file also counts as a failure; ec
                // keeps is_regular_file from throwing.
                if (!failure.empty() || !std::filesystem::is_regular_file(p.Path, ec)) {
                    failures += "\n" + p.Calendar.DisplayName + ": " + (failure.empty() ? "no file" : failure);
                    continue;
                }
                std::uint32_t color;
                try {
                    // Only the first seven characters are converted; if they do not convert, a new
                    // colour is chosen.
                    color = RgbTextToCalendarColor(p.Calendar.Color.substr(0, 7));
                } catch (const EConvertError&) {
                    color = NewColor();
                }
                TXMLCalType cal = AddLocalEntry(List(), p.Path, color);
                cal.SetName(p.Calendar.DisplayName);
                cal.SetCalendarType("CalDAV");
                cal.SetLink(p.Calendar.Url);
                cal.SetAccount(user);
                services.insert(caldav::AccountService(p.Calendar.Url));
                // FAdded counts across runs of the wizard, while added counts only this run and
                // gates the password storing.
                ++FAdded;
                ++added;
                QListWidgetItem* item = lstDavCalendars->item(p.Row);
                // Blocked so that marking the row does not fire itemChanged while the results are
                // still being processed.
                QSignalBlocker block(lstDavCalendars);
                item->setText(item->text() + kListed);
                item->setFlags(Qt::NoItemFlags);
            }
            // The later syncs need the password: kept for the account at each server its
            // calendars are on.
            if (added > 0 && !user.empty() && FContext.StorePassword) {
                std::string note;
                try {
                    // The set stores each server once; note keeps only the last returned text, and
                    // an exception stops the remaining servers and is reported with the failures.
                    for (const std::string& service : services) note = FContext.StorePassword(service, user, password);
                } catch (const std::exception& e) {
                    failures += "\n" + std::string(e.what());
                }
                if (!note.empty()) ShowMessage(note, false);
            }
            UpdateCalDavFinish();
            // Any failure ends with Completed(false), even when other calendars were added and
            // stay listed.
            if (!failures.empty()) {
                const std::string text = "These calendars could not be downloaded:" + failures;
                if (FContext.Log) FContext.Log(text);
                ShowMessage(text, true);
                Completed(false);
                return;
            }
            Completed(true);
        },
        // Cancelled: the files, new under their unique names, are listed nowhere.
        [planned] {
            std::error_code ec;
            // Passing ec makes a missing file a silent no-op rather than an exception.
            for (const TPlanned& p : *planned) std::filesystem::remove(p.Path, ec);
        });
}

}  // namespace orvelle
