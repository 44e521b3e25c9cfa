#pragma once
#include <QColor>
#include <pugixml.hpp>
#include <string>

#include "SkinStyle.h"

namespace skingen {

// "$AARRGGBB", the form the skin editor writes.
std::string ColourText(const QColor& colour);

// The skin.xml of a skin: one WindowSetting per desktop window, each carrying every item, so the
// skin editor finds every value it offers in any of the four windows.
void BuildSkinDocument(const TSkinStyle& skin, pugi::xml_document& document);

}  // namespace skingen
