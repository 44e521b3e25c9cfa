/*
 * Draws onto one of three targets through Qt: a canvas image the tool owns, a caller's image, or a
 * caller's active painter. Each drawing call opens a short-lived TPaint, which applies the
 * target's render hints and, on a borrowed painter, restores its state afterwards. Text with a
 * soft shadow is built by calling BeginTextLayer, then DrawLayerText any number of times, then
 * EndTextLayer, which blurs the shadow layer and composites both layers onto the target. SaveArea,
 * RestoreArea and HighlightRect share one saved patch of the target image. Present hands an image
 * target to an IPresentTarget.
 */
#include "orvelle/desk/GdiTool.h"

#include "orvelle/core/GUITool.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <vector>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace orvelle {

namespace {

// TColor is read as 0xAARRGGBB, so a colour whose top byte is 0 draws fully transparent.
QColor ToQColor(TColor color) { return QColor::fromRgba(static_cast<QRgb>(color)); }

QString ToQString(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Line breaks of the text become line breaks of the layout.
    s.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    // The CRLF pair was replaced first, so it yields one separator rather than two.
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    s.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return s;
}

// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out, so style 5 is bold and underlined. The
// pixel size is at least 1, and an empty family keeps Qt's default family.
QFont MakeFont(const std::string& family, int sizePx, int style) {
    QFont font;
    if (!family.empty()) font.setFamily(QString::fromStdString(family));
    font.setPixelSize(std::max(1, sizePx));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

// Lays the text out in lines no wider than maxWidth (word boundaries first, inside a word when it is
// wider than the line); maxWidth 0 or less means no wrapping. The size is the lines' extent, its
// height at most heightLimit.
QSizeF LayOut(QTextLayout& layout, const std::string& text, const QFont& font, int maxWidth, qreal heightLimit) {
    layout.setText(ToQString(text));
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(maxWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal y = 0, width = 0;
    layout.beginLayout();
    // Every line is offered the full width, or 1e6 when not wrapping. y sums the line heights, and
    // width keeps the widest natural line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(maxWidth > 0 ? maxWidth : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    // Empty text still has a layout line with a height, so the size is forced to zero here.
    if (text.empty()) return {0, 0};
    // Only the reported height is capped. For example, three 16-pixel lines give 48, which stays
    // under a limit of 200.
    return {width, std::min(y, heightLimit)};
}

// Decoded image files by path; a changed file (time or size) is decoded again.
QImage LoadImageFile(const std::string& path) {
    struct TEntry {
        long long Stamp;
        long long Size;
        QImage Image;
    };
    // The cache is shared by every call, so the lock guards both the lookup and the insert.
    static std::mutex lock;
    static std::unordered_map<std::string, TEntry> cache;
    std::lock_guard<std::mutex> guard(lock);
    struct stat st {};
    // A missing path or a non-regular file drops any cached entry and returns a null image.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        cache.erase(path);
        return {};
    }
    // The modification time in nanoseconds. A cached image is reused only when both this stamp and
    // the size match.
    long long stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    auto it = cache.find(path);
    if (it != cache.end() && it->second.Stamp == stamp && it->second.Size == st.st_size) return it->second.Image;
    QImage image(QString::fromStdString(path));
    // The image is converted once at load, into the format the canvases use.
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A file that does not decode is remembered too, so a broken skin is not decoded at every refresh.
    cache[path] = TEntry{stamp, static_cast<long long>(st.st_size), image};
    return image;
}

// Binomial weights summing to 128, so a shift right by 7 divides by the kernel sum.
constexpr unsigned kBlurKernel[8] = {1, 7, 21, 35, 35, 21, 7, 1};

// One blurred pixel from eight taps a stride apart, channel by channel. Two channels are summed
// side by side in 16-bit lanes: 128 x 255 still fits, so no lane carries into the next.
inline QRgb BlurTaps(const QRgb* first, std::ptrdiff_t stride, const QRgb* last) {
    std::uint32_t redBlue = 0, alphaGreen = 0;
    for (int k = 0; k < 8; ++k) {
        const QRgb* at = first + k * stride;
        // Taps that run past last read last, which repeats the edge pixel.
        const QRgb p = *(at > last ? last : at);
        redBlue += kBlurKernel[k] * (p & 0x00FF00FF);
        alphaGreen += kBlurKernel[k] * ((p >> 8) & 0x00FF00FF);
    }
    // The shift divides each lane by 128, and the mask drops bits shifted down from the
    // neighbouring lane. Eight taps of red 255 give 128 x 255 >> 7 = 255.
    return ((redBlue >> 7) & 0x00FF00FF) | (((alphaGreen >> 7) & 0x00FF00FF) << 8);
}

}  // namespace

// Replaces the top byte with the clamped alpha: WithAlpha(0xFFFFFFFF, 60) is 0x3CFFFFFF.
TColor WithAlpha(TColor color, int alpha) {
    return (static_cast<TColor>(std::clamp(alpha, 0, 255)) << 24) | (color & 0x00FFFFFF);
}

// Adds 40 to each colour channel, capped at 255, so 100 becomes 140 and 230 becomes 255. The alpha
// is replaced by the clamped argument.
TColor Lighten(TColor color, int alpha) {
    auto up = [](TColor c) { return std::min<TColor>(c + 40, 255); };
    return (static_cast<TColor>(std::clamp(alpha, 0, 255)) << 24) | (up((color >> 16) & 0xFF) << 16) |
           (up((color >> 8) & 0xFF) << 8) | up(color & 0xFF);
}

void BlurImage(QImage& image) {
    if (image.isNull()) return;
    QImage::Format f = image.format();
    if (f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    uchar* bits = image.bits();
    const std::ptrdiff_t bpl = image.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * bpl); };
    const std::ptrdiff_t stride = bpl / static_cast<std::ptrdiff_t>(sizeof(QRgb));
    // Rows are independent in the row pass and columns in the column pass, so walking row by row
    // gives the same in-place result as walking column by column. Taps past the right edge read
    // the edge pixel; the column pass never reaches past the bottom.
    //
    // A shadow layer is mostly transparent, and a pixel whose eight taps are all 0 stays 0, so
    // such pixels are skipped: each pass remembers the last place (at or before the newest tap)
    // that held a non-zero value, the values it wrote included.
    if (w < 6) return;
    // Any value below x - 3 for every x means that no non-zero pixel has been seen yet.
    constexpr int kNone = -1000;
    // Only rows 4 to h - 2 and columns 4 to w - 2 are blurred; the border pixels keep their
    // values.
    for (int y = 4; y <= h - 2; ++y) {
        QRgb* line = row(y);
        int lastNonZero = kNone;
        // Seeds the tracker with the first eight places, so the first blurred pixel at x 4 sees
        // taps 1 to 8.
        for (int i = 0; i <= 7; ++i)
            if (line[std::min(i, w - 1)] != 0) lastNonZero = i;
        for (int x = 4; x <= w - 2; ++x) {
            const int newest = x + 4;
            if (line[std::min(newest, w - 1)] != 0) lastNonZero = newest;
            // A last non-zero place before x - 3 means all eight taps, x itself included, are 0,
            // so the pixel is already what the blur would give.
            if (lastNonZero < x - 3) continue;
            line[x] = BlurTaps(line + x - 3, 1, line + w - 1);
            // Later pixels read this written value as their left taps, so a non-zero result keeps
            // them from being skipped.
            if (line[x] != 0) lastNonZero = std::max(lastNonZero, x);
        }
    }
    // The column pass needs at least 9 rows; with 8 rows the image has only the row blur.
    if (h < 9) return;
    std::vector<int> lastNonZero(static_cast<std::size_t>(w), kNone);
    // Seeds each column's tracker with rows 0 to 7, which are the taps of the first blurred row,
    // 4.
    for (int y = 0; y <= 7; ++y) {
        const QRgb* line = row(y);
        for (int x = 0; x < w; ++x)
            if (line[x] != 0) lastNonZero[x] = y;
    }
    // y stops at h - 5 so the newest tap, y + 4, is the last row at most; the last pointer passed
    // to BlurTaps is therefore never exceeded.
    for (int y = 4; y <= h - 5; ++y) {
        QRgb* line = row(y);
        const QRgb* newest = row(y + 4);
        for (int x = 4; x <= w - 2; ++x) {
            if (newest[x] != 0) lastNonZero[x] = y + 4;
            if (lastNonZero[x] < y - 3) continue;
            line[x] = BlurTaps(line + x - 3 * stride, stride, line + x + 4 * stride);
            if (line[x] != 0) lastNonZero[x] = std::max(lastNonZero[x], y);
        }
    }
}

