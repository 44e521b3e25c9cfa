#pragma once
#include <QImage>

#include "SkinStyle.h"

namespace skingen {

// The background image of one window, made for nine-slice stretching with the window's margins:
// (left + 16 + right + 1) × (top + 16 + bottom) pixels; the last column is never shown and stays
// transparent. Throws std::logic_error when the look does not fit in the margins (a corner, the
// shadow or the header band would be stretched).
QImage PaintPanel(const TWindowStyle& window);

// A month button: an arrow pointing right (next) or left (previous) in an image of Size × Size.
QImage PaintArrow(const TArrowLook& look, bool pointsRight);

// Softens the alpha of a shadow image in place by repeated box passes of the radius.
void SoftenAlpha(QImage& image, int radius, int passes);

}  // namespace skingen
