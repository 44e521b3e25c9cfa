#pragma once
// The one rule for the data folder that Orvelle, Quillet, Vantrel and Pellmor share: header-only,
// because Quillet and the platform layer may not depend on each other.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace util {

// $HOME, else the password database's home directory, else the current directory; ends with '/'.
inline std::string HomeFolder() {
    auto withSlash = [](std::string s) {
        if (!s.empty() && s.back() != '/') s += '/';
        return s;
    };
    if (const char* h = std::getenv("HOME"); h && *h) return withSlash(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return withSlash(pw->pw_dir);
    return "./";
}

// $ORVELLE_DATA_DIR, else $XDG_DATA_HOME/Tamblin/Quillet/, else ~/.local/share/Tamblin/Quillet/;
// ends with '/'.
inline std::string DataFolder() {
    auto withSlash = [](std::string s) {
        if (!s.empty() && s.back() != '/') s += '/';
        return s;
    };
    if (const char* d = std::getenv("ORVELLE_DATA_DIR"); d && *d) return withSlash(d);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return withSlash(x) + "Tamblin/Quillet/";
    return HomeFolder() + ".local/share/Tamblin/Quillet/";
}

}  // namespace util
