// Writes the start-at-log-in entry the way "Run the program at start up" does. With --replaced it
// first replaces its own file the way a package upgrade does (a new file renamed over the path),
// so the running program's file is no longer the one at its path.
#include "orvelle/core/GUITool.h"
#include "platform/Folders.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--replaced") {
        const std::string self = platform::ExecutablePath();
        std::filesystem::copy_file(self, self + ".new");
        std::filesystem::rename(self + ".new", self);
    }
    orvelle::TGUITools tools;
    tools.SetRunAtStartup(true);
    return 0;
}
