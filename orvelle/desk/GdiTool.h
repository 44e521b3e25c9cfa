#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvelle {

// ARGB, alpha in the top byte (0xFF opaque), then red, green, blue.
using TColor = std::uint32_t;

// The same red, green and blue with the given alpha.
TColor WithAlpha(TColor color, int alpha);
// Red, green and blue each raised by 40 (at most 255), with the given alpha.
TColor Lighten(TColor color, int alpha);

// A rectangle given by its edges; width = Right - Left, height = Bottom - Top.
struct TRectLTRB {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
};

// Where a finished canvas goes: the desktop window implements this and shows the image with its
// per-pixel alpha, multiplied by constantAlpha (0..255), anchored at its top-left corner.
class IPresentTarget {
public:
    virtual ~IPresentTarget() = default;
    virtual void PresentImage(const QImage& canvas, int constantAlpha) = 0;
};

// The soft-shadow blur, in place, channel by channel on the stored 32-bit pixels: a row pass, then a
// column pass, with the kernel 1 7 21 35 35 21 7 1 / 128 (integer division). The passes leave a
// 4-pixel band at the top and left and a small one at the right and bottom untouched; taps past the
// right edge read the edge pixel. Images of another format are converted to ARGB32 first.
void BlurImage(QImage& image);

// The one drawing object of the desktop windows. Three kinds of target:
// - CreateCanvas: an owned canvas, Format_ARGB32_Premultiplied, fully transparent at first; what
//   Canvas() returns (premultiplied, so QPainter draws it fastest). Anti-aliased drawing and text.
// - CreateForBitmap: draws on the caller's image (kept alive by the caller); Canvas() is that image.
// - CreateForDC: draws through the caller's active painter; Canvas() is the painter's device when
//   that is an image, else an empty image. Pixel operations (SaveArea, text layers) need an image.
// Failing operations (an unreadable image file, a zero-sized bitmap) draw nothing and never throw.
// Text is UTF-8.
class TGdiTool {
public:
    static std::unique_ptr<TGdiTool> CreateCanvas(int width, int height);
    static std::unique_ptr<TGdiTool> CreateForBitmap(QImage& bitmap);
    static std::unique_ptr<TGdiTool> CreateForDC(QPainter& painter);
    ~TGdiTool();
    TGdiTool(const TGdiTool&) = delete;
    TGdiTool& operator=(const TGdiTool&) = delete;

    // Text. SetFont: size in pixels; style bits 1 bold, 2 italic, 4 underline, 8 strike-out. The
    // tool owns that font; SetCurrentFont uses the caller's font (it must outlive its use here),
    // null for none (text then uses the application's default font).
    void SetFont(const std::string& family, int sizePx, int style);
    void SetCurrentFont(const QFont* font);
    const QFont* CurrentFont() const { return FCurrentFont; }
    // Top-left of the text at (x, y).
    void DrawText(const std::string& text, int x, int y, TColor color);
    // Wrapped at word boundaries (a word longer than the width is broken) within maxWidth; the
    // height is the measured height (at most 200) rounded, + 5. Draws inside (x, y, maxWidth, height).
    int DrawWrappedText(const std::string& text, int maxWidth, int x, int y, TColor color);
    // Measured within maxWidth (height at most 2000): rounded height + 5, and rounded width.
    int MeasureTextHeight(const std::string& text, int maxWidth);
    int MeasureTextWidth(const std::string& text, int maxWidth);
    // Horizontally centred in the rectangle; flags are further Qt::AlignmentFlag / Qt::TextFlag bits
    // (for instance Qt::AlignVCenter).
    void DrawTextCentred(const std::string& text, const TRectLTRB& rect, int flags, TColor color);
    // Text with a soft black shadow, in its own font: sizePt in points at 96 dpi (an empty family
    // means "Courier"). The shadow strip is LayerWidth() wide.
    void DrawShadowText(const std::string& text, int x, int y, TColor color, int sizePt, int style,
                        const std::string& family);

