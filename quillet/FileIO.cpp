#include "quillet/internal/FileIO.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "quillet/LibraryError.h"

namespace quillet {

namespace {
[[noreturn]] void FileError(long number, const char* what, const std::string& path, int err) {
    throw LibraryError(number, "Quillet",
                       std::string(what) + ": " + path + " (" + std::strerror(err) + ")");
}
// A text of many megabytes is taken in large pages where the system offers them: it is written
// once from end to end, and one fault for each two megabytes costs far less than one for each
// four kilobytes. The pages are still given back piece by piece once read (ContentLineList).
void AdviseLargePages(char* p, size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLarge = uintptr_t{1} << 21;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + size) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)size;
#endif
}
}  // namespace

std::string ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        FileError(err == ENOENT ? kErrFileNotFound : kErrPathAccess,
                  err == ENOENT ? "File not found" : "Path/File access error", path, err);
    }
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        FileError(kErrPathAccess, "Path/File access error", path, EISDIR);
    }
    // Read straight into the text at the file's size: no buffer in between, no copy. A file that
    // grows meanwhile is read to its end all the same.
    size_t used = 0;
    const size_t expected = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    data.reserve(expected);
    AdviseLargePages(data.data(), data.capacity());
    data.resize(expected);
    char probe[4096];
    while (true) {
        const bool full = used == data.size();
        char* into = full ? probe : data.data() + used;
        ssize_t n = ::read(fd, into, full ? sizeof probe : data.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            FileError(kErrDeviceIO, "Device I/O error", path, err);
        }
        if (n == 0) break;
        if (full) data.append(probe, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
    }
    data.resize(used);
    ::close(fd);
    return data;
}

void WriteFileAtomic(const std::string& path, const std::string& data) {
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) FileError(kErrPathAccess, "Path/File access error", path, errno);
    // Keep the permissions of the file being replaced; a new file gets the usual 0644 less umask.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            FileError(kErrDeviceIO, "Device I/O error", path, err);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        FileError(kErrDeviceIO, "Device I/O error", path, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        FileError(kErrPathAccess, "Path/File access error", path, err);
    }
}

}  // namespace quillet
