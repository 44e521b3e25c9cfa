#pragma once
// Where the list windows put the 7-pixel dot before a line. The line's text begins with two
// blanks to leave room for it; in a face whose blanks are narrower than the dot and a small gap,
// the dot moves left by the difference, so it never touches the first letter.
#include <QFont>
#include <QFontMetrics>
#include <algorithm>

namespace orvelle {

inline int ListDotLeft(int textX, const QFont* font) {
    if (!font) return textX;
    constexpr int kRoom = 7 + 2;  // the dot and a gap
    return textX - std::clamp(kRoom - QFontMetrics(*font).horizontalAdvance(QStringLiteral("  ")), 0, 4);
}

}  // namespace orvelle
