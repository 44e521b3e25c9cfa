#pragma once
// The pictures a skin names: where a panel's picture field points, copying a chosen picture into
// the skin's folder, and where the preview draws a picture.
#include <QRect>
#include <QSize>
#include <string>

namespace orvelle {

// The filter of the picture dialogs.
constexpr const char* kPictureFilter = "Picture files (*.png *.jpg *.jpeg *.bmp *.gif)";

// A name with a path separator ('/' or '\') is a path; any other name is a file of the skin folder.
bool IsPicturePath(const std::string& name);
// The file the name stands for: the path (with '\' read as '/') or the file in the skin folder
// (which ends in '/').
std::string PictureFile(const std::string& name, const std::string& skinFolder);

// Copies the picture into the skin folder and gives the bare name the skin is to store. A picture
// already in that folder is not copied; an equal file of the same name there is reused; another
// picture of that name is never overwritten: the copy takes a free name ("name-2.png", ...).
// Throws platform::FileError when the picture cannot be read or the copy not written.
std::string CopyPictureIntoSkin(const std::string& picture, const std::string& skinFolder);

// Where the preview draws a picture of that size in the box: at its own size centred when it is
// smaller than the box both ways; else scaled to the box height (width = width * box height /
// height), at the top, centred when narrower than the box, else at the left edge.
QRect PicturePlacement(const QSize& picture, const QSize& box);

}  // namespace orvelle