// A painter on the tool's target for one operation: its own on an image target, the caller's
// (with its state saved and restored) on a painter target. Inactive when there is nothing to draw on.
class TGdiTool::TPaint {
public:
    explicit TPaint(TGdiTool& tool) {
        if (tool.FPainter) {
            // An inactive borrowed painter leaves this paint inactive, and nothing is saved.
            if (!tool.FPainter->isActive()) return;
            FP = tool.FPainter;
            // Saving here and restoring in the destructor keeps one operation's pen, clip, hints
            // and composition mode out of the caller's later drawing.
            FP->save();
            FRestore = true;
        } else if (tool.FImage && !tool.FImage->isNull()) {
            FOwn.emplace();
            // If begin fails, the paint stays inactive and every drawing call returns early.
            if (!FOwn->begin(tool.FImage)) {
                FOwn.reset();
                return;
            }
            FP = &*FOwn;
        }
        if (FP) tool.ApplyHints(*FP);
    }
    ~TPaint() {
        // Only a borrowed painter is restored; an owned painter ends when FOwn is destroyed.
        if (FRestore) FP->restore();
    }
    TPaint(const TPaint&) = delete;
    TPaint& operator=(const TPaint&) = delete;
    explicit operator bool() const { return FP != nullptr; }
    QPainter* operator->() { return FP; }
    QPainter& operator*() { return *FP; }

private:
    std::optional<QPainter> FOwn;
    QPainter* FP = nullptr;
    bool FRestore = false;
};

