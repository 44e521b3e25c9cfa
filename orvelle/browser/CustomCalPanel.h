#pragma once
// The base of the browser's four panels: each paints its whole picture into an image of its own
// size through a TGdiTool, and a paint event only shows that image.
#include "orvelle/desk/GdiTool.h"

#include <QImage>
#include <QWidget>

namespace orvelle {

class TCustomCalPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomCalPanel(QWidget* parent = nullptr);

    // Paints the picture anew and schedules it to be shown.
    void Redraw();
    const QImage& Picture() const { return FImage; }
    // Draws the panel at its own size through `painter`, onto whatever device that paints on (a
    // printer's page draws the same vectors and text at its own resolution). The painter's area
    // from (0, 0) to the panel's size should be white.
    void PaintOn(QPainter& painter);

protected:
    // Draws everything; the painter is active on the picture, which is white at first.
    virtual void Draw(QPainter& painter, TGdiTool& tool) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage FImage;
};

}  // namespace orvelle
