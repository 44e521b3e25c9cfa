#include "orvelle/dialogs/CalWizardOpener.h"

#include "orvelle/core/QuilletManager.h"
#include "orvelle/dialogs/CalWizardForm.h"
#include "orvelle/dialogs/QuilletManagerForm.h"

namespace orvelle {

bool OpenCalendarWizard(TCalendarDialogContext& context, QWidget* parent) {
    TCalWizardForm wizard(context, parent);
    const bool ok = wizard.exec() == QDialog::Accepted;
    // Calendars downloaded before a later one failed stay listed even when the user then cancels.
    if (!ok && wizard.AddedCount() == 0) return false;
    if (context.SaveList) context.SaveList();
    if (context.Manager) context.Manager->LoadAll();
    return wizard.AddedCount() > 0;
}

bool OpenAccountWizard(TCalendarDialogContext& context, std::string& user, std::string& password, QWidget* parent) {
    TCalWizardForm wizard(context, parent);
    wizard.AccountMode = true;
    const bool ok = wizard.exec() == QDialog::Accepted;
    if (wizard.AddedCount() > 0 && context.Manager) context.Manager->LoadAll();
    if (!ok) return false;
    user = wizard.ExportUser();
    password = wizard.ExportPassword();
    return true;
}

bool OpenCalendarManager(TCalendarDialogContext& context, QWidget* parent) {
    TQuilletManagerForm form(context, parent);
    return form.exec() == QDialog::Accepted;
}

}  // namespace orvelle
