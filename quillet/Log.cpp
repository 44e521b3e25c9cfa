/*
 * Finds the data folder from environment variables, each with its fallback, and appends
 * timestamped lines to a log file there. Every failure to write is dropped silently, so logging
 * never interrupts its caller.
 */
#include "quillet/Log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

std::string DataFolder() {
    auto withSlash = [](std::string s) {
        if (!s.empty() && s.back() != '/') s += '/';
        return s;
    };
    // A variable that is set but empty counts as unset.
    if (const char* d = std::getenv("ORVELLE_DATA_DIR"); d && *d) return withSlash(d);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return withSlash(x) + "Tamblin/Quillet/";
    const char* home = std::getenv("HOME");
    // With no HOME the path is taken relative to the current directory.
    return withSlash(home ? home : ".") + ".local/share/Tamblin/Quillet/";
}

void WriteLog(const std::string& message) {
    // The lines name calendars and accounts: the file is its owner's only.
    const int fd = open((DataFolder() + "quilletlog.txt").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // Fails when the folder is missing, since it is never created; nothing is then logged.
    if (fd < 0) return;
    fchmod(fd, 0600);
    std::FILE* f = fdopen(fd, "ab");
    if (!f) {
        // When fdopen fails the descriptor is still open and has to be closed here; on success
        // fclose closes it.
        close(fd);
        return;
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    // Lines end in CRLF.
    std::fprintf(f, "%s %s\r\n", stamp, message.c_str());
    std::fclose(f);
}

}  // namespace quillet
