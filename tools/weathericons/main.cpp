// weathericons: draws the weather window's icons into img/defaulticon/ of a data folder.
//   weathericons <data folder>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "WeatherIcons.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: weathericons <data folder>\n");
        return 2;
    }
    try {
        for (const std::string& written : weathericons::GenerateAll(argv[1])) std::printf("%s\n", written.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "weathericons: %s\n", e.what());
        return 1;
    }
}
