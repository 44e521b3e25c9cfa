/*
 * Creates blank canvases and saves finished images at a fixed 96 dpi, so the written bytes depend
 * only on the pixels. SaveImage picks PNG or BMP from the path's suffix, encodes into memory,
 * creates the folder, then writes the file atomically.
 */
#include "ImageFile.h"

#include <QBuffer>
#include <QByteArray>
#include <filesystem>

#include "platform/AtomicFile.h"

namespace skingen {

namespace {
// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, rounded to 3780.
constexpr int DotsPerMeterAt96Dpi = 3780;

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first, so the subtraction cannot wrap for a path shorter than the
    // suffix.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

QImage NewImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage's pixels are not initialised, so the canvas is cleared to transparent.
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    return image;
}

void SaveImage(const QImage& image, const std::string& path) {
    const bool bitmap = EndsWith(path, ".bmp");
    // The tray bitmap is opaque; a 24-bit file is what every reader of the format understands.
    QImage out = bitmap ? image.convertToFormat(QImage::Format_RGB888) : image.convertToFormat(QImage::Format_ARGB32);
    out.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    out.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means a failed encode throws before the target file is touched.
    if (!out.save(&buffer, bitmap ? "BMP" : "PNG"))
        throw platform::FileError("cannot encode the image for " + path);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    platform::WriteFileAtomic(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                              {.Mode = -1, .ForceMode = false, .Durable = false});
}

}  // namespace skingen
