#pragma once
// The browser's grid: the day, week or month view of the loaded items, with the drags of the day
// and week views. It takes input and lays out; what a finished drag means is the window's call.
#include "orvelle/browser/CalGridLayout.h"
#include "orvelle/browser/CustomCalPanel.h"
#include "orvelle/browser/GridDrag.h"
#include "orvelle/browser/GridPainter.h"
#include "orvelle/core/CalendarHelper.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvelle {

class TCalPanel : public TCustomCalPanel {
    Q_OBJECT
public:
    TCalPanel(bool startFromSunday, std::function<quillet::DateValue()> today, QWidget* parent = nullptr);

    TViewMode Mode = TViewMode::MonthView;
    quillet::DateValue CurrentDate = 0;
    int SelectedCalendar = -1;  // the manager's index
    int SelectedItem = -1;
    int SelectedColumn = 0;
    int SelectedCell = 0;
    bool TwelveHour = false;
    std::function<std::string(quillet::Secs)> TimeText;

    // Where the items come from: the events of the shown calendars from the first to the last day.
    std::function<std::vector<TCalItem>(quillet::DateValue, quillet::DateValue)> Loader;
    // Why the calendar (manager index, -1 for none) refuses a drag now; empty when it may be changed.
    std::function<std::string(int calendar)> Refusal;
    std::function<void(const std::string&)> OnRefused;
    // A drag that changed something has ended: the item (-1 for a new event) and its new times.
    std::function<void(int item, TGridDrag::TKind kind, quillet::Secs start, quillet::Secs end)> OnDragEnd;
    std::function<void(int calendar)> OnCalendarClicked;
    // A double click on an item (-1 on empty grid, then `day` says where).
    std::function<void(int item, quillet::DateValue day)> OnOpen;
    // A click on a month cell's "more" mark or a week column's "+N": the day whose events did not all fit.
    std::function<void(quillet::DateValue day)> OnMore;

    // Queries the items of the shown period again.
    void LoadItems();
    // The period: the week's dates, or the day in [0], or the month's first and last day.
    std::array<quillet::DateValue, 7> Days() const;
    quillet::DateValue FirstDay() const;
    quillet::DateValue LastDay() const;
    // The items, with their boxes as last laid out.
    const std::vector<TCalItem>& Items() const { return FItems; }
    const TCalGridLayout& Layout() const { return *FLayout; }
    // The week view's "+N" marks as last painted, with the day each stands for.
    const std::vector<std::pair<TRectLTRB, quillet::DateValue>>& MoreMarkBoxes() const { return FMoreBoxes; }
    const TGridDrag& Drag() const { return FDrag; }
    TCalendarHelper& MonthGrid() { return FMonthGrid; }
    // The size the grid takes in a scroll box of the given size.
    QSize Constrain(QSize viewport) const;

    // The mouse, as the widget gets it; tests call these with panel coordinates.
    void PressAt(QPoint p, Qt::MouseButton button);
    void MoveTo(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void ReleaseAt(QPoint p);
    void CancelDrag();

protected:
    void Draw(QPainter& painter, TGdiTool& tool) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateLayout();
    // Lays the items out and says what to paint.
    TGridPicture LaidOut(TGdiTool& tool);
    // The box a drag proposes, in the column it stands in now.
    TCalItem DragProposal() const;

    TCalendarHelper FMonthGrid;
    std::function<quillet::DateValue()> FToday;
    std::vector<TCalItem> FItems;
    std::vector<int> FMoreCells;
    std::vector<std::pair<TRectLTRB, quillet::DateValue>> FMoreBoxes;  // the week view's "+N" marks and their days
    std::unique_ptr<TCalGridLayout> FLayout;
    TGridDrag FDrag;
    std::string FRefusal;  // why the pressed drag may not go on
    QImage FDragBackground;  // the grid without the dragged event, while a drag goes on
};

}  // namespace orvelle
