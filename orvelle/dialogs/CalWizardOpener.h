#pragma once
// "Add calendar..." and "Manage calendars..." of the desktop windows, and the first start's wizard:
// the dialog, then, when the list changed, callist.xml saved and the calendars reloaded.
#include "orvelle/dialogs/CalWizardContext.h"

class QWidget;

namespace orvelle {

// True when calendars were added.
bool OpenCalendarWizard(TCalendarDialogContext& context, QWidget* parent = nullptr);
// True when the list dialog ended with OK.
bool OpenCalendarManager(TCalendarDialogContext& context, QWidget* parent = nullptr);

}  // namespace orvelle
