#include "orvelle/dialogs/CalWizardOpener.h"

#include "orvelle/core/QuilletManager.h"
#include "orvelle/dialogs/CalWizardForm.h"
#include "orvelle/dialogs/QuilletManagerForm.h"
#include "orvelle/qt/QtText.h"

#include <QLineEdit>
#include <QRadioButton>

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
    // What the user came for: a personal Google calendar.
    if (auto* personal = wizard.findChild<QRadioButton*>("rbPersonal")) personal->setChecked(true);
    const bool ok = wizard.exec() == QDialog::Accepted;
    if (wizard.AddedCount() > 0 && context.Manager) context.Manager->LoadAll();
    if (!ok) return false;
    // The account of the export route when it signed in, else the one the personal route used.
    user = wizard.ExportUser();
    password = wizard.ExportPassword();
    if (user.empty())
        if (auto* account = wizard.findChild<QLineEdit*>("edtAccount")) {
            user = FromQString(account->text());
            if (auto* pw = wizard.findChild<QLineEdit*>("edtPassword")) password = FromQString(pw->text());
        }
    return true;
}

bool OpenCalendarManager(TCalendarDialogContext& context, QWidget* parent) {
    TQuilletManagerForm form(context, parent);
    return form.exec() == QDialog::Accepted;
}

}  // namespace orvelle
