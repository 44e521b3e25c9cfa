#pragma once
#include <QImage>
#include <string>
#include <utility>
#include <vector>

namespace skingen {

// The images shared by every skin, each with its path below the data folder ("img/today.png" …).
std::vector<std::pair<std::string, QImage>> SharedImages();

QImage PaintTodayMarker();      // behind today's number; stretched to the number's box
QImage PaintHeaderStrip();      // tiled under dark text in the browser's headers
QImage PaintTrayBackground();   // 16 × 16, today's number is drawn on it in black
QImage PaintCheckedIcon();      // tinted with a calendar's colour: light tones tint well
QImage PaintBallIcon();
QImage PaintStatusBackground();  // the small "Syncing..." window, white text at its top left

}  // namespace skingen
