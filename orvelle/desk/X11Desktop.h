#pragma once
// What the desktop windows need of the X11 window system that Qt does not offer: the EWMH states of
// a desktop window, an input shape that lets clicks through transparent pixels, and whether a
// compositing manager runs. Each call does nothing when the application does not run on X11.
#include <QImage>

class QWindow;

namespace orvelle {

struct TNetWmStates {
    bool Below = false;
    bool Above = false;
    bool SkipTaskbar = false;
    bool SkipPager = false;
    bool Sticky = false;  // on every workspace
};

bool RunsOnX11();

// Asks the window manager to set or clear each state on a mapped window; on a window not mapped
// yet, writes the states it starts with.
void ApplyNetWmStates(QWindow* window, const TNetWmStates& states);

// Only the pixels whose alpha is above 0 take input; the rest of the window lets clicks through.
void SetInputShapeFromAlpha(QWindow* window, const QImage& image);
void ClearInputShape(QWindow* window);

// True when a compositing manager owns the screen's _NET_WM_CM_S selection (or off X11, where the
// platform composites itself).
bool CompositorRunning();

}  // namespace orvelle
