#pragma once
// Opens the editors for the desk windows' entries, modally, and refreshes the windows after a save.
#include "orvelle/desk/DeskForm.h"

class QWidget;

namespace orvelle {

bool OpenEventEditor(TDeskContext& context, const TEditRequest& request, QWidget* parent = nullptr);
bool OpenTodoEditor(TDeskContext& context, const TEditRequest& request, QWidget* parent = nullptr);

}  // namespace orvelle
