#pragma once
// The small "Syncing..." window beside the month window while a synchronisation runs.
#include "orvelle/desk/DeskForm.h"

#include <QImage>
#include <QTimer>

namespace orvelle {

class TSyncStatusForm : public TCustomDeskForm {
    Q_OBJECT
public:
    explicit TSyncStatusForm(TDeskContext& context, QWidget* parent = nullptr);
    ~TSyncStatusForm() override;

    void PaintStatus();
    int DotCount = 3;
    // The text PaintStatus drew last ("Syncing..." at first).
    const std::string& StatusText() const { return FShown; }
    // One tick of the dot timer (every 700 ms).
    void DotTick();

protected:
    // It stays where the run placed it: no dragging, no hover, no stored position.
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void moveEvent(QMoveEvent*) override {}

private:
    std::string FBackgroundPath;
    std::string FShown;
    QImage FBackground;
    QTimer FDotTimer;
};

}  // namespace orvelle
