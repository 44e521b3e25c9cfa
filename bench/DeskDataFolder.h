#pragma once
// The shipped settings, skins and images in a private data folder that the desktop windows of a
// benchmark run read, and the application that holds them; removed with the object.
#include "orvelle/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchfixture {

struct DataFolder {
    orvelle::TApplication App;
    std::string Dir;
    DataFolder() {
        char tmpl[] = "/tmp/orvelle-bench-data-XXXXXX";
        Dir = mkdtemp(tmpl);
        namespace fs = std::filesystem;
        for (const char* name : {"Setting.xml", "skins", "img"})
            fs::copy(fs::path(ORVELLE_DATA_SOURCE) / name, fs::path(Dir) / name, fs::copy_options::recursive);
        setenv("ORVELLE_DATA_DIR", Dir.c_str(), 1);
        orvelle::LoadSettings();
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

}  // namespace benchfixture
