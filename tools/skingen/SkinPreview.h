#pragma once
#include <QImage>
#include <string>

#include "SkinStyle.h"

namespace skingen {

// A developer's picture of a skin on a desktop, for judging the look before the real windows
// exist or without starting them: the month window (a six-row month with today, event days and
// the buttons), the event list, the to-do list and the weather grid, drawn with the windows' own
// layout arithmetic over a dark and a pale wallpaper. Images are read from the generated data
// folder. The drawing follows the windows closely but is not theirs; the real windows decide.
QImage RenderPreview(const TSkinStyle& skin, const std::string& dataFolder);

}  // namespace skingen
