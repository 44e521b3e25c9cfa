#pragma once
// The to-do list on the desktop: the to-dos of the active calendars in the user's order, filtered
// and a page at a time, with their priorities, finished ones struck out.
#include "orvelle/desk/DeskForm.h"
#include "orvelle/desk/TaskPage.h"

#include <QPoint>
#include <functional>

class QActionGroup;

namespace orvelle {

class TTaskForm : public TCustomDeskForm {
    Q_OBJECT
public:
    // `now` is the host-local clock for "today"; the manager's when empty.
    explicit TTaskForm(TDeskContext& context, std::function<quillet::DateValue()> now = {});

    void RefreshWindow() override;
    int ContentHeight() override;
    // Paging: fills the rows again and repaints, without a new query.
    void Repaint();

    // The row under a window point and the to-do it shows, taken when the menu opens, so that a
    // refresh while the menu is open changes nothing about what its entries act on.
    void MenuOpenedAt(QPoint point);
    quillet::TodoPtr MenuTarget() const { return FMenuTarget; }

    void NewItem();
    void OpenItem();
    void SetAsDone();
    void DeleteItem();
    void GotoFirstPage();
    void GotoNextPage();
    void GotoPreviousPage();
    // Opens the sort dialog; on OK the list follows the new order.
    void SortItems();
    void SetFilter(int filter);
    void CloseWindow();

    QMenu* PopupMenu() const { return pm1; }
    QAction* MenuEntry(const QString& caption) const;

    int PageSize = kDefaultPageSize;
    int Page = 0;
    int PageCount = 0;
    int Filter = kFilterAll;
    QPoint MenuPoint;
    // Messages; tests replace them.
    std::function<void(const std::string&)> ShowInfo;
    // The sort dialog's run; tests replace it. True for OK.
    std::function<bool(class TSortForm&)> RunSortDialog;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildMenu();
    void MenuOpening();
    void PlaceRows();
    void Refused(const std::string& text);
    quillet::DateValue Today();
    QFont LineFont(const TTaskLineStyle& style) const;

    std::function<quillet::DateValue()> FNow;
    std::vector<quillet::TodoPtr> FTodoList;
    QMenu* pm1 = nullptr;
    QAction* FLockEntry = nullptr;
    QAction* FCalendarsEntry = nullptr;
    QActionGroup* FFilterGroup = nullptr;
    quillet::TodoPtr FMenuTarget;
};

}  // namespace orvelle