TGdiTool::TGdiTool(TTarget kind, QImage* image, QPainter* painter) : FKind(kind), FImage(image), FPainter(painter) {}

TGdiTool::~TGdiTool() = default;

// A zero or negative size leaves a null canvas, on which every drawing call does nothing. FImage
// points at the tool's own member, which is valid while the tool stays where it was allocated. The
// layer size equals the canvas, so shadow strips span it.
std::unique_ptr<TGdiTool> TGdiTool::CreateCanvas(int width, int height) {
    std::unique_ptr<TGdiTool> tool(new TGdiTool(TTarget::Canvas, nullptr, nullptr));
    width = std::max(0, width);
    height = std::max(0, height);
    if (width > 0 && height > 0) {
        tool->FOwnedCanvas = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        tool->FOwnedCanvas.fill(Qt::transparent);
    }
    tool->FImage = &tool->FOwnedCanvas;
    tool->FLayerWidth = width;
    tool->FLayerHeight = height;
    return tool;
}

// The caller keeps ownership of the bitmap; it must outlive the tool.
std::unique_ptr<TGdiTool> TGdiTool::CreateForBitmap(QImage& bitmap) {
    return std::unique_ptr<TGdiTool>(new TGdiTool(TTarget::Bitmap, &bitmap, nullptr));
}

// The painter is borrowed and must stay alive, and active, while the tool draws.
std::unique_ptr<TGdiTool> TGdiTool::CreateForDC(QPainter& painter) {
    return std::unique_ptr<TGdiTool>(new TGdiTool(TTarget::DC, nullptr, &painter));
}

