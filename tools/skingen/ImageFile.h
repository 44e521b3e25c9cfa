#pragma once
#include <QImage>
#include <string>

namespace skingen {

// Writes the image as PNG, or as a 24-bit BMP when the path ends in ".bmp", replacing the file in
// one step. The resolution is fixed at 96 dpi so that the bytes depend only on the pixels and a
// fresh run gives the same file. Throws platform::FileError.
void SaveImage(const QImage& image, const std::string& path);

// A new fully transparent ARGB image of that size at 96 dpi.
QImage NewImage(int width, int height);

}  // namespace skingen
