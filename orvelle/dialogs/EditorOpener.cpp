/*
 * Opens the event or to-do editor modally over the context's manager and returns true only when
 * the user saved. For one occurrence of a repeating event, the event path first asks whether to
 * edit that occurrence or the whole series.
 */
#include "orvelle/dialogs/EditorOpener.h"

#include "orvelle/dialogs/AppointmentEntryFrm.h"
#include "orvelle/dialogs/TodoEntryFrm.h"
#include "orvelle/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orvelle {

bool OpenEventEditor(TDeskContext& context, const TEditRequest& request, QWidget* parent) {
    if (!context.Manager) return false;
    TEventEntryFrm form(*context.Manager, parent);
    form.IsEdit = static_cast<bool>(request.Event);
    form.TheEvent = request.Event;
    const quillet::EventPtr& ev = request.Event;
    // Asked only for a series master: one with no recurrence id but with recurrence rules or
    // dates.
    if (ev && request.HasOccurrence && !ev->RecurID()->IsSet() && (ev->RRule().Count() > 0 || ev->RDate().Count() > 0)) {
        QMessageBox ask(QMessageBox::Question, QApplication::applicationDisplayName(),
                        "This event repeats. Do you want to change only this occurrence or the whole series?",
                        QMessageBox::NoButton, parent);
        QPushButton* one = ask.addButton("Only this occurrence", QMessageBox::AcceptRole);
        QPushButton* all = ask.addButton("The whole series", QMessageBox::AcceptRole);
        ask.addButton(QMessageBox::Cancel);
        ask.exec();
        if (ask.clickedButton() == one) {
            // The editor gets an override of the master at that start, and OccurrenceCalendar is
            // set to the master's calendar.
            form.TheEvent = MakeOccurrenceOverride(*ev, request.OccurrenceStart);
            form.OccurrenceCalendar = ev->Quillet();
        } else if (ask.clickedButton() != all) {
            return false;
        }
    }
    form.InitialDate = request.Day;
    form.Prepare();
    return form.exec() == QDialog::Accepted;
}

bool OpenTodoEditor(TDeskContext& context, const TEditRequest& request, QWidget* parent) {
    if (!context.Manager) return false;
    TTodoEntryForm form(*context.Manager, parent);
    form.IsEdit = static_cast<bool>(request.Todo);
    form.TheTodo = request.Todo;
    form.Prepare();
    return form.exec() == QDialog::Accepted;
}

}  // namespace orvelle
