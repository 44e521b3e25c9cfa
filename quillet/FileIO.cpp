#include "quillet/internal/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "quillet/LibraryError.h"
#include "util/AtomicWrite.h"

namespace quillet {

namespace {
[[noreturn]] void FileError(long number, const char* what, const std::string& path, int err) {
    throw LibraryError(number, "Quillet",
                       std::string(what) + ": " + path + " (" + std::strerror(err) + ")");
}
}  // namespace

TextBuffer ReadWholeFile(const std::string& path) {
    // A save that a crash cut short left its temporary file beside the calendar: the calendar
    // itself is whole (the old or the new content), the temporary file is only clutter.
    util::RemoveInterruptedSaves(path);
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
    const int err = util::WriteFileAtomic(path, data.data(), data.size());
    if (err == 0) return;
    if (err == EIO || err == ENOSPC || err == EDQUOT || err == EFBIG) FileError(kErrDeviceIO, "Device I/O error", path, err);
    FileError(kErrPathAccess, "Path/File access error", path, err);
}

}  // namespace quillet
