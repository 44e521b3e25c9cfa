#pragma once
// "Add calendar..." and "Manage calendars..." of the desktop windows, and the first start's wizard:
// the dialog, then, when the list changed, callist.xml saved and the calendars reloaded.
#include "orvelle/dialogs/CalWizardContext.h"

#include <string>

class QWidget;

namespace orvelle {

// True when calendars were added.
bool OpenCalendarWizard(TCalendarDialogContext& context, QWidget* parent = nullptr);
// The wizard for the Google account (the preferences' Google page): true when the user finished
// it, with the account it signed in with.
bool OpenAccountWizard(TCalendarDialogContext& context, std::string& user, std::string& password, QWidget* parent = nullptr);
// True when the list dialog ended with OK.
bool OpenCalendarManager(TCalendarDialogContext& context, QWidget* parent = nullptr);

}  // namespace orvelle
