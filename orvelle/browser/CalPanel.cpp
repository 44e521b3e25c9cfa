/*
 * The grid widget: it loads the current view's range through Loader, rebuilds the grid layout at
 * every paint, and turns mouse input into selection, "more" clicks, opens and drags. Draw runs
 * UpdateLayout and then LaidOut, which fills the items' boxes and the more marks that PressAt and
 * the tooltip test afterwards, so presses act on what the last paint laid out. During a drag the
 * grid is painted once into FDragBackground and each step paints only the moving box over it. A
 * drag ends through OnDragEnd, and a calendar that Refusal refuses keeps its events still.
 */
#include "orvelle/browser/CalPanel.h"

#include <algorithm>

#include "orvelle/browser/GridPainter.h"
#include "orvelle/browser/WeekDates.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace orvelle {

using quillet::DateValue;
using quillet::Secs;

TCalPanel::TCalPanel(bool startFromSunday, std::function<DateValue()> today, QWidget* parent)
    : TCustomCalPanel(parent), FMonthGrid(startFromSunday, today), FToday(std::move(today)) {
    setObjectName(QStringLiteral("Grid"));
    setFocusPolicy(Qt::ClickFocus);
    CurrentDate = quillet::DateOnly(FToday());
    FMonthGrid.SetMonth(CurrentDate);
    // A layout exists from the start, so mouse and tooltip handlers have one before the first
    // paint replaces it at the widget's size.
    FLayout = std::make_unique<TCalGridLayout>(Mode, 700, 500, Days());
}

std::array<DateValue, 7> TCalPanel::Days() const {
    if (Mode == TViewMode::WeekView) return WeekOf(CurrentDate, FMonthGrid.StartFromSunday());
    std::array<DateValue, 7> days{};
    // Outside the week view all seven slots hold the current date, so days[0] is the day view's
    // day and the other indices stay valid.
    days.fill(quillet::DateOnly(CurrentDate));
    return days;
}

DateValue TCalPanel::FirstDay() const {
    if (Mode == TViewMode::MonthView) {
        auto f = quillet::ValueToFields(CurrentDate);
        // The month view loads the whole month, from the 1st to its last day, for example 1 to 29
        // in February 2024.
        return quillet::FieldsToValue({f.year, f.month, 1, 0, 0, 0});
    }
    return Days()[0];
}

DateValue TCalPanel::LastDay() const {
    if (Mode == TViewMode::MonthView) {
        auto f = quillet::ValueToFields(CurrentDate);
        return quillet::FieldsToValue({f.year, f.month, quillet::DaysInMonth(f.year, f.month), 0, 0, 0});
    }
    return Mode == TViewMode::WeekView ? Days()[6] : Days()[0];
}

void TCalPanel::LoadItems() {
    // A drag or selection names items by index into the old list, so both are dropped before the
    // list is replaced.
    FDrag.Cancel();
    FMonthGrid.SetMonth(CurrentDate);
    FItems = Loader ? Loader(FirstDay(), LastDay()) : std::vector<TCalItem>{};
    SelectedItem = -1;
}

QSize TCalPanel::Constrain(QSize viewport) const {
    return TCalGridLayout::ConstrainSize(Mode, viewport.width(), viewport.height(), viewport.height());
}

void TCalPanel::UpdateLayout() {
    FLayout = std::make_unique<TCalGridLayout>(Mode, width(), height(), Days());
    if (Mode == TViewMode::MonthView) FLayout->SetMonth(FMonthGrid);
    // Every item except the selected one is flagged Unselected.
    for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i].Unselected = static_cast<int>(i) != SelectedItem;
}

TCalItem TCalPanel::DragProposal() const {
    TCalItem item;
    // A new event takes the colour of the last loaded item of the selected calendar, or grey when
    // that calendar has none.
    if (FDrag.Kind() == TGridDrag::TKind::Create) {
        item.Calendar = SelectedCalendar;
        item.Summary = "New event";
        item.Colour = 0xFF808080;
        for (const TCalItem& other : FItems)
            if (other.Calendar == SelectedCalendar) item.Colour = other.Colour;
    } else {
        item = FItems[FDrag.Item()];
    }
    item.Unselected = false;
    item.Start = FDrag.Start();
    item.End = FDrag.End();
    // Day and box follow the drag's column and times, not the item's own.
    item.Day = FLayout->Days()[FDrag.Column()];
    item.Rect = FLayout->TimedRect(FDrag.Column(), item.Start, item.End);
    return item;
}

