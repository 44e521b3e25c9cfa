#include "quillet/internal/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "quillet/LibraryError.h"

namespace quillet {

namespace {
[[noreturn]] void FileError(long number, const char* what, const std::string& path, int err) {
    throw LibraryError(number, "Quillet",
                       std::string(what) + ": " + path + " (" + std::strerror(err) + ")");
}
}  // namespace

TextBuffer ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        FileError(err == ENOENT ? kErrFileNotFound : kErrPathAccess,
                  err == ENOENT ? "File not found" : "Path/File access error", path, err);
    }
    // Closed on every way out, a failed allocation for a large file included.
    const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* f) { ::close(*f); });
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) FileError(kErrPathAccess, "Path/File access error", path, EISDIR);
    // Read straight into memory of the file's size: no buffer in between, no copy. The byte more is
    // room for the last read, the one that finds the end: without it that read would first grow the
    // memory and copy the whole text. A file that grows meanwhile is read to its end all the same.
    const size_t expected = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    TextBuffer data = TextBuffer::WithCapacity(expected + 1);
    size_t used = 0;
    while (true) {
        if (used == data.capacity()) data.reserve(used + used / 2 + 4096);
        data.resize(data.capacity());
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileError(kErrDeviceIO, "Device I/O error", path, errno);
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    data.resize(used);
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
