/*
 * Checks the canvas drawing tool: colour helpers, the blur against a plain reference, saving and
 * restoring a highlight, wrapped and shadowed text, presenting with a constant alpha, nine-slice
 * stretching, image files, shapes, and the three ways a tool is created (its own canvas, a
 * caller's bitmap, or a caller's painter). Pixel checks either compare whole images through
 * MaxDifference or look for any non-transparent pixel with HasInk. TRecordingTarget captures what
 * Present hands over, so a test can tell whether presenting happened and with which image and
 * alpha.
 */
#include "orvelle/desk/GdiTool.h"

#include "TestEnv.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

using namespace orvelle;

namespace {

bool HasInk(const QImage& image, const QRect& area) {
    // The area is clipped to the image, so a rect reaching past the image reads only the pixels
    // inside it. QRect's right and bottom are inclusive, hence the <= bounds.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

// Largest difference of any channel of any pixel.
int MaxDifference(const QImage& a, const QImage& b) {
    // Both images are converted to ARGB32 so that premultiplied canvases compare by plain channel
    // values. A size mismatch returns 256, above any channel difference, so checks for 0 or for a
    // small tolerance fail.
    QImage ca = a.convertToFormat(QImage::Format_ARGB32), cb = b.convertToFormat(QImage::Format_ARGB32);
    if (ca.size() != cb.size()) return 256;
    int worst = 0;
    for (int y = 0; y < ca.height(); ++y)
        for (int x = 0; x < ca.width(); ++x) {
            QRgb p = ca.pixel(x, y), q = cb.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The blur as it reads: column by column, in place, taps past the right edge reading the edge pixel.
void ReferenceBlur(QImage& img) {
    // A binomial row summing to 128, so dividing each sum by 128 keeps a flat colour unchanged.
    // The taps run from x - 3 to x + 4, one more to the right than to the left.
    const int k[8] = {1, 7, 21, 35, 35, 21, 7, 1};
    const int w = img.width(), h = img.height();
    auto at = [&](int x, int y) { return img.pixel(std::min(x, w - 1), y); };
    auto mix = [&](auto tap) {
        int c[4] = {0, 0, 0, 0};
        for (int i = 0; i < 8; ++i) {
            QRgb p = tap(i);
            c[0] += k[i] * qAlpha(p), c[1] += k[i] * qRed(p), c[2] += k[i] * qGreen(p), c[3] += k[i] * qBlue(p);
        }
        return qRgba(c[1] / 128, c[2] / 128, c[3] / 128, c[0] / 128);
    };
    // The row pass covers x from 4 to w - 2 and y from 4 to h - 2. Because it works in place with
    // x rising, the taps left of x read pixels already blurred: in the hand test, x = 7 reads 1
    // and 8 at x = 5 and 6, giving 30 instead of 29.
    for (int x = 4; x <= w - 2; ++x)
        for (int y = 4; y <= h - 2; ++y) img.setPixel(x, y, mix([&](int i) { return at(x - 3 + i, y); }));
    // The column pass stops at y = h - 5, so its last tap, y + 4, is row h - 1 and never needs
    // clamping; it too reads rows above that are already blurred.
    for (int x = 4; x <= w - 2; ++x)
        for (int y = 4; y <= h - 5; ++y) img.setPixel(x, y, mix([&](int i) { return at(x, y - 3 + i); }));
}

class TRecordingTarget : public IPresentTarget {
public:
    void PresentImage(const QImage& canvas, int constantAlpha) override {
        // A deep copy, so drawing on the tool after Present does not change what was recorded.
        // Alpha -1 and Calls 0 mark that Present never reached this target.
        Image = canvas.copy();
        Alpha = constantAlpha;
        ++Calls;
    }
    QImage Image;
    int Alpha = -1;
    int Calls = 0;
};

}  // namespace

TEST(GdiColour, WithAlphaAndLighten) {
    // WithAlpha replaces only the top byte.
    EXPECT_EQ(WithAlpha(0x11223344, 0x80), 0x80223344u);
    // (255, 250, 10, 0) lightened with alpha 255: each colour up by 40, capped.
    EXPECT_EQ(Lighten(0xFFFA0A00, 255), 0xFFFF3228u);
    // The alpha argument becomes the result's alpha. Black with alpha 10 gives 0x0A in the top
    // byte and 40 (0x28) in each colour channel.
    EXPECT_EQ(Lighten(0x00000000, 10), 0x0A282828u);
}

TEST(GdiBlur, HandComputedPixelsNearTheRightEdge) {
    // A 10 x 10 image, transparent but for its right-most column at alpha 128.
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(0);
    for (int y = 0; y < 10; ++y) img.setPixel(9, y, 0x80000000);
    BlurImage(img);
    // Row pass: x = 5 .. 8 become 1, 8, 30, 69 (the taps past x = 9 read column 9 again, else
    // x = 8 would be 40). Column pass over rows 4 and 5 only.
    EXPECT_EQ(qAlpha(img.pixel(8, 4)), 53);
    EXPECT_EQ(qAlpha(img.pixel(8, 5)), 61);
    EXPECT_EQ(qAlpha(img.pixel(8, 6)), 69);
    EXPECT_EQ(qAlpha(img.pixel(7, 4)), 23);
    EXPECT_EQ(qAlpha(img.pixel(9, 5)), 128);  // the last column is outside both passes
    EXPECT_EQ(qAlpha(img.pixel(8, 3)), 0);    // so are the first four rows
}

TEST(GdiBlur, MatchesTheColumnOrderedPassesOnEveryChannel) {
    // A fixed seed keeps the random pixels the same on every run. The sizes include one too narrow
    // for any column to be blurred: at 5 wide, x would run from 4 to 3.
    std::mt19937 random(7);
    for (QSize size : {QSize(23, 17), QSize(6, 9), QSize(5, 30), QSize(40, 8)}) {
        QImage img(size, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, random());
        QImage expected = img.copy();
        ReferenceBlur(expected);
        BlurImage(img);
        EXPECT_EQ(MaxDifference(img, expected), 0) << size.width() << "x" << size.height();
    }
}

// Shadow layers are mostly transparent; the blur skips what stays 0 and must give the same pixels.
TEST(GdiBlur, SparseImagesMatchTheColumnOrderedPassesToo) {
    std::mt19937 random(11);
    for (int density : {1, 5, 30}) {
        for (QSize size : {QSize(120, 60), QSize(9, 9), QSize(64, 12)}) {
            QImage img(size, QImage::Format_ARGB32);
            img.fill(0);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (static_cast<int>(random() % 100) < density) img.setPixel(x, y, random() | 0xFF000000);
            QImage expected = img.copy();
            ReferenceBlur(expected);
            BlurImage(img);
            EXPECT_EQ(MaxDifference(img, expected), 0) << density << "% " << size.width() << "x" << size.height();
        }
    }
}

TEST(GdiHighlight, SecondHighlightUndoesTheFirstAndRestoreLeavesNone) {
    auto tool = TGdiTool::CreateCanvas(60, 40);
    tool->FillGradient(0xFF2040A0, 0x8020C040, 90, {0, 0, 60, 40});
    tool->FillRect(0x60FF8000, {10, 5, 50, 35});
    const QImage original = tool->Canvas().copy();

    // The first highlight visibly changes the top band.
    tool->HighlightRect({5, 2, 55, 15});
    const QImage first = tool->Canvas().copy();
    EXPECT_GT(MaxDifference(first.copy(5, 2, 50, 13), original.copy(5, 2, 50, 13)), 10);

    // A second highlight first puts back the area saved by the first, so only one area is held.
    // SavedRect converts the left-top-right-bottom box to a QRect of width 55 - 5 = 50 and height
    // 35 - 20 = 15.
    tool->HighlightRect({5, 20, 55, 35});
    EXPECT_TRUE(tool->HasSavedArea());
    EXPECT_EQ(tool->SavedRect(), QRect(5, 20, 50, 15));
    EXPECT_EQ(MaxDifference(tool->Canvas().copy(0, 0, 60, 20), original.copy(0, 0, 60, 20)), 0);
    EXPECT_GT(MaxDifference(tool->Canvas().copy(5, 20, 50, 15), original.copy(5, 20, 50, 15)), 10);

    tool->RestoreArea();
    EXPECT_FALSE(tool->HasSavedArea());
    EXPECT_EQ(MaxDifference(tool->Canvas(), original), 0);
    // With nothing saved, a second RestoreArea changes no pixel.
    tool->RestoreArea();  // nothing saved: nothing changes
    EXPECT_EQ(MaxDifference(tool->Canvas(), original), 0);
}

TEST(GdiText, WrappedTextOfThreeLinesIsThreeLineHeightsPlusFive) {
    auto tool = TGdiTool::CreateCanvas(200, 200);
    tool->SetFont("DejaVu Sans", 14, 0);
    const QFontMetricsF metrics(*tool->CurrentFont());
    // The width fits "three" with 2 pixels to spare, while "one two" does not fit, so "one two
    // three" wraps into three lines.
    const int lineWidth = tool->MeasureTextWidth("three", 0) + 2;
    ASSERT_GT(tool->MeasureTextWidth("one two", 0), lineWidth);

    // One line is the font's line spacing, rounded up to whole pixels as the layout places lines.
    const int oneLine = tool->MeasureTextHeight("three", 0) - 5;
    EXPECT_EQ(oneLine, static_cast<int>(std::ceil(metrics.lineSpacing())));
    const int height = tool->DrawWrappedText("one two three", lineWidth, 10, 20, 0xFF000000);
    EXPECT_EQ(height, 3 * oneLine + 5);
    EXPECT_EQ(tool->MeasureTextHeight("one two three", lineWidth), height);
    EXPECT_EQ(tool->MeasureTextHeight("", lineWidth), 5);
    // Each of the three lines is drawn, and nothing right of the width or below the height.
    const int line = static_cast<int>(metrics.lineSpacing());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(HasInk(tool->Canvas(), QRect(10, 20 + i * line, lineWidth, line))) << "line " << i;
    EXPECT_FALSE(HasInk(tool->Canvas(), QRect(10 + lineWidth, 0, 200, 200)));
    EXPECT_FALSE(HasInk(tool->Canvas(), QRect(0, 20 + height, 200, 200)));
}

TEST(GdiText, WordLongerThanTheWidthIsBrokenAndHeightIsCapped) {
    auto tool = TGdiTool::CreateCanvas(100, 100);
    tool->SetFont("DejaVu Sans", 12, 0);
    const QFontMetricsF metrics(*tool->CurrentFont());
    // A single word wider than 40 pixels is broken over at least two lines rather than
    // overflowing.
    EXPECT_GE(tool->MeasureTextHeight("Supercalifragilistic", 40), 2 * static_cast<int>(metrics.lineSpacing()) + 5);
    std::string many;
    for (int i = 0; i < 60; ++i) many += "word ";
    // Sixty words at 40 pixels would need many lines, but the returned height stops at 205.
    EXPECT_EQ(tool->DrawWrappedText(many, 40, 0, 0, 0xFF000000), 205);
}

TEST(GdiText, TextLayerWithoutShadowDrawsOnlyTheText) {
    auto direct = TGdiTool::CreateCanvas(120, 40);
    direct->SetFont("DejaVu Sans", 16, 1);
    direct->DrawText("Mon 12", 8, 6, 0xFFE03020);

    auto layered = TGdiTool::CreateCanvas(120, 40);
    layered->SetFont("DejaVu Sans", 16, 1);
    // With the shadow off, the layer path must give the same pixels as DrawText on its own, within
    // 1 per channel. The third tool keeps the shadow on and must differ by more than 10 somewhere.
    layered->SetShadowEnabled(false);
    layered->BeginTextLayer(120, 40, 0xFF000000);
    layered->DrawLayerText("Mon 12", 8, 6, 0xFFE03020);
    layered->EndTextLayer();
    EXPECT_TRUE(HasInk(layered->Canvas(), QRect(8, 6, 60, 20)));
    EXPECT_LE(MaxDifference(layered->Canvas(), direct->Canvas()), 1);

    auto shadowed = TGdiTool::CreateCanvas(120, 40);
    shadowed->SetFont("DejaVu Sans", 16, 1);
    shadowed->BeginTextLayer(120, 40, 0xFF000000);
    shadowed->DrawLayerText("Mon 12", 8, 6, 0xFFE03020);
    shadowed->EndTextLayer();
    EXPECT_GT(MaxDifference(shadowed->Canvas(), direct->Canvas()), 10);
}

TEST(GdiText, ShadowTextUsesPointsAt96DpiAndADarkStrip) {
    auto tool = TGdiTool::CreateCanvas(200, 60);
    // 18 pt at 96 dpi is 18 * 96 / 72 = 24 px.
    tool->DrawShadowText("2026", 10, 5, 0xFFFFFFFF, 18, 1, "DejaVu Sans");
    // 18 pt at 96 dpi is 24 px: the digits' ink reaches well below 20 px but not past the strip.
    EXPECT_TRUE(HasInk(tool->Canvas(), QRect(10, 5 + 20, 80, 4)));
    EXPECT_FALSE(HasInk(tool->Canvas(), QRect(0, 5 + 18 + 20, 200, 60)));
    // The shadow is black under white text: some pixels right of the text are dark, not white.
    bool dark = false;
    for (int x = 10; x < 100 && !dark; ++x)
        for (int y = 5; y < 40 && !dark; ++y) {
            QRgb p = tool->Canvas().pixel(x, y);
            dark = qAlpha(p) > 8 && qRed(p) < 40;
        }
    EXPECT_TRUE(dark);
}

TEST(GdiPresent, ConstantAlphaGoesWithTheCanvas) {
    auto tool = TGdiTool::CreateCanvas(8, 6);
    // A new canvas presents fully opaque. The value is clamped to the range 0 to 255, as the
    // checks of 300 and -4 below show.
    EXPECT_EQ(tool->ConstantAlpha(), 255);
    tool->SetConstantAlpha(128);
    EXPECT_EQ(tool->ConstantAlpha(), 128);
    // Only the left half, x 0 to 3, is filled, so (6, 1) stays transparent in what Present hands
    // over.
    tool->FillRect(0xFF00FF00, {0, 0, 4, 6});
    TRecordingTarget target;
    tool->Present(target);
    EXPECT_EQ(target.Calls, 1);
    EXPECT_EQ(target.Alpha, 128);
    EXPECT_EQ(target.Image.size(), QSize(8, 6));
    EXPECT_EQ(target.Image.pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(target.Image.pixel(6, 1)), 0);
    tool->SetConstantAlpha(300);
    EXPECT_EQ(tool->ConstantAlpha(), 255);
    tool->SetConstantAlpha(-4);
    EXPECT_EQ(tool->ConstantAlpha(), 0);
}

TEST(GdiNineSlice, BordersKeepTheirSizeAndTheLastColumnIsUnused) {
    // 7 x 5: a 2-pixel red frame around blue, and a green last column that must never show.
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(0xFFFF0000);
    // Leaving out the last column, the image is 6 x 5, so margins of 2 leave a middle of 2 x 1 at
    // x 2 to 3 and y 2; only that part stretches.
    for (int y = 2; y < 3; ++y)
        for (int x = 2; x < 4; ++x) image.setPixel(x, y, 0xFF0000FF);
    for (int y = 0; y < 5; ++y) image.setPixel(6, y, 0xFF00FF00);
    auto tool = TGdiTool::CreateCanvas(30, 20);
    tool->DrawNineSlice(image, 2, 2, 2, 2, 30, 20);
    const QImage& c = tool->Canvas();
    EXPECT_EQ(c.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(c.pixel(29, 19), 0xFFFF0000u);
    EXPECT_EQ(c.pixel(1, 10), 0xFFFF0000u);   // left border: 2 pixels wide
    EXPECT_EQ(c.pixel(28, 10), 0xFFFF0000u);  // right border
    EXPECT_EQ(c.pixel(2, 2), 0xFF0000FFu);    // the middle stretches
    EXPECT_EQ(c.pixel(27, 17), 0xFF0000FFu);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_NE(c.pixel(x, y), 0xFF00FF00u) << x << "," << y;
}

TEST(GdiNineSlice, OversizeAndNegativeMarginsAreClamped) {
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    struct Case {
        int Top, Left, Bottom, Right, Width, Height;
    } cases[] = {{50, 50, 50, 50, 30, 20}, {3, 3, 3, 3, 4, 4}, {-5, -5, 2, 2, 12, 12}, {0, 0, 0, 0, 1, 1},
                 {2, 2, 2, 2, 0, 10}, {8, 0, 8, 0, 16, 3}};
    for (const Case& k : cases) {
        auto tool = TGdiTool::CreateCanvas(32, 24);
        tool->DrawNineSlice(image, k.Top, k.Left, k.Bottom, k.Right, k.Width, k.Height);
        // Inside the asked size only the image's colour, outside it nothing.
        const QImage& c = tool->Canvas();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                QRgb p = c.pixel(x, y);
                if (x < k.Width && y < k.Height) ASSERT_TRUE(p == 0xFF336699u || qAlpha(p) == 0);
                else ASSERT_EQ(qAlpha(p), 0) << x << "," << y;
            }
    }
}

TEST(GdiImages, FileIsDrawnStretchedAndAChangedFileIsSeenAgain) {
    testenv::TempDir dir;
    const std::string path = dir / "image.png";
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    ASSERT_TRUE(red.save(QString::fromStdString(path)));
    auto tool = TGdiTool::CreateCanvas(20, 20);
    tool->DrawImageFile(path, {2, 2, 18, 18});
    EXPECT_EQ(tool->Canvas().pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(tool->Canvas().pixel(1, 1)), 0);

    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(0xFF0000FF);
    ASSERT_TRUE(blue.save(QString::fromStdString(path)));
    // The write time is pushed 2 seconds ahead so that the two saves cannot share one write time;
    // the redraw must then show the new colour.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    tool->DrawImageFile(path, {2, 2, 18, 18});
    EXPECT_EQ(tool->Canvas().pixel(10, 10), 0xFF0000FFu);

    // A removed file and an empty path each draw nothing and leave the canvas transparent.
    std::filesystem::remove(path);
    auto empty = TGdiTool::CreateCanvas(20, 20);
    empty->DrawImageFile(path, {0, 0, 20, 20});
    empty->DrawImageFile("", {0, 0, 20, 20});
    EXPECT_FALSE(HasInk(empty->Canvas(), QRect(0, 0, 20, 20)));
}

TEST(GdiShapes, FillsFramesAndTint) {
    auto tool = TGdiTool::CreateCanvas(40, 40);
    // The frame covers the box's right and bottom edges as well, so (15, 15) is black, while the
    // inside stays empty.
    tool->FrameRect(0xFF000000, {5, 5, 15, 15});
    EXPECT_EQ(tool->Canvas().pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(tool->Canvas().pixel(15, 15), 0xFF000000u);  // the outline covers right and bottom
    EXPECT_EQ(qAlpha(tool->Canvas().pixel(10, 10)), 0);
    tool->ClearRect(40, 40);
    EXPECT_FALSE(HasInk(tool->Canvas(), QRect(0, 0, 40, 40)));

    // An angle of 90 runs the gradient from black at the top to white at the bottom, with no
    // change across a row.
    tool->FillGradient(0xFF000000, 0xFFFFFFFF, 90, {0, 0, 40, 40});
    EXPECT_LT(qRed(tool->Canvas().pixel(20, 0)), 10);
    EXPECT_GT(qRed(tool->Canvas().pixel(20, 39)), 245);
    EXPECT_NEAR(qRed(tool->Canvas().pixel(5, 20)), qRed(tool->Canvas().pixel(35, 20)), 1);

    QImage grey(2, 2, QImage::Format_ARGB32);
    grey.fill(qRgba(100, 100, 100, 200));
    auto tinted = TGdiTool::CreateCanvas(4, 4);
    tinted->DrawTinted(0x0000FF, grey, 1, 1);  // red at full: red x1.5, green and blue x0.5, alpha x0.9
    QRgb p = tinted->Canvas().convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
    EXPECT_NEAR(qAlpha(p), 180, 1);
    EXPECT_NEAR(qRed(p), 150, 2);
    EXPECT_NEAR(qGreen(p), 50, 2);
    EXPECT_NEAR(qBlue(p), 50, 2);
}

TEST(GdiShapes, RoundRectStaysInsideItsBoxAndShadowFallsBelowRight) {
    auto tool = TGdiTool::CreateCanvas(80, 60);
    // The box is given with left and right, and top and bottom, swapped. It is drawn as 10 to 50
    // by 10 to 40 with a corner radius of 30, so the corner pixel is nearly clear and nothing
    // lands right of x = 52.
    tool->DrawRoundRect({50, 40, 10, 10}, 0xC0204080, 30, false, false);  // reversed edges are normalised
    const QImage& c = tool->Canvas();
    EXPECT_GT(qAlpha(c.pixel(30, 25)), 150);
    EXPECT_LT(qAlpha(c.pixel(10, 10)), 40);  // a rounded corner
    EXPECT_FALSE(HasInk(c, QRect(52, 0, 28, 60)));
    auto shadowed = TGdiTool::CreateCanvas(80, 60);
    // The shadow shows just right of the box and just below it, but not in the rows above it.
    shadowed->DrawRoundRect({10, 10, 50, 40}, 0xFF204080, 30, true, true);
    EXPECT_TRUE(HasInk(shadowed->Canvas(), QRect(51, 20, 2, 10)));
    EXPECT_TRUE(HasInk(shadowed->Canvas(), QRect(20, 41, 10, 4)));
    EXPECT_FALSE(HasInk(shadowed->Canvas(), QRect(0, 0, 80, 9)));
}

TEST(GdiTargets, BitmapAndPainterTargets) {
    QImage bitmap(10, 10, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    // Drawing goes into the caller's image itself, which Canvas returns, and a bitmap tool has no
    // layer width.
    auto onBitmap = TGdiTool::CreateForBitmap(bitmap);
    EXPECT_EQ(onBitmap->LayerWidth(), 0);
    onBitmap->FillRect(0xFF112233, {0, 0, 5, 5});
    EXPECT_EQ(bitmap.pixel(2, 2), 0xFF112233u);
    EXPECT_EQ(&onBitmap->Canvas(), &bitmap);

    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::transparent);
    QPainter painter(&device);
    painter.setPen(Qt::red);
    auto onPainter = TGdiTool::CreateForDC(painter);
    onPainter->FillRect(0xFF445566, {5, 5, 10, 10});
    onPainter->HighlightRect({0, 0, 10, 10});
    onPainter->RestoreArea();
    // Highlighting and restoring through the painter leave the caller's pen unchanged, and Present
    // does nothing for a painter target. The drawn pixels appear in the device once the painter
    // ends, and (2, 2) is transparent again after the restore.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));  // the caller's painter state survives
    TRecordingTarget target;
    onPainter->Present(target);
    EXPECT_EQ(target.Calls, 0);
    painter.end();
    EXPECT_EQ(device.pixel(7, 7), 0xFF445566u);
    EXPECT_EQ(qAlpha(device.pixel(2, 2)), 0);

    // A 0 x 0 canvas is null; fills, text and highlights on it draw nothing and leave it null.
    auto none = TGdiTool::CreateCanvas(0, 0);
    none->FillRect(0xFF000000, {0, 0, 5, 5});
    none->DrawText("x", 0, 0, 0xFF000000);
    none->HighlightRect({0, 0, 5, 5});
    EXPECT_TRUE(none->Canvas().isNull());
}
