/*
 * Wraps Qt's event dispatch so that any exception escaping a handler goes to
 * HandleCurrentException and the event counts as unhandled, and switches to the xcb platform when
 * a session offers both Wayland and X11.
 */
#include "orvelle/app/OrvelleApplication.h"

#include "orvelle/qt/Guarded.h"

#include <cstdlib>

namespace orvelle {

TOrvelleApplication::TOrvelleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TOrvelleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
    }
    return false;
}

void ChooseWindowSystem() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // A non-empty QT_QPA_PLATFORM chosen by the user is left alone.
    if (chosen && *chosen) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    if (wayland && *wayland && x11 && *x11) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace orvelle
