// skingen: makes the shipped skins and shared images of the data folder from code.
//   skingen <data folder>                      writes skins/… and img/… below the folder
//   skingen --preview <data folder> <out dir>  pictures of each skin on a desktop, for judging the look
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "ImageFile.h"
#include "ShippedSkins.h"
#include "SkinGenerator.h"
#include "SkinPreview.h"

int main(int argc, char** argv) {
    // Fonts and painting need a GUI application object, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const std::string first = argc > 1 ? argv[1] : "";
        if (first == "--preview" && argc == 4) {
            for (const skingen::TSkinStyle& skin : skingen::ShippedSkins()) {
                const std::string path = std::string(argv[3]) + "/" + skin.Name + ".png";
                skingen::SaveImage(skingen::RenderPreview(skin, argv[2]), path);
                std::printf("%s\n", path.c_str());
            }
            return 0;
        }
        if (argc != 2 || first.empty() || first[0] == '-') {
            std::fprintf(stderr,
                         "usage: skingen <data folder>\n"
                         "       skingen --preview <data folder> <picture folder>\n");
            return 2;
        }
        for (const std::string& written : skingen::GenerateAll(first)) std::printf("%s\n", written.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
}
