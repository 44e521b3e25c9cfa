/*
 * Implements the calendar list panel. It keeps the rows and the selected index and hands them,
 * with its three pictures, to TSidePainters::PaintList to draw. It turns left clicks into a
 * toggled check mark and a chosen row, each reported through its callback.
 */
#include "orvelle/browser/ListPanel.h"

#include "orvelle/browser/SidePanelLayout.h"
#include "orvelle/qt/Guarded.h"

#include <QMouseEvent>

namespace orvelle {

TListPanel::TListPanel(QWidget* parent) : TCustomCalPanel(parent) { setObjectName(QStringLiteral("CalendarList")); }

void TListPanel::SelectRow(int index) {
    // Any index outside the rows, such as -1, clears the selection instead of being kept.
    FSelected = index >= 0 && index < static_cast<int>(Rows.size()) ? index : -1;
    Redraw();
}

int TListPanel::NeededHeight() const { return ListPanelHeight(static_cast<int>(Rows.size())); }

void TListPanel::Draw(QPainter&, TGdiTool& tool) {
    TListPicture picture;
    picture.Width = width();
    picture.Rows = Rows;
    picture.SelectedIndex = FSelected;
    picture.Strip = &Strip;
    picture.CheckedIcon = &CheckedIcon;
    picture.BallIcon = &BallIcon;
    TSidePainters::PaintList(tool, picture);
}

void TListPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    RunGuarded([&] {
        const QPoint p = event->position().toPoint();
        const int row = ListRowAt(p.y(), static_cast<int>(Rows.size()));
        if (row < 0) return;
        // A click that lands on the check mark both toggles it and chooses the row.
        if (InListCheck(p.x(), p.y(), row)) {
            // The flag is flipped before OnToggled runs, so the callback receives the new state.
            Rows[row].Checked = !Rows[row].Checked;
            if (OnToggled) OnToggled(row, Rows[row].Checked);
        }
        // Selection and OnChosen follow every click on a row, whether or not it hit the check.
        SelectRow(row);
        if (OnChosen) OnChosen(row);
    });
}

}  // namespace orvelle
