#pragma once
// The one atomic file writer of the tree, header-only so that every layer (Quillet, the platform
// layer, the core) writes files the same way and reports failures in its own error type.
//
// The bytes go to a hidden temporary file beside the target (".<name>.tmp-XXXXXX"), are flushed,
// and the temporary file is renamed over the target; then the folder is flushed, so that a crash or
// a power loss leaves the old or the new content, never a part. A symbolic link stays a link: its
// final target is the file replaced. The replaced file's permission bits are kept.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <string>
#include <vector>

namespace util {

struct AtomicWriteOptions {
    // Permission bits for a new file; negative: 0666 less the umask. An existing file keeps its own,
    // unless ForceMode is set.
    int Mode = -1;
    bool ForceMode = false;
    // Flush the file and its folder to the disk.
    bool Durable = true;
};

namespace atomic_detail {

// Follows symbolic links so that replacing the file does not replace a link the user made.
inline std::string ResolveTarget(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 16; ++depth) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buf(PATH_MAX);
        const ssize_t n = readlink(current.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return current;
        std::string target(buf.data(), static_cast<size_t>(n));
        if (target[0] != '/') {
            const size_t slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
    }
    return current;
}

inline void Split(const std::string& target, std::string& folder, std::string& name) {
    const size_t slash = target.rfind('/');
    folder = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    name = slash == std::string::npos ? target : target.substr(slash + 1);
}

inline std::string TempPrefix(const std::string& name) { return "." + name + ".tmp-"; }

}  // namespace atomic_detail

// Replaces the file's content as one step. Returns 0, or the errno of the failure; on failure the
// old file is untouched and no temporary file is left behind.
inline int WriteFileAtomic(const std::string& path, const char* data, size_t size,
                           const AtomicWriteOptions& options = {}) {
    using namespace atomic_detail;
    const std::string target = ResolveTarget(path);
    std::string folder, name;
    Split(target, folder, name);

    mode_t mode;
    if (options.Mode >= 0) {
        mode = static_cast<mode_t>(options.Mode);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    struct stat old {};
    if (!options.ForceMode && stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;

    std::string tmp = folder + TempPrefix(name) + "XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    auto fail = [&](int err, bool open) {
        if (open) close(fd);
        unlink(tmp.c_str());
        return err;
    };
    if (fchmod(fd, mode) != 0) return fail(errno, true);
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, true);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    if (options.Durable && fsync(fd) != 0) return fail(errno, true);
    if (close(fd) != 0) return fail(errno, false);
    if (rename(tmp.c_str(), target.c_str()) != 0) return fail(errno, false);
    if (options.Durable) {
        // The rename itself is made durable by flushing the folder that holds the new name.
        const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            close(dfd);
        }
    }
    return 0;
}

// Removes the temporary files that saves of `path` interrupted by a crash left beside its final
// target, when they are older than `minAgeSeconds` (a save under way elsewhere keeps its own).
// Returns how many were removed.
inline int RemoveInterruptedSaves(const std::string& path, int minAgeSeconds = 600) {
    using namespace atomic_detail;
    std::string folder, name;
    Split(ResolveTarget(path), folder, name);
    const std::string prefix = TempPrefix(name);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string full = folder + entry;
        struct stat st {};
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        if (now - st.st_mtime < minAgeSeconds) continue;
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

}  // namespace util
