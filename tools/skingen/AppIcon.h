#pragma once
#include <QImage>
#include <string>
#include <vector>

namespace skingen {

// The application's icon name, as the desktop entry and the icon theme know it.
inline constexpr const char* AppIconName = "org.orvelle.Orvelle";

// The pixel sizes of the hicolor theme the icon is shipped in, beside its scalable form.
std::vector<int> AppIconSizes();

// The icon drawn at size × size pixels, and the same drawing as SVG text. Both come from one list
// of shapes, so the scalable icon and the bitmaps cannot drift apart.
QImage PaintAppIcon(int size);
std::string AppIconSvg();

// Writes hicolor/<n>x<n>/apps/<name>.png for every size and hicolor/scalable/apps/<name>.svg below
// the folder. Returns the written paths relative to it, with "/" separators.
std::vector<std::string> GenerateAppIcons(const std::string& iconFolder);

}  // namespace skingen
