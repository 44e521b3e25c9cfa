#include "orvelle/app/OrvelleApplication.h"

#include "orvelle/core/Startup.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace orvelle {

TOrvelleApplication::TOrvelleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TOrvelleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        HandleApplicationError("Out of memory");
    } catch (const std::exception& e) {
        HandleApplicationError(e.what());
    } catch (...) {
        HandleApplicationError("Unknown error");
    }
    return false;
}

void ChooseWindowSystem() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    if (wayland && *wayland && x11 && *x11) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace orvelle
