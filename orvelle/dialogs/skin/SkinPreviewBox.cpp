/*
 * Draws the stored picture at the widget's top-left corner under a frame in the palette's Mid
 * colour. Double clicks and resizes are only passed on as signals, so the owning panel decides
 * what the picture holds.
 */
#include "orvelle/dialogs/skin/SkinPreviewBox.h"

#include <QPainter>

namespace orvelle {

TSkinPreviewBox::TSkinPreviewBox(QWidget* parent) : QWidget(parent) {
    setMinimumSize(260, 90);
    setToolTip(QStringLiteral("Double-click to change the background colour of the preview"));
}

void TSkinPreviewBox::SetPicture(QImage picture) {
    FPicture = std::move(picture);
    update();
}

void TSkinPreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!FPicture.isNull()) p.drawImage(0, 0, FPicture);
    p.setPen(palette().color(QPalette::Mid));
    // The -1 adjustment keeps the right and bottom lines of the frame inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSkinPreviewBox::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace orvelle

namespace orvelle {

void TSkinPreviewBox::resizeEvent(QResizeEvent*) { emit resized(); }

}  // namespace orvelle
