// skingen: makes the shipped skins and shared images of the data folder from code.
//   skingen <data folder>                      writes skins/… and img/… below the folder
//   skingen --icons <icon folder>              writes the application icon: hicolor/…/apps/…
// The look is judged on the real windows (scripts/run, or orvelle under a virtual desktop).
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "AppIcon.h"
#include "SkinGenerator.h"

int main(int argc, char** argv) {
    // Fonts and painting need a GUI application object, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const std::string first = argc > 1 ? argv[1] : "";
        const bool icons = argc == 3 && first == "--icons" && argv[2][0] != '\0';
        if (!icons && (argc != 2 || first.empty() || first[0] == '-')) {
            std::fprintf(stderr, "usage: skingen <data folder>\n       skingen --icons <icon folder>\n");
            return 2;
        }
        const auto written = icons ? skingen::GenerateAppIcons(argv[2]) : skingen::GenerateAll(first);
        for (const std::string& path : written) std::printf("%s\n", path.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
}
