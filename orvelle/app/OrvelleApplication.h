#pragma once
#include <QApplication>

namespace orvelle {

// The application object: an error that escapes any handler is logged and shown, and the program
// goes on, instead of unwinding through Qt's event loop.
class TOrvelleApplication : public QApplication {
    Q_OBJECT
public:
    TOrvelleApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// A Wayland session that also offers X11 runs us on XWayland: a Wayland client can neither stay
// below other windows nor place itself. Call before the application object exists.
void ChooseWindowSystem();

}  // namespace orvelle
