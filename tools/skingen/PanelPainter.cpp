/*
 * Paints skin window backgrounds and the month arrow buttons. PaintPanel first checks that the
 * look fits the margins. It then builds the rounded body inset by the shadow and paints a blurred,
 * lowered shadow with the body cut out of it. Next come the fill, and the header band and gloss
 * clipped to the body. The inner line and border are stroked last. The shadow's blur is
 * SoftenAlpha, which runs horizontal and vertical box passes over the alpha channel only.
 * PaintArrow draws an optional disc and a right-pointing triangle or chevron, mirrored for left.
 */
#include "PanelPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>
#include <vector>

#include "ImageFile.h"

namespace skingen {

namespace {

// Nine-slice stretching repeats only this middle, so every corner, band and shadow edge must lie
// in the margins.
constexpr int StretchedMiddle = 16;

QPainterPath RoundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void CheckFits(const TWindowStyle& window) {
    const TPanelLook& look = window.Panel;
    const TMargins& m = window.Margin;
    // A rounded corner begins after the shadow inset, so it needs shadow plus radius pixels.
    const int corner = look.Shadow + look.Radius;
    // The top margin must cover the corner, the band with its one-pixel line below, and the gloss.
    // For Graphite: max(6 + 9, 6 + 46 + 1, 6 + 0) = 53.
    const int top = std::max({corner, look.Shadow + look.BandHeight + 1, look.Shadow + look.GlossHeight});
    // The bottom also needs half the shadow, because the shadow is drawn that much lower than the
    // body.
    if (m.Top < top || m.Left < corner || m.Right < corner || m.Bottom < corner + look.Shadow / 2)
        throw std::logic_error("the panel of " + window.Bitmap + " does not fit in its margins");
}

// Box blur of the alpha channel along one axis; edges repeat their last pixel.
void BoxPass(QImage& image, int radius, bool horizontal) {
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    std::vector<int> alpha(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb* {
            const int x = horizontal ? i : line, y = horizontal ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
        };
        // The line's alpha is copied first, so every output value is averaged from original
        // values, not from already blurred ones.
        for (int i = 0; i < length; ++i) alpha[static_cast<size_t>(i)] = qAlpha(*pixel(i));
        for (int i = 0; i < length; ++i) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += alpha[static_cast<size_t>(std::clamp(i + k, 0, length - 1))];
            QRgb* p = pixel(i);
            *p = qRgba(qRed(*p), qGreen(*p), qBlue(*p), sum / (2 * radius + 1));
        }
    }
}

}  // namespace

void SoftenAlpha(QImage& image, int radius, int passes) {
    // A radius of zero or less, or no passes, leaves the image unchanged.
    if (radius <= 0) return;
    for (int i = 0; i < passes; ++i) {
        // Repeated box passes approximate a Gaussian blur. Three are used for the shadow.
        BoxPass(image, radius, true);
        BoxPass(image, radius, false);
    }
}

