/*
 * Chooses the window system before the application object exists, as it must, then runs the
 * start-up sequence.
 */
#include "orvelle/app/OrvelleApplication.h"
#include "orvelle/app/QtStartup.h"

int main(int argc, char** argv) {
    orvelle::ChooseWindowSystem();
    orvelle::TOrvelleApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    orvelle::TQtStartup startup;
    return startup.Run();
}
