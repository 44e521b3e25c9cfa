#pragma once
// The weather window's icons, drawn from code: one per condition name of HtmlConfig.xml, the
// placeholders "na" (unknown condition) and "none" (no forecast yet) and the error picture.
#include <QImage>
#include <string>
#include <vector>

namespace weathericons {

// Every icon name this generator draws.
const std::vector<std::string>& IconNames();
// The picture of one name (64 x 64; the error picture is larger); a null image for an unknown name.
QImage DrawIcon(const std::string& name);
// Writes img/defaulticon/<name>.png below the data folder; returns the paths written, relative.
std::vector<std::string> GenerateAll(const std::string& dataFolder);

}  // namespace weathericons
