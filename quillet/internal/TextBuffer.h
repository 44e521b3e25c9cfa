#pragma once
#include "quillet/quillet_export.h"
#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// The memory of a text read whole. A text given as a string keeps the string's memory; one read
// from a large file gets a mapping of its own that starts at a large-page boundary and is advised
// into large pages from its first byte, so that writing it costs one fault for each two megabytes
// instead of one for each four kilobytes. (The allocator's own memory would put its bookkeeping
// in the first page, and that page alone keeps the first two megabytes out of a large page.)
class QUILLET_EXPORT TextBuffer {
public:
    TextBuffer() = default;
    explicit TextBuffer(std::string text) : string_(std::move(text)), size_(string_.size()) {}
    // Room for `capacity` bytes, none of them written yet; size() is 0.
    static TextBuffer WithCapacity(size_t capacity);
    ~TextBuffer();
    TextBuffer(TextBuffer&& o) noexcept;
    TextBuffer& operator=(TextBuffer&& o) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* data() { return mapped_ ? mapped_ : string_.data(); }
    const char* data() const { return mapped_ ? mapped_ : string_.data(); }
    size_t size() const { return size_; }
    size_t capacity() const { return mapped_ ? mappedLength_ : string_.capacity(); }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data(), size_}; }
    char back() const { return data()[size_ - 1]; }

    // Bytes added by a resize hold whatever was there: the caller writes them. Growing past the
    // capacity moves the text to memory of the new size.
    void resize(size_t size);
    void reserve(size_t capacity);
    void push_back(char c) {
        if (size_ == capacity()) reserve(size_ + size_ / 2 + 16);
        resize(size_ + 1);
        data()[size_ - 1] = c;
    }

private:
    std::string string_;
    char* mapped_ = nullptr;
    size_t mappedLength_ = 0;
    size_t size_ = 0;
};

// DecodeUtf8 for a text read into a buffer: plain UTF-8 stays where it is (a byte-order mark is
// dropped in place), anything else is decoded into a buffer of its own.
QUILLET_EXPORT void DecodeUtf8(TextBuffer& bytes);

}  // namespace quillet
