// The wizard's route for a calendar published at an address: the address is checked by fetching
// the calendar (off the user-interface thread), and only a calendar that arrived is listed.
#include "orvelle/dialogs/CalWizardForm.h"

#include "orvelle/core/callist.h"
#include "orvelle/dialogs/CalWizardEntries.h"
#include "orvelle/qt/QtText.h"
#include "quillet/iCalendar.h"
#include "vantrel/InternetCalendar.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace orvelle {

QWidget* TCalWizardForm::BuildInternetPage() {
    auto* page = new QWidget;
    page->setObjectName("Page7");
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel("Address"));
    edtAddress = new QLineEdit;
    edtAddress->setObjectName("edtAddress");
    edtAddress->setPlaceholderText("https://example.org/calendar.ics");
    v->addWidget(edtAddress);
    auto* hint = new QLabel(
        "The address of an iCalendar file, beginning with https:// or webcal://. The calendar is read-only "
        "here and is fetched again with every sync.");
    hint->setWordWrap(true);
    v->addWidget(hint);
    v->addSpacing(6);
    v->addWidget(new QLabel("Name (optional)"));
    edtInternetName = new QLineEdit;
    edtInternetName->setObjectName("edtInternetName");
    v->addWidget(edtInternetName);
    v->addStretch(1);
    return page;
}

void TCalWizardForm::FinishInternet() {
    const std::string address = FromQString(edtAddress->text().trimmed());
    const std::string typedName = FromQString(edtInternetName->text().trimmed());
    // The local path is fixed before the fetch, from the typed name or else a name derived from
    // the address; a title found in the calendar later changes the listed name but never this
    // path.
    const std::string path = UniqueCalendarPath(List(), FContext.DocumentFolder,
                                                typedName.empty() ? InternetCalendarName(address) : typedName);
    // Shared so the worker can fill them and the completion handler, which runs later on the
    // user-interface thread, can read them.
    auto result = std::make_shared<vantrel::InternetFetchResult>();
    auto title = std::make_shared<std::string>();
    RunLong(
        [address, path, result, title] {
            *result = vantrel::RefreshInternetCalendar(address, path);
            // Any outcome other than Updated leaves the title empty; the completion handler
            // reports that outcome with its Reason.
            if (result->Outcome != vantrel::InternetFetchResult::EOutcome::Updated) return;
            // The name the publisher gave the calendar, for a user who typed none.
            auto cal = quillet::iCalendar::Create();
            cal->LoadFromFile(path);
            *title = cal->GetXPropValue("X-WR-CALNAME");
        },
        [this, address, path, typedName, result, title](std::exception_ptr error) {
            // An exception from the worker is thrown again here, so no entry is added and the
            // wizard is not completed.
            if (error) std::rethrow_exception(error);
            if (result->Outcome != vantrel::InternetFetchResult::EOutcome::Updated) {
                if (FContext.Log) FContext.Log("Adding an Internet calendar failed: " + result->Reason);
                ShowMessage("The calendar could not be added: " + result->Reason + ".", true);
                return;
            }
            // Name order: the typed name, then the calendar's X-WR-CALNAME property, then the name
            // derived from the address.
            const std::string name = !typedName.empty() ? typedName
                                     : !title->empty()  ? *title
                                                        : InternetCalendarName(address);
            // Only a calendar that arrived reaches this line: it is appended with a fresh color,
            // counted in AddedCount, and the wizard completes.
            AddInternetEntry(List(), name, address, path, NewColor());
            ++FAdded;
            Completed(true);
        });
}

}  // namespace orvelle
