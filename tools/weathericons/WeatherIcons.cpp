/*
 * Paints weather icons with QPainter onto images from skingen::NewImage and saves them through
 * skingen::SaveImage. Small helpers (sun, moon, cloud, drops, flakes and so on) each set their own
 * pen and brush and draw at fixed coordinates inside a 64-pixel square. DrawIcon layers them, so a
 * later call paints over an earlier one. GenerateAll walks the list from IconNames and saves
 * DrawIcon's result for each name, and "weathererror" gets a separate 210 x 120 picture instead.
 */
#include "WeatherIcons.h"

#include "ImageFile.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace weathericons {

namespace {

// Side of every icon but the error picture; every helper's hard-coded coordinates assume this
// square.
constexpr int kSize = 64;
const QColor kSun(0xFF, 0xC1, 0x2E);
const QColor kSunEdge(0xE0, 0x8A, 0x10);
const QColor kCloud(0xF4, 0xF6, 0xF9);
const QColor kCloudDark(0xA9, 0xB2, 0xBE);
const QColor kCloudEdge(0x6B, 0x76, 0x84);
const QColor kRain(0x2F, 0x8F, 0xE8);
const QColor kSnow(0xFF, 0xFF, 0xFF);
const QColor kSnowEdge(0x5A, 0x8C, 0xC8);
const QColor kBolt(0xFF, 0xD4, 0x2A);

// Rays are eight strokes at 45° steps running from r+4 to r+9 out from c, so r = 13 reaches 22 px
// out. With rays = false only the disc is drawn, as for haze.
void Sun(QPainter& p, QPointF c, double r, bool rays = true) {
    if (rays) {
        p.setPen(QPen(kSunEdge, 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(c.x() + std::cos(a) * (r + 4), c.y() + std::sin(a) * (r + 4)),
                       QPointF(c.x() + std::cos(a) * (r + 9), c.y() + std::sin(a) * (r + 9)));
        }
    }
    QRadialGradient g(c, r);
    g.setColorAt(0, QColor(0xFF, 0xE0, 0x6A));
    g.setColorAt(1, kSun);
    p.setBrush(g);
    p.setPen(QPen(kSunEdge, 1.5));
    p.drawEllipse(c, r, r);
}

// Crescent: the full disc minus a disc of radius 0.85 r shifted right 0.55 r and up 0.35 r. For r
// = 18 the bite is centred at (+9.9, -6.3) with radius 15.3, leaving the lit part on the left and
// bottom.
void Moon(QPainter& p, QPointF c, double r) {
    QPainterPath full;
    full.addEllipse(c, r, r);
    QPainterPath bite;
    bite.addEllipse(QPointF(c.x() + r * 0.55, c.y() - r * 0.35), r * 0.85, r * 0.85);
    p.setBrush(QColor(0xF2, 0xE6, 0xA8));
    p.setPen(QPen(QColor(0xB8, 0xA4, 0x4A), 1.5));
    p.drawPath(full.subtracted(bite));
}

// Every shape is a fraction of box: a rounded base over the lower 55%, a left puff, and a taller
// right puff reaching the box top. dark switches the top-to-bottom gradient to greyer shades.
void Cloud(QPainter& p, QRectF box, bool dark = false) {
    const double w = box.width(), h = box.height(), x = box.x(), y = box.y();
    QPainterPath base, left, right;
    base.addRoundedRect(QRectF(x, y + h * 0.45, w, h * 0.55), h * 0.27, h * 0.27);
    left.addEllipse(QRectF(x + w * 0.12, y + h * 0.22, w * 0.42, h * 0.62));
    right.addEllipse(QRectF(x + w * 0.36, y, w * 0.48, h * 0.78));
    // One outline around the whole cloud, none inside it.
    const QPainterPath path = base.united(left).united(right);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, dark ? QColor(0xC4, 0xCA, 0xD3) : kCloud);
    g.setColorAt(1, dark ? kCloudDark : QColor(0xD9, 0xDE, 0xE6));
    p.setBrush(g);
    p.setPen(QPen(kCloudEdge, 1.6));
    p.drawPath(path);
}

void Drops(QPainter& p, int count, double top, double length) {
    p.setPen(QPen(kRain, 3, Qt::SolidLine, Qt::RoundCap));
    // Spreads count drops over x 16..56. With count 4 the step is 10, giving drops at x = 21, 31,
    // 41 and 51.
    const double step = 40.0 / count;
    for (int i = 0; i < count; ++i) {
        const double x = 16 + step * (i + 0.5);
        // Each drop slants 4 px to the left from top to bottom.
        p.drawLine(QPointF(x + 3, top), QPointF(x - 1, top + length));
    }
}