TGridPicture TCalPanel::LaidOut(TGdiTool& tool) {
    TGridPicture picture;
    picture.Layout = FLayout.get();
    if (Mode == TViewMode::MonthView) {
        picture.MoreCells = FLayout->LayoutMonth(FItems, [&tool](const std::string& text, int width) {
            tool.SetFont("Tahoma", kSmallFontPx, 0);
            return tool.MeasureTextHeight(text, width);
        });
        FMoreCells = picture.MoreCells;
    } else {
        picture.MoreMarks = FLayout->LayoutTimed(FItems, SelectedItem);
        // Where the marks are drawn, for the presses on them (the painter's font measures them).
        FMoreBoxes.clear();
        tool.SetFont("Tahoma", kSmallFontPx, 1);
        for (const TMoreMark& mark : picture.MoreMarks)
            FMoreBoxes.emplace_back(mark.Box(tool.MeasureTextWidth(mark.Text(), 200)), FLayout->Days()[FLayout->ColumnAt(mark.Right - 1)]);
    }
    picture.Items = &FItems;
    picture.SelectedCalendar = SelectedCalendar;
    picture.SelectedItem = SelectedItem;
    picture.SelectedColumn = Mode == TViewMode::WeekView ? SelectedColumn : -1;
    picture.SelectedCell = SelectedCell;
    picture.Today = FToday();
    picture.TwelveHour = TwelveHour;
    picture.TimeText = TimeText;
    return picture;
}

void TCalPanel::Draw(QPainter& painter, TGdiTool& tool) {
    UpdateLayout();
    // A refused drag paints the normal grid, so nothing appears to move.
    if (FDrag.Started() && FRefusal.empty()) {
        // The grid under a drag does not change: it is painted once, without the dragged event,
        // and each step of the drag only puts the moving box over it.
        if (FDragBackground.size() != size()) {
            FDragBackground = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            FDragBackground.fill(Qt::white);
            QPainter p(&FDragBackground);
            auto background = TGdiTool::CreateForDC(p);
            TGridPicture picture = LaidOut(*background);
            // After LaidOut has placed it, the dragged item's box is emptied, so the background
            // shows the grid without it; the next paint lays it out again.
            if (FDrag.Kind() != TGridDrag::TKind::Create) FItems[FDrag.Item()].Rect = {};
            picture.SelectedItem = -1;
            TGridPainter::Paint(p, *background, picture);
        }
        painter.drawImage(0, 0, FDragBackground);
        TGridPicture picture;
        picture.Layout = FLayout.get();
        picture.TimeText = TimeText;
        TGridPainter::PaintTimedItem(painter, tool, picture, DragProposal(), true);
        return;
    }
    FDragBackground = QImage();
    TGridPainter::Paint(painter, tool, LaidOut(tool));
}

void TCalPanel::PressAt(QPoint p, Qt::MouseButton button) {
    FDrag.Cancel();
    FRefusal.clear();
    if (Mode == TViewMode::MonthView) {
        SelectedCell = FLayout->CellAt(p.x(), p.y());
        // Only cells that the last paint listed as crowded take a click on their mark.
        const bool crowded = std::find(FMoreCells.begin(), FMoreCells.end(), SelectedCell) != FMoreCells.end();
        if (button == Qt::LeftButton && crowded && FLayout->MoreRect(SelectedCell).ToQRect().contains(p) && OnMore) {
            OnMore(FLayout->Cells()[static_cast<std::size_t>(SelectedCell)].Date);
            return;
        }
    } else if (Mode == TViewMode::WeekView) {
        SelectedColumn = FLayout->ColumnAt(p.x());
        // "+3" over a column: the day view shows every event of that day side by side.
        for (const auto& [box, day] : FMoreBoxes)
            if (button == Qt::LeftButton && box.ToQRect().contains(p) && OnMore) {
                OnMore(day);
                return;
            }
    }
    TGridHit hit = TGridHit::None;
    SelectedItem = FLayout->ItemAt(FItems, p.x(), p.y(), SelectedItem, hit);
    // An item with no calendar index leaves the selected calendar as it is.
    if (SelectedItem >= 0 && FItems[SelectedItem].Calendar >= 0) {
        SelectedCalendar = FItems[SelectedItem].Calendar;
        if (OnCalendarClicked) OnCalendarClicked(SelectedCalendar);
    }
    if (button == Qt::LeftButton && Mode != TViewMode::MonthView && p.x() >= kTimeColumnWidth) {
        // Left presses right of the time column start a drag: on a timed item to move or resize
        // it, on empty space to create one; all-day items never drag.
        if (SelectedItem < 0 || !FItems[SelectedItem].AllDay) {
            FDrag.Press(*FLayout, FItems, SelectedItem, hit, p.x(), p.y());
            // A new event is checked against the selected calendar, an existing one against its
            // own.
            if (Refusal) FRefusal = Refusal(SelectedItem >= 0 ? FItems[SelectedItem].Calendar : SelectedCalendar);
        }
    }
    Redraw();
}

