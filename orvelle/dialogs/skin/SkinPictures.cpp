/*
 * Turns the picture names a skin stores into files, copies a chosen picture into the skin folder
 * without overwriting another picture, and works out where the preview draws a picture.
 * CopyPictureIntoSkin resolves the name through PictureFile and reads the whole source before it
 * looks at any target, so a read failure throws before anything is written.
 */
#include "orvelle/dialogs/skin/SkinPictures.h"

#include "platform/AtomicFile.h"

#include <filesystem>
#include <system_error>

namespace orvelle {

namespace fs = std::filesystem;

bool IsPicturePath(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

std::string PictureFile(const std::string& name, const std::string& skinFolder) {
    if (!IsPicturePath(name)) return skinFolder + name;
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

namespace {

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder count as a different folder
    // instead of throwing.
    return fs::equivalent(a, b, ec);
}

}  // namespace

std::string CopyPictureIntoSkin(const std::string& picture, const std::string& skinFolder) {
    const fs::path source(PictureFile(picture, skinFolder));
    const std::string bytes = platform::ReadWholeFile(source.string());
    const std::string name = source.filename().string();
    if (SameFolder(source.parent_path(), fs::path(skinFolder))) return name;

    const std::string stem = source.stem().string();
    const std::string extension = source.extension().string();
    // Round 1 tries the picture's own name; later rounds try stem-n plus the extension, so
    // "calbk.png" goes on to "calbk-2.png", then "calbk-3.png". The loop ends only at a free name
    // or at a file whose bytes equal the picture's.
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? name : stem + "-" + std::to_string(n) + extension;
        const std::string target = skinFolder + candidate;
        std::string existing;
        std::error_code ec;
        if (!fs::exists(target, ec)) {
            platform::WriteFileAtomic(target, bytes);
            return candidate;
        }
        if (platform::TryReadWholeFile(target, existing) && existing == bytes) return candidate;
    }
}

QRect PicturePlacement(const QSize& picture, const QSize& box) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    if (picture.width() < box.width() && picture.height() < box.height())
        return QRect((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2, picture.width(),
                     picture.height());
    // Integer division truncates. A 300x10 picture in a 200x50 box gets width 300*50/10 = 1500,
    // which is wider than the box, so it sits at left 0.
    const int width = picture.width() * box.height() / picture.height();
    const int left = width < box.width() ? (box.width() - width) / 2 : 0;
    return QRect(left, 0, width, box.height());
}

}  // namespace orvelle