QImage PaintPanel(const TWindowStyle& window) {
    CheckFits(window);
    const TPanelLook& look = window.Panel;
    const TMargins& m = window.Margin;
    const int width = m.Left + StretchedMiddle + m.Right;
    const int height = m.Top + StretchedMiddle + m.Bottom;
    // The extra column stays transparent: the body ends the shadow's width before it, and the band
    // and gloss are clipped to the body.
    QImage image = NewImage(width + 1, height);

    const int s = look.Shadow;
    // The body is inset by the shadow on every side and is shorter by a further half shadow,
    // leaving room for the lowered shadow. For margins 54/16/18/16 with shadow 6, the image is 48
    // × 88 and the body is (6, 6, 36, 73).
    const QRectF body(s, s, width - 2 * s, height - 2 * s - s / 2);
    const QPainterPath path = RoundedPath(body, look.Radius);

    if (s > 0) {
        // The shadow is painted on its own image so it can be blurred without blurring the panel.
        QImage shadow = NewImage(width, height);
        {
            QPainter p(&shadow);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path.translated(0, s / 2.0), QColor(0, 0, 0, look.ShadowAlpha));
        }
        // The blur radius is a third of the shadow with a minimum of 1: shadow 6 gives 2, shadow 5
        // gives 1.
        SoftenAlpha(shadow, std::max(1, s / 3), 3);
        QPainter p(&image);
        p.drawImage(0, 0, shadow);
        // The panel's own pixels replace the shadow, so a see-through panel shows no dark ghost.
        p.setRenderHint(QPainter::Antialiasing);
        // Clear mode erases the body's area of the shadow to full transparency before the fill is
        // drawn.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(path, Qt::black);
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, look.Fill);
    // The band and gloss rectangles span the full width; the clip gives them the body's rounded
    // top corners.
    p.setClipPath(path);
    if (look.BandHeight > 0) {
        const QRectF band(0, body.top(), width, look.BandHeight);
        QLinearGradient gradient(band.topLeft(), band.bottomLeft());
        gradient.setColorAt(0, look.BandTop);
        gradient.setColorAt(1, look.BandBottom);
        p.fillRect(band, gradient);
        if (look.BandLine.alpha() > 0)
            p.fillRect(QRectF(0, band.bottom(), width, 1), look.BandLine);
    }
    if (look.GlossHeight > 0 && look.GlossTop.alpha() > 0) {
        const QRectF gloss(0, body.top(), width, look.GlossHeight);
        QLinearGradient gradient(gloss.topLeft(), gloss.bottomLeft());
        QColor clear = look.GlossTop;
        // The gloss fades to its own colour at zero alpha, so the fade does not pass through grey.
        clear.setAlpha(0);
        gradient.setColorAt(0, look.GlossTop);
        gradient.setColorAt(1, clear);
        p.fillRect(gloss, gradient);
    }
    // Strokes straddle the path's edge, so clipping is turned off before drawing them.
    p.setClipping(false);
    if (look.InnerLine.alpha() > 0) {
        p.setPen(QPen(look.InnerLine, 1));
        p.setBrush(Qt::NoBrush);
        // A 1.5-pixel inset puts the one-pixel line just inside the border, on pixel centres. Its
        // radius is one smaller, never below zero.
        p.drawPath(RoundedPath(body.adjusted(1.5, 1.5, -1.5, -1.5), std::max(0, look.Radius - 1)));
    }
    if (look.Border.alpha() > 0) {
        p.setPen(QPen(look.Border, 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel border on pixel centres so it stays sharp.
        p.drawPath(RoundedPath(body.adjusted(0.5, 0.5, -0.5, -0.5), look.Radius));
    }
    return image;
}

QImage PaintArrow(const TArrowLook& look, bool pointsRight) {
    const int n = look.Size;
    QImage image = NewImage(n, n);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (look.Disc.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.Disc);
        p.drawEllipse(QRectF(0.5, 0.5, n - 1, n - 1));
    }
    // Drawn pointing right, mirrored for the previous-month button.
    if (!pointsRight) {
        // Translating by n and then scaling x by -1 maps x to n - x, mirroring the arrow in place.
        p.translate(n, 0);
        p.scale(-1, 1);
    }
    const double c = n / 2.0;
    QPainterPath arrow;
    if (look.Kind == TArrowKind::Triangle) {
        // For n = 14, half is 4.2: the points are (c - 3.15, c - 4.2), (c + 3.99, c) and (c -
        // 3.15, c + 4.2).
        const double half = n * 0.30;
        arrow.moveTo(c - half * 0.75, c - half);
        arrow.lineTo(c + half * 0.95, c);
        arrow.lineTo(c - half * 0.75, c + half);
        arrow.closeSubpath();
        // The outline is stroked first and the fill covers its inner half, so only an outer rim
        // shows.
        if (look.Outline.alpha() > 0) {
            p.setPen(QPen(look.Outline, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrow);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(look.Color);
        p.drawPath(arrow);
    } else {
        const double half = n * 0.24;
        // The chevron is an open path and is never filled. Its 3.4-pixel outline lies under the
        // 1.9-pixel stroke in the arrow's colour.
        arrow.moveTo(c - half * 0.6, c - half * 1.25);
        arrow.lineTo(c + half * 0.7, c);
        arrow.lineTo(c - half * 0.6, c + half * 1.25);
        if (look.Outline.alpha() > 0) {
            p.setPen(QPen(look.Outline, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(arrow);
        }
        p.setPen(QPen(look.Color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(arrow);
    }
    return image;
}

}  // namespace skingen