void TCalPanel::MoveTo(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    if (!FDrag.Pressed()) return;
    // Only a plain left-button drag moves anything.
    if (buttons != Qt::LeftButton || modifiers != Qt::NoModifier) return;
    const bool wasStarted = FDrag.Started();
    const bool changed = FDrag.MoveTo(*FLayout, p.x(), p.y());
    if (FDrag.Started() && !FRefusal.empty()) {
        // Refused: nothing moves, and the user learns why once per press.
        if (!wasStarted && OnRefused) OnRefused(FRefusal);
        return;
    }
    if (changed || FDrag.Started() != wasStarted) Redraw();
}

void TCalPanel::ReleaseAt(QPoint) {
    // Copied because Cancel resets the drag whose result is still needed.
    const TGridDrag drag = FDrag;
    const bool refused = !FRefusal.empty();
    FDrag.Cancel();
    FRefusal.clear();
    if (drag.Started() && !refused && drag.Changed() && OnDragEnd) {
        OnDragEnd(drag.Kind() == TGridDrag::TKind::Create ? -1 : drag.Item(), drag.Kind(), drag.Start(), drag.End());
        return;  // the window loads and paints anew
    }
    Redraw();
}

void TCalPanel::CancelDrag() {
    if (!FDrag.Pressed()) return;
    FDrag.Cancel();
    Redraw();
}

void TCalPanel::mousePressEvent(QMouseEvent* event) {
    RunGuarded([&] { PressAt(event->position().toPoint(), event->button()); });
}

void TCalPanel::mouseMoveEvent(QMouseEvent* event) {
    RunGuarded([&] { MoveTo(event->position().toPoint(), event->buttons(), event->modifiers()); });
}

void TCalPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag; other releases do nothing.
    if (event->button() != Qt::LeftButton) return;
    RunGuarded([&] { ReleaseAt(event->position().toPoint()); });
}

void TCalPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    RunGuarded([&] {
        const QPoint p = event->position().toPoint();
        FDrag.Cancel();
        TGridHit hit;
        const int item = FLayout->ItemAt(FItems, p.x(), p.y(), SelectedItem, hit);
        DateValue day = CurrentDate;
        if (Mode == TViewMode::MonthView) {
            const int cell = FLayout->CellAt(p.x(), p.y());
            // A press outside the cells or on an empty cell opens the current date.
            if (cell >= 0 && FLayout->Cells()[cell].Date != 0) day = FLayout->Cells()[cell].Date;
        } else {
            day = FLayout->Days()[FLayout->ColumnAt(p.x())];
        }
        if (OnOpen) OnOpen(item, day);
    });
}

bool TCalPanel::event(QEvent* event) {
    // A box too narrow for its text tells it on hover; so does every other box.
    if (event->type() != QEvent::ToolTip) return TCustomCalPanel::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    TGridHit hit;
    const int item = FLayout->ItemAt(FItems, help->pos().x(), help->pos().y(), SelectedItem, hit);
    if (item < 0) {
        QToolTip::hideText();
        return true;
    }
    const TCalItem& it = FItems[item];
    std::string text = it.Summary;
    // A timed item's tooltip leads with its times from TimeText, then two spaces and its summary.
    if (!it.AllDay && TimeText) text = TimeText(it.Start) + " - " + TimeText(it.End) + "  " + text;
    // Summaries are shown as written, never read as markup.
    QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(ToQString(text).toHtmlEscaped()), this,
                       it.Rect.ToQRect());
    return true;
}

void TCalPanel::keyPressEvent(QKeyEvent* event) {
    // Escape cancels a pending press or drag; other keys, and Escape with no press, go to the base
    // panel.
    if (event->key() == Qt::Key_Escape && FDrag.Pressed()) {
        CancelDrag();
        return;
    }
    TCustomCalPanel::keyPressEvent(event);
}

}  // namespace orvelle
