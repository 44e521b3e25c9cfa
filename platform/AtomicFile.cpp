/*
 * Adapts util::WriteFileAtomic so that it throws FileError, and reads whole files with plain POSIX
 * calls. Read failures are reported through errno, so callers such as TIniFile::Load can tell a
 * missing file (ENOENT) from other errors.
 */
#include "platform/AtomicFile.h"

#include "util/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

void WriteFileAtomic(const std::string& path, const std::string& bytes, const AtomicWriteOptions& options) {
    util::AtomicWriteOptions o;
    o.Mode = options.Mode;
    o.ForceMode = options.ForceMode;
    o.Durable = options.Durable;
    // A nonzero result is an errno value, and it is turned into the exception's text.
    if (const int err = util::WriteFileAtomic(path, bytes.data(), bytes.size(), o))
        throw FileError("Cannot write \"" + path + "\": " + std::strerror(err));
}

bool TryReadWholeFile(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Opening a folder read-only succeeds, so fstat is what catches it. EISDIR is set by hand so
    // the caller's errno check sees a reason.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return false;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, so the read error is saved and restored.
            int err = errno;
            close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    // The caller's string only changes on success.
    bytes.swap(out);
    return true;
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    if (!TryReadWholeFile(path, bytes)) throw FileError("Cannot read \"" + path + "\": " + std::strerror(errno));
    return bytes;
}

}  // namespace platform
