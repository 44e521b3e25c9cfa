#pragma once
// The header above the grid: the title, the day names or dates, and the all-day events of the
// shown days (the grid's items, not copies).
#include "orvelle/browser/CalHeaderLayout.h"
#include "orvelle/browser/CustomCalPanel.h"

namespace orvelle {

class TCalHeader : public TCustomCalPanel {
    Q_OBJECT
public:
    explicit TCalHeader(bool startFromSunday, QWidget* parent = nullptr);

    TViewMode Mode = TViewMode::MonthView;
    quillet::DateValue CurrentDate = 0;
    std::array<quillet::DateValue, 7> Days{};
    QImage Strip;
    // The all-day items among `items`; the header keeps pointers, so `items` must stay put.
    void SetItems(const std::vector<TCalItem>& items);
    // The height the header needs at a width: 70, and its all-day rows in the day and week views.
    int HeightFor(int width);
    const TCalHeaderLayout& Layout() const { return FLayout; }

protected:
    void Draw(QPainter& painter, TGdiTool& tool) override;

private:
    void Measure(TGdiTool& tool, int width);

    bool FStartFromSunday;
    std::vector<const TCalItem*> FAllDay;
    TCalHeaderLayout FLayout;
};

}  // namespace orvelle
