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

bool OpenCalendarManager(TCalendarDialogContext& context, QWidget* parent) {
    TQuilletManagerForm form(context, parent);
    return form.exec() == QDialog::Accepted;
}

}  // namespace orvelle
