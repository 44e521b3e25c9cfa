#pragma once
// The small calendar beside the grid: today's month and the next one.
#include "orvelle/browser/CustomCalPanel.h"
#include "orvelle/core/CalendarHelper.h"

namespace orvelle {

class TSmallCalendar : public TCustomCalPanel {
    Q_OBJECT
public:
    TSmallCalendar(bool startFromSunday, TCalendarHelper::TClock today, QWidget* parent = nullptr);
    // The height the two months need.
    int NeededHeight() const;

protected:
    void Draw(QPainter& painter, TGdiTool& tool) override;

private:
    bool FStartFromSunday;
    TCalendarHelper::TClock FToday;
};

}  // namespace orvelle
