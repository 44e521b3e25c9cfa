#include "quillet/internal/TextBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "quillet/TextCodec.h"

namespace quillet {

namespace {
constexpr size_t kLargePage = size_t{1} << 21;

// A mapping of at least `length` bytes (whole pages) at a large-page boundary, advised into large
// pages. Only whole large pages of a mapping can be large pages: the last, part-filled one is
// mapped whole when the text fills at least half of it, and left in small pages otherwise, since
// it would hold more unused memory than text. `length` becomes the length mapped.
char* MapAligned(size_t& length) {
    const size_t tail = length % kLargePage;
    if (tail >= kLargePage / 2) length += kLargePage - tail;
    // Mapped with a large page to spare, then trimmed at both ends to the boundary.
    void* p = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t{kLargePage - 1};
    if (aligned > start) ::munmap(p, aligned - start);
    const uintptr_t end = start + length + kLargePage;
    if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

TextBuffer TextBuffer::WithCapacity(size_t capacity) {
    TextBuffer b;
    b.reserve(capacity);
    return b;
}

TextBuffer::~TextBuffer() {
    if (mapped_) ::munmap(mapped_, mappedLength_);
}

TextBuffer::TextBuffer(TextBuffer&& o) noexcept { *this = std::move(o); }

TextBuffer& TextBuffer::operator=(TextBuffer&& o) noexcept {
    if (this != &o) {
        if (mapped_) ::munmap(mapped_, mappedLength_);
        // The source is left empty: a moved-from string need not be.
        string_ = std::exchange(o.string_, std::string());
        mapped_ = std::exchange(o.mapped_, nullptr);
        mappedLength_ = std::exchange(o.mappedLength_, 0);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

void TextBuffer::reserve(size_t capacity) {
    if (capacity <= this->capacity()) return;
    // A string grows by at least twice its size: a text that would pass a large page that way is
    // mapped now, not copied into a string first.
    if (!mapped_ && std::max(capacity, 2 * string_.capacity()) < kLargePage) {
        string_.reserve(capacity);
        return;
    }
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_t length = (capacity + page - 1) / page * page;
    char* to = MapAligned(length);
    std::memcpy(to, data(), size_);
    if (mapped_) ::munmap(mapped_, mappedLength_);
    std::string().swap(string_);
    mapped_ = to;
    mappedLength_ = length;
}

void TextBuffer::resize(size_t size) {
    if (size > capacity()) reserve(size);
    if (!mapped_) string_.resize(size);
    size_ = size;
}

void DecodeUtf8(TextBuffer& bytes) {
    const size_t bom = Utf8BomLength(bytes.view());
    if (!IsPlainUtf8(bytes.view().substr(bom))) {
        bytes = TextBuffer(DecodeUtf8Copy(bytes.view()));
        return;
    }
    if (bom) {
        std::memmove(bytes.data(), bytes.data() + bom, bytes.size() - bom);
        bytes.resize(bytes.size() - bom);
    }
}

}  // namespace quillet
