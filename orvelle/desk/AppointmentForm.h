#pragma once
// The event list on the desktop: the coming days' events, day by day, each with a dot in its
// calendar's colour, from a start day the month window sets.
#include "orvelle/core/CalendarEdit.h"
#include "orvelle/desk/AppointmentRows.h"
#include "orvelle/desk/DeskForm.h"

#include <QPoint>
#include <functional>

namespace orvelle {

class TAppointmentForm : public TCustomDeskForm {
    Q_OBJECT
public:
    // `now` is the host-local clock for "today"; the manager's when empty.
    explicit TAppointmentForm(TDeskContext& context, std::function<quillet::DateValue()> now = {});

    void RefreshWindow() override;
    // What the month window calls after a click on a day and after the day changed.
    void DateSelected(quillet::DateValue day);

    // The row under a window point and the event (and occurrence) it shows, taken when the menu
    // opens, so that a refresh while the menu is open cannot turn "Delete" onto another event.
    void MenuOpenedAt(QPoint point);
    const TDeskListRow& MenuTarget() const { return FMenuTarget; }

    void NewEvent();
    void OpenEvent();
    void DeleteEvent();
    void CloseWindow();

    QMenu* PopupMenu() const { return pm1; }
    QAction* MenuEntry(const QString& caption) const;

    quillet::DateValue StartDate = 0;
    // The day last chosen in the month window, where "New Event..." starts; StartDate when unset.
    std::function<quillet::DateValue()> SelectedDay;
    // The tallest the window may grow; the screen's available height when 0. Days beyond it are
    // left out: a window taller than the screen shows nothing more, and costs its whole canvas.
    int MaxHeight = 0;
    QPoint MenuPoint;
    // Messages and the question before deleting one of a series; tests replace them.
    std::function<void(const std::string&)> ShowInfo;
    std::function<TDeleteScope(const std::string& summary, quillet::DateValue day)> AskDeleteScope;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildMenu();
    void MenuOpening();
    // Places the rows, then leaves out those that would make the window taller than its limit.
    void PlaceRows(std::vector<TDeskListRow> rows);
    TDeskListRowStyle StyleOf(const TDeskListRow& row) const;
    std::size_t MaxRowsOnScreen();
    int HeightLimit() const;
    quillet::DateValue Today();

    std::function<quillet::DateValue()> FNow;
    QMenu* pm1 = nullptr;
    QAction* FLockEntry = nullptr;
    QAction* FCalendarEntry = nullptr;
    TDeskListRow FMenuTarget;
};

}  // namespace orvelle
