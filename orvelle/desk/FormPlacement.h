#pragma once
// formpos.ini: where each window stood, one section per window, so it comes back there.
#include <QRect>
#include <optional>
#include <string>

namespace orvelle {

class TFormPlacement {
public:
    TFormPlacement(std::string iniPath, std::string section) : FPath(std::move(iniPath)), FSection(std::move(section)) {}
    // The stored rectangle (left, top, right, bottom in NormPos); none when absent or malformed.
    std::optional<QRect> Restore() const;
    // Rewrites this window's section only; other windows' sections stay as they are.
    void Save(const QRect& frame) const;
    const std::string& Section() const { return FSection; }

private:
    std::string FPath;
    std::string FSection;
};

// A rectangle moved into the nearest available screen area when it lies wholly outside all of
// them (a screen was removed since it was saved).
QRect KeepOnScreen(const QRect& rect);

}  // namespace orvelle
