#pragma once
// The list of calendars beside the grid: a click chooses the calendar new events go to, the check
// mark at a row's left shows or hides that calendar's events in the browser.
#include "orvelle/browser/CustomCalPanel.h"
#include "orvelle/browser/SidePainters.h"

#include <functional>

namespace orvelle {

class TListPanel : public TCustomCalPanel {
    Q_OBJECT
public:
    explicit TListPanel(QWidget* parent = nullptr);

    std::vector<TListRow> Rows;
    QImage Strip, CheckedIcon, BallIcon;
    int SelectedIndex() const { return FSelected; }
    void SelectRow(int index);
    int NeededHeight() const;

    std::function<void(int)> OnChosen;
    std::function<void(int, bool)> OnToggled;

protected:
    void Draw(QPainter& painter, TGdiTool& tool) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FSelected = -1;
};

}  // namespace orvelle
