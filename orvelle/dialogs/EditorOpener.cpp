#include "orvelle/dialogs/EditorOpener.h"

#include "orvelle/core/SyncFlags.h"
#include "orvelle/dialogs/AppointmentEntryFrm.h"
#include "orvelle/qt/QtMessageBox.h"

namespace orvelle {

bool OpenEventEditor(TDeskContext& context, const TEditRequest& request, QWidget* parent) {
    if (!context.Manager) return false;
    TEventEntryFrm form(*context.Manager, parent);
    form.IsEdit = static_cast<bool>(request.Event);
    form.TheEvent = request.Event;
    form.InitialDate = request.Day;
    form.Prepare();
    const bool saved = form.exec() == QDialog::Accepted;
    EditorOpen = false;
    return saved;
}

}  // namespace orvelle