// Canvas targets get antialiasing for shapes and text, painter targets only for text, and bitmaps
// get neither.
void TGdiTool::ApplyHints(QPainter& painter) const {
    switch (FKind) {
    case TTarget::Canvas:
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        break;
    case TTarget::DC:
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        break;
    case TTarget::Bitmap:
        break;
    }
}

// A null image counts as no target. A borrowed painter yields its device only when that device is
// a QImage.
QImage* TGdiTool::TargetImage() {
    if (FImage) return FImage->isNull() ? nullptr : FImage;
    if (FPainter && FPainter->device() && FPainter->device()->devType() == QInternal::Image)
        return static_cast<QImage*>(FPainter->device());
    return nullptr;
}

// Unlike TargetImage, this returns a null FImage as it is, and FEmpty only when no image is
// reachable.
QImage& TGdiTool::Canvas() {
    if (FImage) return *FImage;
    if (QImage* image = TargetImage()) return *image;
    return FEmpty;
}

// Without a current font, text uses Qt's default font.
QFont TGdiTool::TextFont() const { return FCurrentFont ? *FCurrentFont : QFont(); }

void TGdiTool::SetFont(const std::string& family, int sizePx, int style) {
    FOwnedFont = std::make_unique<QFont>(MakeFont(family, sizePx, style));
    FCurrentFont = FOwnedFont.get();
}

// The font is borrowed and must outlive its use. An owned font is dropped unless it is the one
// being set again.
void TGdiTool::SetCurrentFont(const QFont* font) {
    if (font != FOwnedFont.get()) FOwnedFont.reset();
    FCurrentFont = font;
}

