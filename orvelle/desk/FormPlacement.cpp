/*
 * Stores a window's frame in one section of an INI file and reads it back, and moves a frame that
 * no screen touches onto the primary screen. NormPos holds left, top, right and bottom, with right
 * and bottom one past the last pixel.
 */
#include "orvelle/desk/FormPlacement.h"

#include "platform/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

namespace orvelle {

std::optional<QRect> TFormPlacement::Restore() const {
    platform::TIniFile ini;
    try {
        ini.Load(FPath);
    } catch (...) {
        return std::nullopt;
    }
    const std::string pos = ini.ReadString(FSection, "NormPos");
    int l = 0, t = 0, r = 0, b = 0;
    char tail = 0;
    // Exactly four numbers are accepted: a trailing character fills tail and makes sscanf return
    // 5. An empty or inverted rectangle is refused as well.
    if (std::sscanf(pos.c_str(), "%d,%d,%d,%d%c", &l, &t, &r, &b, &tail) != 4 || r <= l || b <= t) return std::nullopt;
    // Stored right and bottom are exclusive, hence the minus one: "10,20,110,220" gives a 100 by
    // 200 rectangle at 10,20.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void TFormPlacement::Save(const QRect& frame) const {
    platform::TIniFile ini;
    try {
        ini.Load(FPath);
    } catch (...) {
        // An unreadable file is replaced by one that holds at least this window.
    }
    char pos[96];
    // Writes left plus width and top plus height, the exclusive edges that Restore expects.
    std::snprintf(pos, sizeof pos, "%d,%d,%d,%d", frame.left(), frame.top(), frame.left() + frame.width(),
                  frame.top() + frame.height());
    ini.WriteInteger(FSection, "Flags", 0);
    ini.WriteInteger(FSection, "ShowCmd", 1);
    ini.WriteInteger(FSection, "PixelsPerInch", 96);
    ini.WriteString(FSection, "MinMaxPos", "-1,-1,-1,-1");
    ini.WriteString(FSection, "NormPos", pos);
    ini.SaveAs(FPath);
}

QRect KeepOnScreen(const QRect& rect) {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return rect;
    for (QScreen* s : screens)
        if (s->availableGeometry().intersects(rect)) return rect;
    // Reached only when no screen touches the rectangle. It is clamped into the primary screen: an
    // 800-wide rectangle at x 3000 on an area 1920 wide lands at x 1120.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect moved = rect;
    moved.moveTopLeft(QPoint(qBound(area.left(), rect.left(), area.right() - rect.width() + 1),
                             qBound(area.top(), rect.top(), area.bottom() - rect.height() + 1)));
    return moved;
}

}  // namespace orvelle