// Three lines through c at 30°, 90° and 150° make six arms. Each is stroked with a 4 px blue pen
// and then a 2 px white pen on top, leaving white arms with a blue rim.
void Flake(QPainter& p, QPointF c, double r) {
    p.setPen(QPen(kSnowEdge, 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double a = i * M_PI / 3 + M_PI / 6;
        p.drawLine(QPointF(c.x() - std::cos(a) * r, c.y() - std::sin(a) * r), QPointF(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r));
    }
    p.setPen(QPen(kSnow, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double a = i * M_PI / 3 + M_PI / 6;
        p.drawLine(QPointF(c.x() - std::cos(a) * r, c.y() - std::sin(a) * r), QPointF(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r));
    }
}

// Balls at x 22, 32 and 42; i % 2 drops the middle one 6 px below the outer two.
void Pellets(QPainter& p, double top) {
    p.setPen(QPen(kSnowEdge, 1.2));
    p.setBrush(QColor(0xE8, 0xF2, 0xFF));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(22 + i * 10, top + (i % 2) * 6), 3.2, 3.2);
}

// Fixed seven-point zigzag from y 36 down to y 62. It overlaps the bottom of the thunderstorm
// cloud (y 8..38) and is drawn over it.
void Bolt(QPainter& p) {
    QPolygonF bolt;
    bolt << QPointF(34, 36) << QPointF(24, 50) << QPointF(31, 50) << QPointF(27, 62) << QPointF(41, 45) << QPointF(34, 45)
         << QPointF(39, 36);
    p.setBrush(kBolt);
    p.setPen(QPen(QColor(0xC8, 0x8A, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(bolt);
}

// Lines are 8 px apart and staggered by i % 2: i = 0 runs 10..48, i = 1 runs 16..54 and i = 2 runs
// 10..48.
void FogLines(QPainter& p, double top) {
    p.setPen(QPen(QColor(0x8C, 0x96, 0xA3), 3.5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(10 + (i % 2) * 6, top + i * 8), QPointF(54 - ((i + 1) % 2) * 6, top + i * 8));
}

void Wind(QPainter& p) {
    // The paths are open curls, stroked only, so no brush fills them.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5B, 0x86, 0xB0), 3.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath a;
    a.moveTo(8, 24);
    a.lineTo(40, 24);
    a.cubicTo(50, 24, 50, 12, 42, 12);
    QPainterPath b;
    b.moveTo(8, 34);
    b.lineTo(50, 34);
    b.cubicTo(60, 34, 60, 46, 50, 46);
    QPainterPath c;
    c.moveTo(14, 44);
    c.lineTo(34, 44);
    p.drawPath(a);
    p.drawPath(b);
    p.drawPath(c);
}

// level is the filled fraction of a 36 px column, with the bar top at 46 - 36·level. Hot (0.85)
// reaches y 15.4 and cold (0.25) y 37, and the extra 2 px sinks the bar's foot into the bulb.
void Thermometer(QPainter& p, const QColor& fill, double level) {
    p.setPen(QPen(QColor(0x55, 0x5E, 0x6A), 2));
    p.setBrush(QColor(0xF7, 0xF8, 0xFA));
    QPainterPath tube;
    tube.addRoundedRect(QRectF(27, 6, 10, 40), 5, 5);
    tube.addEllipse(QPointF(32, 50), 9, 9);
    // simplified() merges tube and bulb into one outline, so no seam is stroked where they
    // overlap.
    p.drawPath(tube.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QPointF(32, 50), 6, 6);
    p.drawRect(QRectF(30, 46 - 36 * level, 4, 36 * level + 2));
}

void Question(QPainter& p) {
    p.setPen(QPen(QColor(0x7A, 0x84, 0x90), 2.5));
    p.setBrush(QColor(0xEE, 0xF1, 0xF5, 0xD0));
    p.drawEllipse(QPointF(32, 32), 22, 22);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x5C, 0x66, 0x72));
    // The mark is centred in the 44 px square that bounds the circle.
    p.drawText(QRectF(10, 10, 44, 44), Qt::AlignCenter, QStringLiteral("?"));
}

void None(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    // A dashed, translucent ring with no fill.
    p.setPen(QPen(QColor(0x9A, 0xA3, 0xAE, 0xB0), 2.5, Qt::DashLine, Qt::RoundCap));
    p.drawEllipse(QPointF(32, 32), 20, 20);
}

// A 210 x 120 card with a red rounded border inset 1 px.
QImage ErrorPicture() {
    QImage image = skingen::NewImage(210, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0x50, 0x3C), 2));
    p.setBrush(QColor(0xFF, 0xF8, 0xEC));
    p.drawRoundedRect(QRectF(1, 1, 208, 118), 10, 10);
    // A warning sign in the margin where the message does not run.
    QPolygonF sign;
    sign << QPointF(15, 16) << QPointF(6, 32) << QPointF(24, 32);
    p.setBrush(QColor(0xF0, 0xA0, 0x30));
    p.setPen(QPen(QColor(0xA8, 0x5A, 0x10), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(sign);
    p.setPen(QPen(QColor(0x40, 0x20, 0x00), 2, Qt::SolidLine, Qt::RoundCap));
    // The stroke and the dot below it form the mark inside the triangle.
    p.drawLine(QPointF(15, 21), QPointF(15, 27));
    p.drawPoint(QPointF(15, 30));
    return image;
}

}  // namespace

// DrawIcon has a branch for each name here, with weathererror handled first. The order is the
// order in which GenerateAll writes files and returns paths.
const std::vector<std::string>& IconNames() {
    static const std::vector<std::string> names = {
        "sunny", "mostlysunny", "partlycloudy", "mostlycloudy", "cloudy", "night", "fog", "haze", "drizzle",
        "rain", "showers", "freezingrain", "sleet", "snow", "flurries", "rainsnow", "thunderstorm", "wind",
        "hot", "cold", "na", "none", "weathererror"};
    return names;
}

QImage DrawIcon(const std::string& name) {
    // Checked before the 64 x 64 image is made, because the error picture has its own size.
    if (name == "weathererror") return ErrorPicture();
    QImage image = skingen::NewImage(kSize, kSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cloud(8, 18, 48, 30);
    // lowCloud sits higher than cloud (y 12..40 against 18..48), leaving room below for rain, snow
    // or pellets.
    const QRectF lowCloud(8, 12, 48, 28);
    if (name == "sunny") Sun(p, {32, 32}, 13);
    else if (name == "mostlysunny") {
        Sun(p, {28, 26}, 12);
        Cloud(p, QRectF(26, 36, 32, 20));
    } else if (name == "partlycloudy") {
        Sun(p, {24, 22}, 11);
        Cloud(p, QRectF(14, 26, 44, 28));
    } else if (name == "mostlycloudy") {
        Sun(p, {20, 18}, 9);
        Cloud(p, QRectF(8, 20, 50, 32));
    } else if (name == "cloudy") {
        // The dark back cloud goes first, so the light front cloud covers part of it.
        Cloud(p, QRectF(18, 10, 38, 24), true);
        Cloud(p, cloud);
    } else if (name == "night") Moon(p, {30, 32}, 18);
    else if (name == "fog") {
        Cloud(p, QRectF(10, 8, 44, 26));
        FogLines(p, 40);
    } else if (name == "haze") {
        Sun(p, {32, 24}, 11, false);
        FogLines(p, 38);
    } else if (name == "drizzle") {
        Cloud(p, lowCloud);
        // Dotted strokes instead of the solid ones Drops uses.
        p.setPen(QPen(kRain, 2.5, Qt::DotLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(22 + i * 10, 46), QPointF(20 + i * 10, 58));
    } else if (name == "rain") {
        Cloud(p, lowCloud, true);
        Drops(p, 4, 44, 14);
    } else if (name == "showers") {
        Sun(p, {42, 18}, 9);
        Cloud(p, QRectF(6, 14, 44, 26));
        Drops(p, 3, 44, 12);
    } else if (name == "freezingrain") {
        Cloud(p, lowCloud, true);
        Drops(p, 2, 44, 12);
        Pellets(p, 50);
    } else if (name == "sleet") {
        Cloud(p, lowCloud, true);
        Pellets(p, 46);
    } else if (name == "snow") {
        Cloud(p, lowCloud);
        Flake(p, {22, 50}, 6);
        Flake(p, {42, 52}, 6);
    } else if (name == "flurries") {
        Cloud(p, lowCloud);
        Flake(p, {32, 51}, 5);
    } else if (name == "rainsnow") {
        Cloud(p, lowCloud, true);
        Drops(p, 2, 44, 12);
        Flake(p, {44, 52}, 5);
    } else if (name == "thunderstorm") {
        Cloud(p, QRectF(8, 8, 48, 30), true);
        Bolt(p);
    } else if (name == "wind") Wind(p);
    else if (name == "hot") Thermometer(p, QColor(0xE0, 0x40, 0x30), 0.85);
    else if (name == "cold") Thermometer(p, QColor(0x30, 0x80, 0xE0), 0.25);
    else if (name == "na") Question(p);
    else if (name == "none") None(p);
    else return QImage();
    return image;
}

std::vector<std::string> GenerateAll(const std::string& dataFolder) {
    std::vector<std::string> written;
    for (const std::string& name : IconNames()) {
        // Relative paths use '/' and are joined to dataFolder with another '/'. A name is added to
        // the result only after SaveImage returns.
        const std::string relative = "img/defaulticon/" + name + ".png";
        skingen::SaveImage(DrawIcon(name), dataFolder + "/" + relative);
        written.push_back(relative);
    }
    return written;
}

}  // namespace weathericons
