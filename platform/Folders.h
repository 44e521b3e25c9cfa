#pragma once
#include "platform/platform_export.h"
#include <cstdint>
#include <string>

// Where Orvelle keeps and finds its files on a freedesktop system. Every folder returned here ends
// with '/'.
namespace platform {

// $ORVELLE_DATA_DIR, else $XDG_DATA_HOME/Tamblin/Quillet/, else ~/.local/share/Tamblin/Quillet/
// (util/DataFolder.h, the rule quillet::DataFolder() follows too).
PLATFORM_EXPORT std::string DataFolder();

// The XDG documents directory ($XDG_DOCUMENTS_DIR, else the entry in user-dirs.dirs), else $HOME.
PLATFORM_EXPORT std::string DocumentsFolder();

// $XDG_CONFIG_HOME, else ~/.config/.
PLATFORM_EXPORT std::string ConfigFolder();

// $HOME, else the password database's home directory, else the current directory.
PLATFORM_EXPORT std::string HomeFolder();

// Full path of the running executable; empty when the system does not tell.
PLATFORM_EXPORT std::string ExecutablePath();

// The folder of the running executable (the installation folder).
PLATFORM_EXPORT std::string ExecutableFolder();

// The read-only defaults the installation ships: $ORVELLE_SHARE_DIR, else <exe>/../share/orvelle/,
// else the fallback given (a source tree's data folder for runs from a build tree); empty when none
// of them exists.
PLATFORM_EXPORT std::string InstalledDataFolder(const std::string& fallback = {});

// Creates the folder and its missing parents; true when it exists afterwards.
PLATFORM_EXPORT bool EnsureFolder(const std::string& path, unsigned mode = 0755);

PLATFORM_EXPORT bool FileExists(const std::string& path);        // a regular file (symbolic links followed)
PLATFORM_EXPORT bool FolderExists(const std::string& path);
PLATFORM_EXPORT std::int64_t FileSize(const std::string& path);  // -1 when there is no such regular file

// Ensures a trailing '/'.
PLATFORM_EXPORT std::string WithSlash(std::string path);

}  // namespace platform
