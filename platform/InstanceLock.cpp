/*
 * Keeps one running copy per user by holding an exclusive flock on a lock file in a runtime folder
 * taken from $XDG_RUNTIME_DIR, or else from a private per-uid folder under /tmp. Acquire opens and
 * locks the file and keeps its descriptor in FFd until Release, which the destructor calls.
 * HeldElsewhere checks the same path by taking a shared lock and dropping it at once, so it never
 * keeps a lock.
 */
#include "platform/InstanceLock.h"

#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// A runtime folder must belong to us and be closed to others, or a second user could hold our lock.
bool PrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

std::string RuntimeFolder() {
    const char* x = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is absolute and names an existing folder; its owner and
    // mode are not checked, unlike the fallback's.
    if (x && *x == '/' && FolderExists(x)) return WithSlash(x);
    std::string fallback = "/tmp/orvelle-" + std::to_string(getuid());
    // The mkdir result is ignored because the folder may already exist; PrivateFolder then decides
    // whether it can be used.
    mkdir(fallback.c_str(), 0700);
    return PrivateFolder(fallback) ? fallback + "/" : std::string();
}

}  // namespace

TInstanceLock::~TInstanceLock() { Release(); }

std::string TInstanceLock::LockPath(const std::string& name) {
    std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + name + ".lock";
}

TInstanceLock::Result TInstanceLock::Acquire(const std::string& name) {
    // An object that already holds the lock succeeds again without reopening the file.
    if (FFd >= 0) return Result::Acquired;
    std::string path = LockPath(name);
    if (path.empty()) return Result::Unavailable;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::Unavailable;
    // LOCK_NB makes a busy lock fail at once with EWOULDBLOCK instead of waiting; an interrupted
    // call is retried.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // errno is saved before close, which may overwrite it.
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    FFd = fd;
    return Result::Acquired;
}

bool TInstanceLock::HeldElsewhere(const std::string& name) {
    const std::string path = LockPath(name);
    if (path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // never made: nobody holds it
    int r;
    while ((r = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // Any failure other than EWOULDBLOCK counts as not held.
    const bool held = r != 0 && errno == EWOULDBLOCK;
    close(fd);  // closing drops the shared lock this took
    return held;
}

void TInstanceLock::Release() {
    if (FFd < 0) return;
    flock(FFd, LOCK_UN);
    close(FFd);
    FFd = -1;
}

}  // namespace platform
