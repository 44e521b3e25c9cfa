#include "SharedImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ImageFile.h"
#include "PanelPainter.h"

namespace skingen {

QImage PaintTodayMarker() {
    // The window stretches it exactly over the number, which may be drawn in any colour of the
    // skin (event days have their own): a light tint keeps every colour legible, the firm
    // outline does the marking.
    QImage image = NewImage(18, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.75, 0.75, 16.5, 14.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(255, 196, 96, 120));
    fill.setColorAt(1, QColor(246, 140, 40, 100));
    p.setPen(QPen(QColor(246, 140, 36, 240), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    return image;
}

QImage PaintHeaderStrip() {
    // A gentle range, because the browser also tiles it over a whole month view.
    QImage image = NewImage(8, 20);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, 20);
    fill.setColorAt(0, QColor(252, 252, 253));
    fill.setColorAt(1, QColor(232, 235, 240));
    p.fillRect(image.rect(), fill);
    return image;
}

QImage PaintTrayBackground() {
    // A small calendar leaf: a red binding strip above the area where the number goes.
    QImage image = NewImage(16, 16);
    QPainter p(&image);
    QLinearGradient page(0, 3, 0, 16);
    page.setColorAt(0, QColor(255, 255, 255));
    page.setColorAt(1, QColor(226, 230, 236));
    p.fillRect(QRect(0, 0, 16, 16), page);
    p.fillRect(QRect(0, 0, 16, 3), QColor(204, 58, 48));
    p.fillRect(QRect(0, 15, 16, 1), QColor(150, 156, 166));
    return image;
}

QImage PaintBallIcon() {
    QImage image = NewImage(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(5, 4.5), 9, QPointF(4.5, 4));
    shade.setColorAt(0, QColor(255, 255, 255));
    shade.setColorAt(0.55, QColor(222, 222, 222));
    shade.setColorAt(1, QColor(160, 160, 160));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(shade);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return image;
}

QImage PaintCheckedIcon() {
    QImage image = NewImage(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 1, 0, 13);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(214, 214, 214));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 2.5, 2.5);
    QPainterPath tick;
    tick.moveTo(3.8, 7.2);
    tick.lineTo(6.0, 9.6);
    tick.lineTo(10.4, 4.0);
    p.setPen(QPen(QColor(70, 70, 70), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return image;
}

QImage PaintStatusBackground() {
    QImage image = NewImage(200, 60);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0.5, 0.5, 199, 59);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor(58, 66, 80, 225));
    fill.setColorAt(1, QColor(30, 34, 42, 225));
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, 3, 3);
    // An accent line along the bottom says "busy" without competing with the text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 60, 200));
    p.drawRect(QRectF(6, 53, 188, 2));
    return image;
}

std::vector<std::pair<std::string, QImage>> SharedImages() {
    return {
        {"img/today.png", PaintTodayMarker()},
        {"img/headerbk.png", PaintHeaderStrip()},
        {"img/tray.bmp", PaintTrayBackground()},
        {"img/checked.png", PaintCheckedIcon()},
        {"img/ball.png", PaintBallIcon()},
        {"img/bk.png", PaintStatusBackground()},
    };
}

}  // namespace skingen
