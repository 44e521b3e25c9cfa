/*
 * Draws the application icon from one list of rounded, gradient-filled rectangles on a 128-unit
 * square. It renders them either as a bitmap of any pixel size or as SVG text, and writes both
 * into an icon theme tree. PaintAppIcon scales the painter so the same unit coordinates fill the
 * requested pixels. AppIconSvg emits one gradient and one rect per shape inside a 128 viewBox.
 * GenerateAppIcons writes a PNG through SaveImage for each entry of AppIconSizes, then the SVG,
 * and returns their folder-relative paths.
 */
#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <filesystem>

#include "ImageFile.h"
#include "platform/AtomicFile.h"

namespace skingen {

namespace {

// The icon is drawn on a 128-unit square: a calendar leaf with a red binding, two rings and a
// grid of days, one of them marked as today in the orange of the month window's today marker.
constexpr double Units = 128;

// Coordinates are in icon units. The same Radius is used for both corner axes, and a stroke is
// drawn only when StrokeWidth is above zero.
struct Shape {
    double X, Y, W, H, Radius;
    unsigned Top, Bottom;        // fill, a vertical gradient (RGB)
    unsigned Stroke = 0;         // RGB; 0 with no StrokeWidth: none
    double StrokeWidth = 0;
};

// Shapes are painted in list order, later ones covering earlier ones: leaf, binding, rings, then
// the day cells.
std::vector<Shape> IconShapes() {
    std::vector<Shape> shapes = {
        {10, 20, 108, 98, 14, 0xFFFFFF, 0xDCE1E8, 0x8A919C, 2.5},  // the leaf
        {10, 20, 108, 30, 14, 0xE0473C, 0xB9322A},                  // the binding, rounded at the top
        {10, 36, 108, 14, 0, 0xCE3D33, 0xB9322A},                   // ... and square at the bottom
        {34, 8, 10, 24, 5, 0x7A818C, 0x4E545D},                     // the rings
        {84, 8, 10, 24, 5, 0x7A818C, 0x4E545D},
    };
    // Five days a row, three rows; the third day of the second row is today.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            const bool today = row == 1 && col == 2;
            // Cells are 18 units apart. Column 4 starts at x 93 and ends at 105, and row 2 ends at
            // y 108, so the grid stays inside the leaf (10 to 118, 20 to 118).
            const double x = 21 + col * 18, y = 60 + row * 18;
            // Today's cell grows by 2 units on every side to 16 × 16, keeping the centre of the
            // 12-unit cell (x - 2 + 8 = x + 6).
            if (today) shapes.push_back({x - 2, y - 2, 16, 16, 4, 0xFFC460, 0xF68C28, 0xD8701A, 2});
            else shapes.push_back({x, y, 12, 12, 3, 0xA9B2BF, 0x9099A7});
        }
    return shapes;
}

// Unpacks 0xRRGGBB into its three 8-bit channels.
QColor Rgb(unsigned rgb) { return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

std::string Hex(unsigned rgb) {
    char text[8];
    // Six lower-case hex digits after "#", so the eight-byte buffer holds the result and its
    // terminator. The mask drops any bits above 24.
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return text;
}

std::string Number(double value) {
    char text[32];
    // "%g" writes 108 as "108" and 2.5 as "2.5", keeping trailing zeros out of the SVG attributes.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::vector<int> AppIconSizes() { return {16, 22, 24, 32, 48, 64, 128, 256}; }

QImage PaintAppIcon(int size) {
    QImage image = NewImage(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.125, so the leaf's 108 units become 13.5 pixels.
    p.scale(size / Units, size / Units);
    for (const Shape& s : IconShapes()) {
        // The gradient runs down the shape's own height in unit coordinates. The painter's scale
        // applies to it as well.
        QLinearGradient fill(0, s.Y, 0, s.Y + s.H);
        fill.setColorAt(0, Rgb(s.Top));
        fill.setColorAt(1, Rgb(s.Bottom));
        p.setBrush(fill);
        p.setPen(s.StrokeWidth > 0 ? QPen(Rgb(s.Stroke), s.StrokeWidth) : QPen(Qt::NoPen));
        p.drawRoundedRect(QRectF(s.X, s.Y, s.W, s.H), s.Radius, s.Radius);
    }
    return image;
}

std::string AppIconSvg() {
    std::string defs, body;
    int index = 0;
    for (const Shape& s : IconShapes()) {
        // Ids g0, g1 … are unique per shape and are referenced by the rect's fill="url(#…)".
        const std::string id = "g" + std::to_string(index++);
        // userSpaceOnUse puts y1 and y2 in the same coordinates as the rect, matching the bitmap's
        // gradient from the shape's top to its bottom.
        defs += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + Number(s.Y) +
                "\" x2=\"0\" y2=\"" + Number(s.Y + s.H) + "\">\n" + "      <stop offset=\"0\" stop-color=\"" +
                Hex(s.Top) + "\"/>\n" + "      <stop offset=\"1\" stop-color=\"" + Hex(s.Bottom) + "\"/>\n" +
                "    </linearGradient>\n";
        body += "  <rect x=\"" + Number(s.X) + "\" y=\"" + Number(s.Y) + "\" width=\"" + Number(s.W) + "\" height=\"" +
                Number(s.H) + "\" rx=\"" + Number(s.Radius) + "\" fill=\"url(#" + id + ")\"";
        if (s.StrokeWidth > 0) body += " stroke=\"" + Hex(s.Stroke) + "\" stroke-width=\"" + Number(s.StrokeWidth) + "\"";
        body += "/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n"
           "  <defs>\n" + defs + "  </defs>\n" + body + "</svg>\n";
}

std::vector<std::string> GenerateAppIcons(const std::string& iconFolder) {
    const std::filesystem::path root(iconFolder);
    std::vector<std::string> written;
    for (int size : AppIconSizes()) {
        const std::string n = std::to_string(size);
        const std::string relative = "hicolor/" + n + "x" + n + "/apps/" + AppIconName + ".png";
        // SaveImage creates the size's folder itself.
        SaveImage(PaintAppIcon(size), (root / relative).string());
        written.push_back(relative);
    }
    const std::string svg = std::string("hicolor/scalable/apps/") + AppIconName + ".svg";
    // The SVG is written directly rather than through SaveImage, so its folder is created here.
    std::filesystem::create_directories((root / svg).parent_path());
    platform::WriteFileAtomic((root / svg).string(), AppIconSvg(), {.Mode = -1, .ForceMode = false, .Durable = false});
    written.push_back(svg);
    return written;
}

}  // namespace skingen
