/*
 * Keeps each panel's picture in an off-screen image: Redraw sizes and clears it, has the
 * subclass's Draw fill it, then asks for a paint, and the paint event only copies it to the
 * screen. PaintOn runs the same Draw on an outside painter instead, and a resize redraws at once.
 */
#include "orvelle/browser/CustomCalPanel.h"

#include "orvelle/qt/Guarded.h"

#include <QPainter>

namespace orvelle {

TCustomCalPanel::TCustomCalPanel(QWidget* parent) : QWidget(parent) {
    // The paint event covers the whole widget with the image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCustomCalPanel::Redraw() {
    // A widget of zero width or height still gets a 1x1 image, so the painter always has a valid
    // device.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    // The image is only remade when the size changes; otherwise it is reused and cleared.
    if (FImage.size() != size) FImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FImage.fill(Qt::white);
    {
        QPainter painter(&FImage);
        auto tool = TGdiTool::CreateForDC(painter);
        Draw(painter, *tool);
    }
    update();
}

void TCustomCalPanel::PaintOn(QPainter& painter) {
    painter.save();
    // The clip keeps Draw inside the panel's own area on the outside device; save and restore give
    // the caller its painter back as it was.
    painter.setClipRect(rect(), Qt::IntersectClip);
    {
        auto tool = TGdiTool::CreateForDC(painter);
        Draw(painter, *tool);
    }
    painter.restore();
}

void TCustomCalPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, FImage);
}

void TCustomCalPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RunGuarded([this] { Redraw(); });
}

}  // namespace orvelle