    // Text layer: BeginTextLayer, any number of DrawLayerText, EndTextLayer. EndTextLayer draws the
    // blurred shadow layer (when ShadowEnabled) and then the text layer onto the target.
    void BeginTextLayer(int width, int height, TColor color);
    void DrawLayerText(const std::string& text, int x, int y, TColor color);
    void EndTextLayer();
    void SetLayerSize(int width, int height);
    int LayerWidth() const { return FLayerWidth; }
    int LayerHeight() const { return FLayerHeight; }

    // Images; files are decoded once and kept while their modification time stays the same.
    void DrawImageFile(const std::string& path, const TRectLTRB& rect);  // stretched into rect
    // The folder of the images every skin shares (img/ of the data folder, with its slash); the
    // today marker and the header strip are not drawn until it is set.
    void SetImageFolder(std::string folder) { FImageFolder = std::move(folder); }
    void DrawTodayMarker(const TRectLTRB& rect);   // today.png of the image folder
    void TileImage(const QImage& image, const TRectLTRB& rect);  // texture origin at rect's top-left
    void DrawHeaderStrip(const TRectLTRB& rect);   // headerbk.png tiled, a grey line at the bottom
    // colorBGR is 0x00BBGGRR: red scaled by R/255 + 0.5 (and so on), alpha by 0.9; own size, no smoothing.
    void DrawTinted(std::uint32_t colorBGR, const QImage& image, int x, int y);
    // The image stretched to width x height by nine-slice scaling: border slices of the given sizes
    // keep their size, the middle ones stretch (nearest neighbour). The image's last pixel column is
    // not used. Sizes that would go negative are clamped to 0.
    void DrawNineSlice(const QImage& image, int top, int left, int bottom, int right, int width, int height);

    // Shapes and fills.
    void FillRect(TColor color, const TRectLTRB& rect);
    void FrameRect(TColor color, const TRectLTRB& rect);  // 1-pixel outline
    // Angle in degrees, clockwise from left-to-right (90 runs top to bottom).
    void FillGradient(TColor first, TColor second, double angle, const TRectLTRB& rect);
    void FillGloss(TColor color, const TRectLTRB& rect);
    void DrawDot(int x, int y, TColor color);  // 7 x 7 filled circle, bounding box at (x, y)
    void ClearRect(int width, int height);     // (0, 0, width, height) fully transparent
    void DrawRoundRect(const TRectLTRB& rect, TColor color, int cornerPercent, bool shadow, bool gradient);

    // Hover highlight: only the highlighted rectangle is touched, so undoing it is one copy.
    void SaveArea(const QRect& rect);  // XYWH
    void RestoreArea();
    void HighlightRect(const TRectLTRB& rect);
    bool HasSavedArea() const { return FSavedArea.has_value(); }
    QRect SavedRect() const { return FSavedRect; }

    int ConstantAlpha() const { return FConstantAlpha; }
    void SetConstantAlpha(int alpha);  // clamped to 0..255
    bool ShadowEnabled() const { return FShadowEnabled; }
    void SetShadowEnabled(bool enabled) { FShadowEnabled = enabled; }

    // See the class comment for what each kind of target returns.
    QImage& Canvas();
    // Hands the canvas (or the bitmap) and ConstantAlpha to the target; nothing for a painter target.
    void Present(IPresentTarget& target);

private:
    enum class TTarget { Canvas, Bitmap, DC };
    class TPaint;
    TGdiTool(TTarget kind, QImage* image, QPainter* painter);
    QImage* TargetImage();
    QFont TextFont() const;
    void ApplyHints(QPainter& painter) const;

    TTarget FKind;
    QImage FOwnedCanvas;
    QImage* FImage = nullptr;      // canvas or bitmap target
    QPainter* FPainter = nullptr;  // painter target
    QImage FEmpty;
    int FLayerWidth = 0;
    int FLayerHeight = 0;
    std::optional<QImage> FTextLayer;
    std::optional<QImage> FShadowLayer;
    TColor FTextColor = 0;
    QRect FSavedRect;
    std::optional<QImage> FSavedArea;
    std::unique_ptr<QFont> FOwnedFont;
    const QFont* FCurrentFont = nullptr;
    std::string FImageFolder;
    int FConstantAlpha = 255;
    bool FShadowEnabled = true;
};

}  // namespace orvelle
