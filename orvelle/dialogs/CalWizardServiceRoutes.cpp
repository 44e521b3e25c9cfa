// The wizard's routes that talk to the calendar service: the account's own calendars, the public
// ones, and the export of a local file. Each service call runs through RunLong.
#include "orvelle/dialogs/CalWizardForm.h"

#include "orvelle/core/callist.h"
#include "orvelle/dialogs/CalWizardEntries.h"
#include "orvelle/dialogs/PublicCalFrame.h"
#include "orvelle/qt/QtText.h"
#include "vantrel/gCalendar.h"
#include "vantrel/gCalendarCollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

namespace orvelle {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlreadyExists = " (already exists)";

// Turns the exception a worker left behind into message text: the what() of a std::exception, else
// a fixed text.
std::string ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

// --- Personal Google calendars ---

void TCalWizardForm::Retrieve() {
    // Ignored while another service call runs or while the personal page does not pass its check.
    if (FBusy || !CheckPage(pgPersonal)) return;
    btnRetrieve->setEnabled(false);
    lstCalendars->clear();
    // A fresh collection each time: FCollection and the stored account change only after a
    // retrieve succeeds, so a failed one leaves the previous result in place.
    auto collection = std::make_shared<vantrel::gCalendarCollection>();
    const std::string user = FromQString(edtAccount->text().trimmed());
    const std::string password = FromQString(edtPassword->text());
    RunLong(
        [collection, user, password] {
            collection->SetCredential(user, password);
            collection->QueryAllCalendars();
        },
        [this, collection, user, password](std::exception_ptr error) {
            btnRetrieve->setEnabled(true);
            if (error) {
                const std::string text = "Error occurred while getting calendar list.\n" + ErrorText(error);
                if (FContext.Log) FContext.Log(text);
                ShowMessage(text, true);
                return;
            }
            FCollection = collection;
            FPersonalUser = user;
            FPersonalPassword = password;
            FillPersonalList();
        });
}

void TCalWizardForm::FillPersonalList() {
    // The list's signals are held while the rows are rebuilt; UpdatePersonalFinish is then called
    // once, explicitly.
    QSignalBlocker block(lstCalendars);
    lstCalendars->clear();
    // The collection counts from 1, so collection item i becomes list row i - 1, the same mapping
    // FinishPersonal relies on.
    for (int i = 1; i <= FCollection->Count(); ++i) {
        const vantrel::gCalendarPtr c = FCollection->Item(i);
        auto* item = new QListWidgetItem(ToQString(c->Title()), lstCalendars);
        // A calendar whose ID is already in the calendar list is shown with the suffix, has no
        // check box and cannot be chosen.
        if (ExistsInCalendarList(List(), c->ID())) {
            item->setText(item->text() + kAlreadyExists);
            item->setFlags(Qt::NoItemFlags);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    block.unblock();
    UpdatePersonalFinish();
    lstCalendars->setFocus();
}

void TCalWizardForm::UpdatePersonalFinish() {
    bool any = false;
    for (int p = 0; p < lstCalendars->count(); ++p) {
        QListWidgetItem* item = lstCalendars->item(p);
        // Only rows that are enabled and checked count; rows marked as listed have no flags.
        any = any || ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked);
    }
    // Finish is touched only on the personal page and when idle, so other pages keep their own
    // button state.
    if (ActivePage() == pgPersonal && !FBusy) btnFinish->setEnabled(any);
}

void TCalWizardForm::FinishPersonal() {
    struct TPlanned {
        int Row;
        vantrel::gCalendarPtr Calendar;
        std::string Path;
    };
    std::vector<TPlanned> planned;
    std::vector<std::string> taken;
    if (FCollection) {
        // Both bounds are checked because the list and the collection can differ in length; row p
        // pairs with collection item p + 1.
        for (int p = 0; p < lstCalendars->count() && p < FCollection->Count(); ++p) {
            QListWidgetItem* item = lstCalendars->item(p);
            const vantrel::gCalendarPtr c = FCollection->Item(p + 1);
            // Every calendar's file name is cleared first, so after this loop only the planned
            // ones carry a path.
            c->SetFileName({});
            if (!(item->flags() & Qt::ItemIsEnabled) || item->checkState() != Qt::Checked) continue;
            // Paths chosen earlier in this pass are passed in, so two checked calendars with the
            // same title get different files before either is listed.
            const std::string path = UniqueCalendarPath(List(), FContext.DocumentFolder, c->Title(), taken);
            taken.push_back(path);
            c->SetFileName(path);
            planned.push_back({p, c, path});
        }
    }
    if (planned.empty()) {
        ShowMessage("No calendar selected", false);
        return;
    }
    // The worker holds its own reference to the collection, which keeps it alive while Sync runs.
    auto collection = FCollection;
    RunLong([collection] { collection->Sync(); },
            [this, planned](std::exception_ptr error) {
                std::string failures;
                for (const TPlanned& p : planned) {
                    std::error_code ec;
                    // An exception from Sync counts as a failure for every planned calendar;
                    // otherwise each calendar's own SyncError decides.
                    const std::string syncError = error ? ErrorText(error) : p.Calendar->SyncError();
                    // A calendar succeeds only with no error and a file actually present at its
                    // path.
                    if (syncError.empty() && fs::is_regular_file(p.Path, ec)) {
                        std::uint32_t color;
                        try {
                            // The service's color text is used when it converts; if not, a random
                            // color is chosen instead.
                            color = RgbTextToCalendarColor(p.Calendar->Color());
                        } catch (const EConvertError&) {
                            color = NewColor();
                        }
                        AddPersonalEntry(List(), FPersonalUser, p.Calendar->ID(), p.Calendar->Title(), color, p.Path,
                                         p.Calendar->IsReadOnly());
                        ++FAdded;
                        // Listed now: a second Finish must not add it again.
                        QListWidgetItem* item = lstCalendars->item(p.Row);
                        QSignalBlocker block(lstCalendars);
                        item->setText(item->text() + kAlreadyExists);
                        // Clearing the check-state data removes the check box, so this row no
                        // longer counts in UpdatePersonalFinish.
                        item->setData(Qt::CheckStateRole, QVariant());
                        item->setFlags(Qt::NoItemFlags);
                        p.Calendar->SetFileName({});
                    } else {
                        failures += p.Calendar->Title() + " does not download successfully, please download it again." +
                                    (syncError.empty() ? "" : "\n    " + syncError) + "\n";
                    }
                }
                // Runs even when some calendars failed, since the account itself was used
                // successfully.
                if (FContext.SignedIn) FContext.SignedIn(FPersonalUser, FPersonalPassword);
                if (chkSavePassword->isChecked() && FContext.WriteAccount) {
                    if (!FContext.WriteAccount(FPersonalUser, FPersonalPassword))
                        ShowMessage("The account could not be stored; it is used until Orvelle ends.", true);
                    else if (const std::string note = FContext.PasswordPlaceNote ? FContext.PasswordPlaceNote() : "";
                             !note.empty())
                        ShowMessage(note, false);
                }
                UpdatePersonalFinish();
                if (!failures.empty()) {
                    ShowMessage(failures, true);
                    // Failures are shown and Completed receives false; rows that succeeded are
                    // already marked, so only the failed ones can be checked again.
                    Completed(false);
                    return;
                }
                Completed(true);
            });
}

// --- Public calendars ---

void TCalWizardForm::FinishPublic() {
    struct TPlanned {
        TPublicCalFrame::TPublicCal Cal;
        std::string Path;
    };
    auto planned = std::make_shared<std::vector<TPlanned>>();
    std::vector<std::string> taken;
    for (const auto& cal : FPublicFrame->CheckedPublicCalendars()) {
        const std::string path = UniqueCalendarPath(List(), FContext.DocumentFolder, cal.Name, taken);
        taken.push_back(path);
        planned->push_back({cal, path});
    }
    // With nothing checked the route completes without any service call.
    if (planned->empty()) return Completed(true);
    // One slot per planned calendar, same index as in planned and jobs; an empty slot means
    // success.
    auto errors = std::make_shared<std::vector<std::string>>(planned->size());
    std::vector<std::pair<std::string, std::string>> jobs;
    for (const TPlanned& p : *planned) jobs.emplace_back(p.Path, p.Cal.ID);
    RunLong(
        [jobs, errors] {
            for (std::size_t k = 0; k < jobs.size(); ++k) {
                // Each download catches its own exception, so one failing calendar does not stop
                // the rest, and the completion handler ignores its exception argument.
                try {
                    vantrel::gCalendarPtr g = vantrel::gCalendar::Create();
                    g->SetIsPublic(true);
                    g->Sync(jobs[k].first, jobs[k].second);
                    (*errors)[k] = g->SyncError();
                    std::error_code ec;
                    // A sync that reports no error but leaves no file is still a failure.
                    if ((*errors)[k].empty() && !fs::is_regular_file(jobs[k].first, ec))
                        (*errors)[k] = "nothing was downloaded";
                } catch (const std::exception& e) {
                    (*errors)[k] = e.what();
                }
            }
        },
        [this, planned, errors](std::exception_ptr) {
            std::string failures;
            for (std::size_t k = 0; k < planned->size(); ++k) {
                const TPlanned& p = (*planned)[k];
                if ((*errors)[k].empty()) {
                    AddPublicEntry(List(), p.Cal.Name, p.Cal.ID, p.Path, NewColor());
                    ++FAdded;
                    // The calendar is marked in the public list so it shows as listed.
                    TPublicCalFrame::MarkListed(p.Cal.Node);
                } else {
                    failures += p.Cal.Name + ": " + (*errors)[k] + "\n";
                }
            }
            if (!failures.empty()) {
                ShowMessage("Error occurred while downloading the calendar.\n" + failures, true);
                Completed(false);
                return;
            }
            Completed(true);
        });
}

// --- Export to Google ---

void TCalWizardForm::QueryExportTargets() {
    // As in Retrieve, the export account and collection are stored only after the query succeeds;
    // OpenAccountWizard reads this account back afterwards.
    auto collection = std::make_shared<vantrel::gCalendarCollection>();
    const std::string user = FromQString(edtExportAccount->text().trimmed());
    const std::string password = FromQString(edtExportPassword->text());
    RunLong(
        [collection, user, password] {
            collection->SetCredential(user, password);
            collection->QueryOwnCalendars();
        },
        [this, collection, user, password](std::exception_ptr error) {
            if (error) {
                // A failed query is shown without the error icon and the wizard stays on the
                // account page.
                ShowMessage(ErrorText(error), false);
                return;
            }
            FExportCollection = collection;
            FExportUser = user;
            FExportPassword = password;
            QSignalBlocker block(cbCalendars);
            cbCalendars->clear();
            for (int i = 1; i <= collection->Count(); ++i) {
                const vantrel::gCalendarPtr c = collection->Item(i);
                // Combo entry i - 1 is collection item i; calendars already listed keep the suffix
                // in their text.
                cbCalendars->addItem(ToQString(c->Title() + (ExistsInCalendarList(List(), c->ID()) ? kAlreadyExists : "")));
            }
            cbCalendars->setCurrentIndex(cbCalendars->count() > 0 ? 0 : -1);
            // The target page is reached only through a successful query.
            GoTo(pgExportTarget);
        });
}

void TCalWizardForm::FinishExport() {
    const bool toNew = rbNewCalendar->isChecked();
    // Exporting into a calendar that is listed already must not list it twice.
    if (!toNew && cbCalendars->currentText().contains("already exists")) chkAutoSync->setChecked(false);
    const bool keepInStep = chkAutoSync->isChecked();
    const std::uint32_t color = NewColor();
    const std::string file = FromQString(edtExportFile->text().trimmed());
    // For an existing calendar the name is the combo text, suffix included, but such a calendar is
    // never listed because keepInStep is then false.
    const std::string name = FromQString(toNew ? edtCalendarName->text().trimmed() : cbCalendars->currentText());
    const std::string user = FExportUser, password = FExportPassword;
    auto collection = FExportCollection;
    std::string existingId;
    // Requires a successful QueryExportTargets and a current combo entry; entry index + 1 selects
    // the collection item.
    if (!toNew) existingId = collection->Item(cbCalendars->currentIndex() + 1)->ID();
    // Starts as the chosen calendar's ID; the new-calendar branch overwrites it with the ID the
    // export created.
    auto id = std::make_shared<std::string>(existingId);
    auto syncError = std::make_shared<std::string>();
    const std::string rgb = CalendarColorToRgbText(color);
    RunLong(
        [=] {
            if (toNew) {
                vantrel::gCalendarPtr c = collection->ExportToGCalendar(file, name, rgb);
                *id = c->ID();
                *syncError = c->SyncError();
            } else {
                vantrel::gCalendarPtr g = vantrel::gCalendar::Create();
                g->SetIsExport(true);
                g->SetCredential(user, password);
                g->Sync(file, existingId);
                *syncError = g->SyncError();
            }
        },
        [=, this](std::exception_ptr error) {
            // An exception takes precedence over the sync error text; either one stops the route
            // before anything is listed.
            const std::string failure = error ? ErrorText(error) : *syncError;
            if (!failure.empty()) {
                ShowMessage("Error occurred while exporting the calendar.\n" + failure, true);
                return;
            }
            // Without automatic sync the export is a one-time copy and adds nothing to the list.
            if (keepInStep) {
                AddExportEntry(List(), file, name, *id, color, user);
                ++FAdded;
            }
            if (FContext.SignedIn) FContext.SignedIn(user, password);
            Completed(true);
        });
}

}  // namespace orvelle