void TGdiTool::DrawText(const std::string& text, int x, int y, TColor color) {
    TPaint p(*this);
    if (!p || text.empty()) return;
    p->setFont(TextFont());
    p->setPen(ToQColor(color));
    // A zero-size rectangle with TextDontClip anchors the text's top-left corner at x,y without
    // clipping it.
    p->drawText(QRectF(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, ToQString(text));
}

int TGdiTool::DrawWrappedText(const std::string& text, int maxWidth, int x, int y, TColor color) {
    QTextLayout layout;
    // The layout carries its own font, so the painter's font is not set. Its height is capped at
    // 200.
    QSizeF size = LayOut(layout, text, TextFont(), maxWidth, 200);
    // Five pixels of padding are added: three 15-pixel lines give 50. The height is returned even
    // when nothing is drawn, so callers can advance by it.
    int height = static_cast<int>(std::nearbyint(size.height())) + 5;
    TPaint p(*this);
    if (p && !text.empty()) {
        // The clip is intersected with any clip already on the painter, and TPaint restores the
        // painter's state afterwards.
        p->setClipRect(QRect(x, y, std::max(0, maxWidth), height), Qt::IntersectClip);
        p->setPen(ToQColor(color));
        layout.draw(&*p, QPointF(x, y));
    }
    return height;
}

int TGdiTool::MeasureTextHeight(const std::string& text, int maxWidth) {
    QTextLayout layout;
    // Capped at 2000 rather than the 200 used when drawing, so a long text can measure taller than
    // DrawWrappedText paints it.
    return static_cast<int>(std::nearbyint(LayOut(layout, text, TextFont(), maxWidth, 2000).height())) + 5;
}

int TGdiTool::MeasureTextWidth(const std::string& text, int maxWidth) {
    QTextLayout layout;
    return static_cast<int>(std::nearbyint(LayOut(layout, text, TextFont(), maxWidth, 2000).width()));
}

void TGdiTool::DrawTextCentred(const std::string& text, const TRectLTRB& rect, int flags, TColor color) {
    TPaint p(*this);
    if (!p || text.empty()) return;
    p->setFont(TextFont());
    p->setPen(ToQColor(color));
    // The caller's horizontal alignment is replaced by centring, and the other flags stay:
    // AlignLeft|AlignVCenter becomes AlignHCenter|AlignVCenter.
    p->drawText(rect.ToQRect(), (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter, ToQString(text));
}

void TGdiTool::DrawShadowText(const std::string& text, int x, int y, TColor color, int sizePt, int style,
                              const std::string& family) {
    if (text.empty()) return;
    // Points at 96 dpi, whatever the screen says, so a skin looks the same everywhere.
    QFont font = MakeFont(family.empty() ? "Courier" : family,
                          static_cast<int>(std::lround(sizePt * 96.0 / 72.0)), style);
    QString qtext = ToQString(text);
    // The shadow strip is as wide as the layer and sizePt + 20 high. Without a layer width, the
    // text is drawn with no shadow.
    const int stripHeight = sizePt + 20;
    if (FLayerWidth > 0 && stripHeight > 0) {
        QImage strip(FLayerWidth, stripHeight, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        {
            QPainter sp(&strip);
            sp.setRenderHint(QPainter::TextAntialiasing, true);
            sp.setFont(font);
            sp.setPen(Qt::black);
            sp.drawText(QRectF(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qtext);
        }
        BlurImage(strip);
        TPaint p(*this);
        if (p) {
            p->setRenderHint(QPainter::SmoothPixmapTransform, true);
            // The blurred strip is placed under the text at the same x. This TPaint ends with its
            // block, before the text's own TPaint starts.
            p->drawImage(QPoint(0, y), strip);
        }
    }
    TPaint p(*this);
    if (!p) return;
    p->setFont(font);
    p->setPen(ToQColor(color));
    p->drawText(QRectF(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qtext);
}

void TGdiTool::SetLayerSize(int width, int height) {
    FLayerWidth = std::max(0, width);
    FLayerHeight = std::max(0, height);
}

// Resets both layers. A zero or negative size leaves none, so DrawLayerText and EndTextLayer then
// draw nothing.
void TGdiTool::BeginTextLayer(int width, int height, TColor color) {
    SetLayerSize(width, height);
    FTextColor = color;
    FTextLayer.reset();
    FShadowLayer.reset();
    if (FLayerWidth <= 0 || FLayerHeight <= 0) return;
    FTextLayer.emplace(FLayerWidth, FLayerHeight, QImage::Format_ARGB32_Premultiplied);
    FTextLayer->fill(Qt::transparent);
    FShadowLayer.emplace(FLayerWidth, FLayerHeight, QImage::Format_ARGB32_Premultiplied);
    FShadowLayer->fill(Qt::transparent);
}

void TGdiTool::DrawLayerText(const std::string& text, int x, int y, TColor color) {
    FTextColor = color;
    // The colour is kept even when there is no layer to draw on.
    if (!FTextLayer || !FShadowLayer || text.empty()) return;
    QString qtext = ToQString(text);
    QFont font = TextFont();
    const QRectF at(x, y, 0, 0);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    {
        QPainter tp(&*FTextLayer);
        ApplyHints(tp);
        // Source mode replaces the layer's pixels under each glyph instead of blending them, so
        // overlapping text keeps only the newest draw.
        tp.setCompositionMode(QPainter::CompositionMode_Source);
        tp.setFont(font);
        tp.setPen(ToQColor(FTextColor));
        tp.drawText(at, flags, qtext);
    }
    QPainter sp(&*FShadowLayer);
    ApplyHints(sp);
    sp.setFont(font);
    sp.setPen(Qt::black);
    sp.drawText(at, flags, qtext);
}

void TGdiTool::EndTextLayer() {
    if (FTextLayer && FShadowLayer) {
        TPaint p(*this);
        if (p) {
            if (FShadowEnabled) {
                // Each layer is blurred once here and is discarded below, so every text layer
                // needs a new BeginTextLayer.
                BlurImage(*FShadowLayer);
                p->setRenderHint(QPainter::SmoothPixmapTransform, true);
                // The shadow is stretched 3 pixels wider and taller, which shifts it slightly
                // towards the lower right under the crisp text drawn next.
                p->drawImage(QRect(0, 0, FLayerWidth + 3, FLayerHeight + 3), *FShadowLayer);
            }
            p->drawImage(QPoint(0, 0), *FTextLayer);
        }
    }
    FTextLayer.reset();
    FShadowLayer.reset();
}

void TGdiTool::DrawImageFile(const std::string& path, const TRectLTRB& rect) {
    // The decoded image comes from the cache and is scaled to fill the rectangle.
    QImage image = LoadImageFile(path);
    if (image.isNull() || rect.Width() <= 0 || rect.Height() <= 0) return;
    TPaint p(*this);
    if (!p) return;
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(rect.ToQRect(), image);
}

void TGdiTool::DrawTodayMarker(const TRectLTRB& rect) {
    // The folder is joined without a separator, so it must end with one.
    if (!FImageFolder.empty()) DrawImageFile(FImageFolder + "today.png", rect);
}

void TGdiTool::TileImage(const QImage& image, const TRectLTRB& rect) {
    if (image.isNull() || rect.Width() <= 0 || rect.Height() <= 0) return;
    TPaint p(*this);
    if (!p) return;
    QBrush brush(image);
    // Anchors the tiling at the rectangle's top-left corner, so the tiles start at an image corner
    // wherever the rectangle lies.
    brush.setTransform(QTransform::fromTranslate(rect.Left, rect.Top));
    p->fillRect(rect.ToQRect(), brush);
}

void TGdiTool::DrawHeaderStrip(const TRectLTRB& rect) {
    if (!FImageFolder.empty()) TileImage(LoadImageFile(FImageFolder + "headerbk.png"), rect);
    TPaint p(*this);
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(QColor(211, 211, 211), 1));
    // The grey line on the strip's last row is drawn even when there is no image folder.
    p->drawLine(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1);
}

void TGdiTool::DrawTinted(std::uint32_t colorBGR, const QImage& image, int x, int y) {
    if (image.isNull()) return;
    // The colour is in BGR order, so its low byte scales red. Each factor runs from 0.5 to 1.5:
    // byte 255 gives 1.5, which turns a channel of 200 into 300, capped at 255.
    const double scale[3] = {(colorBGR & 0xFF) / 255.0 + 0.5, ((colorBGR >> 8) & 0xFF) / 255.0 + 0.5,
                             ((colorBGR >> 16) & 0xFF) / 255.0 + 0.5};
    auto channel = [](int value, double factor) { return std::min(255, static_cast<int>(value * factor + 0.5)); };
    // Unpremultiplied pixels let colour and alpha be scaled separately. Alpha is scaled by 0.9, so
    // 255 becomes 230.
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < tinted.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(tinted.scanLine(row));
        for (int col = 0; col < tinted.width(); ++col) {
            QRgb c = line[col];
            line[col] = qRgba(channel(qRed(c), scale[0]), channel(qGreen(c), scale[1]), channel(qBlue(c), scale[2]),
                              channel(qAlpha(c), 0.9));
        }
    }
    TPaint p(*this);
    if (!p) return;
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QPoint(x, y), tinted);
}

void TGdiTool::DrawNineSlice(const QImage& image, int top, int left, int bottom, int right, int width, int height) {
    // The image's last pixel column is not part of the picture.
    const int sw = image.width() - 1, sh = image.height();
    if (image.isNull() || sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return;
    // Margins larger than the image or the window shrink to what is there, never below 0.
    auto split = [](int total, int first, int last, int out[3]) {
        // Width 100 with margins 30 and 80 gives 30, 0 and 70: the second margin gets only what
        // the first leaves.
        out[0] = std::clamp(first, 0, total);
        out[2] = std::clamp(last, 0, total - out[0]);
        out[1] = total - out[0] - out[2];
    };
    int srcCols[3], srcRows[3], dstCols[3], dstRows[3];
    split(sw, left, right, srcCols);
    split(sh, top, bottom, srcRows);
    // The margins keep their pixel size and the middle is stretched. With sw 20, margins 5 and 5,
    // and width 200, source 5, 10, 5 maps to 5, 190, 5.
    split(width, left, right, dstCols);
    split(height, top, bottom, dstRows);
    TPaint p(*this);
    if (!p) return;
    // Without smoothing, the stretched middle repeats source pixels rather than blending them.
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setRenderHint(QPainter::Antialiasing, false);
    int sy = 0, dy = 0;
    for (int r = 0; r < 3; ++r) {
        int sx = 0, dx = 0;
        for (int c = 0; c < 3; ++c) {
            if (srcCols[c] > 0 && srcRows[r] > 0 && dstCols[c] > 0 && dstRows[r] > 0)
                p->drawImage(QRect(dx, dy, dstCols[c], dstRows[r]), image, QRect(sx, sy, srcCols[c], srcRows[r]));
            sx += srcCols[c];
            dx += dstCols[c];
        }
        sy += srcRows[r];
        dy += dstRows[r];
    }
}

void TGdiTool::FillRect(TColor color, const TRectLTRB& rect) {
    TPaint p(*this);
    if (p) p->fillRect(rect.ToQRect(), ToQColor(color));
}

void TGdiTool::FrameRect(TColor color, const TRectLTRB& rect) {
    TPaint p(*this);
    if (!p) return;
    // Without antialiasing, the 1-pixel pen lands on whole pixels.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(ToQColor(color), 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(rect.ToQRect());
}

void TGdiTool::FillGradient(TColor first, TColor second, double angle, const TRectLTRB& rect) {
    if (rect.Width() == 0 || rect.Height() == 0) return;
    TPaint p(*this);
    if (!p) return;
    // The gradient runs along the angle through the rectangle's centre, so that its far corners
    // get the pure first and second colours.
    const double a = angle * M_PI / 180.0, dx = std::cos(a), dy = std::sin(a);
    const QRectF r = QRectF(rect.ToQRect()).normalized();
    // The half-rectangle projected on the direction: at 90 degrees a 100 by 40 rectangle gives 20,
    // so the gradient spans exactly its height.
    const double extent = std::abs(r.width() / 2 * dx) + std::abs(r.height() / 2 * dy);
    const QPointF c = r.center();
    QLinearGradient gradient(c - QPointF(dx, dy) * extent, c + QPointF(dx, dy) * extent);
    gradient.setColorAt(0, ToQColor(first));
    gradient.setColorAt(1, ToQColor(second));
    p->fillRect(r, gradient);
}

void TGdiTool::FillGloss(TColor color, const TRectLTRB& rect) {
    FillRect(color, rect);
    // Adds white at alpha 60 at the top, fading to transparent at the bottom, over the solid fill.
    FillGradient(WithAlpha(0xFFFFFFFF, 60), WithAlpha(0xFFFFFFFF, 0), 90, rect);
}

void TGdiTool::DrawDot(int x, int y, TColor color) {
    TPaint p(*this);
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQColor(color));
    // A 7 by 7 circle with its bounding box's top-left at x,y.
    p->drawEllipse(QRectF(x, y, 7, 7));
}

void TGdiTool::ClearRect(int width, int height) {
    TPaint p(*this);
    if (!p) return;
    // Source mode writes transparency; normal blending of transparent paint would leave the pixels
    // unchanged.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRect(0, 0, width, height), Qt::transparent);
}

void TGdiTool::DrawRoundRect(const TRectLTRB& rect, TColor color, int cornerPercent, bool shadow, bool gradient) {
    const QRect box = rect.ToQRect().normalized();
    if (box.width() <= 0 || box.height() <= 0) return;
    // r is the side of the square that holds each corner arc, so the corner radius is r / 2. A 100
    // by 40 box at 25 percent gives r 10.
    const int r = std::max(0, cornerPercent * std::min(box.width(), box.height()) / 100);
    const qreal left = box.left(), top = box.top(), right = left + box.width(), bottom = top + box.height();
    // Four quarter arcs in r x r squares, clockwise from the top-right corner.
    QPainterPath path;
    if (r > 0) {
        path.arcMoveTo(QRectF(right - r, top, r, r), 90);
        path.arcTo(QRectF(right - r, top, r, r), 90, -90);
        path.arcTo(QRectF(right - r, bottom - r, r, r), 0, -90);
        path.arcTo(QRectF(left, bottom - r, r, r), 270, -90);
        path.arcTo(QRectF(left, top, r, r), 180, -90);
        path.closeSubpath();
    } else {
        path.addRect(QRectF(left, top, box.width(), box.height()));
    }
    const QRectF bounds = path.boundingRect();
    TPaint p(*this);
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (shadow) {
        // A quarter-size soft shape, stretched back: cheaper than a blur and just as soft.
        QImage small(std::max(1, static_cast<int>(std::ceil(bounds.width() / 4))),
                     std::max(1, static_cast<int>(std::ceil(bounds.height() / 4))), QImage::Format_ARGB32_Premultiplied);
        small.fill(Qt::transparent);
        {
            QPainter sp(&small);
            sp.setRenderHint(QPainter::Antialiasing, true);
            sp.translate(1, 1);
            sp.scale(0.25, 0.25);
            sp.translate(-bounds.topLeft());
            sp.fillPath(path, QColor(0, 0, 0, 128));
        }
        p->drawImage(QRectF(bounds.left() + 3, bounds.top() + 3, bounds.width(), bounds.height() + 3), small);
    }
    if (gradient) {
        // The shape is filled opaque first. The top 15 pixels then get a sheen from the colour at
        // the right to the colour lightened by 40 at the left.
        p->fillPath(path, ToQColor(WithAlpha(color, 255)));
        QPainterPath band;
        band.addRect(QRectF(bounds.left(), bounds.top(), bounds.width(), 15));
        const QRectF b = band.boundingRect();
        QLinearGradient sheen(b.right(), b.top(), b.left(), b.top());  // 180 degrees: right to left
        sheen.setColorAt(0, ToQColor(color));
        sheen.setColorAt(1, ToQColor(Lighten(color, 255)));
        p->fillPath(path.intersected(band), sheen);
    } else {
        p->fillPath(path, ToQColor(color));
        // The fill keeps the colour's alpha, and the outline is drawn opaque.
        p->setPen(QPen(ToQColor(WithAlpha(color, 255)), 1));
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
}

void TGdiTool::SaveArea(const QRect& rect) {
    // Only one area is kept; saving again drops the previous one. Saving needs an image target.
    FSavedArea.reset();
    QImage* image = TargetImage();
    if (!image || rect.isEmpty()) return;
    FSavedRect = rect;
    FSavedArea = image->copy(rect);
}

void TGdiTool::RestoreArea() {
    if (!FSavedArea) return;
    {
        TPaint p(*this);
        if (p) {
            // Source mode puts the saved pixels back as they were, transparency included.
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->setRenderHint(QPainter::SmoothPixmapTransform, false);
            p->drawImage(FSavedRect.topLeft(), *FSavedArea);
        }
    }
    FSavedArea.reset();
}

void TGdiTool::HighlightRect(const TRectLTRB& rect) {
    // Undoes the previous highlight first, so moving it leaves no trail. The whole rectangle is
    // saved although only the inner part is drawn.
    RestoreArea();
    SaveArea(rect.ToQRect());
    const QRect inner(rect.Left + 2, rect.Top + 2, rect.Width() - 4, rect.Height() - 4);
    if (inner.width() <= 0 || inner.height() <= 0) return;
    TPaint p(*this);
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(inner, QColor(229, 26, 26, 50));
    p->setPen(QPen(QColor(0, 0, 0, 200), 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(inner);
}

void TGdiTool::SetConstantAlpha(int alpha) { FConstantAlpha = std::clamp(alpha, 0, 255); }

void TGdiTool::Present(IPresentTarget& target) {
    // A painter target has already drawn in place, so there is nothing to hand over.
    if (FKind == TTarget::DC) return;
    if (QImage* image = TargetImage()) target.PresentImage(*image, FConstantAlpha);
}

}  // namespace orvelle
