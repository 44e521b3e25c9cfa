#pragma once
// The small calendar beside the grid: today's month and the next one.
#include "orvelle/browser/CustomCalPanel.h"
#include "orvelle/core/CalendarHelper.h"

#include <QPoint>
#include <functional>

namespace orvelle {

class TSmallCalendar : public TCustomCalPanel {
    Q_OBJECT
public:
    TSmallCalendar(bool startFromSunday, TCalendarHelper::TClock today, QWidget* parent = nullptr);
    // The height the two months need.
    int NeededHeight() const;
    // The date of the day under the point; 0 when there is none.
    quillet::DateValue DateAt(QPoint p) const;
    // A click on a day.
    std::function<void(quillet::DateValue day)> OnDateClicked;

protected:
    void Draw(QPainter& painter, TGdiTool& tool) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool FStartFromSunday;
    TCalendarHelper::TClock FToday;
};

}  // namespace orvelle
