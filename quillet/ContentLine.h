#pragma once
#include "quillet/quillet_export.h"
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class ContentLineList;

// One logical line of a text being read: unfolded, without the blanks before its name, never
// empty and never a VCALENDAR line.
struct QUILLET_EXPORT ContentLine {
    std::string_view text;
    int line = 0;  // file line of its first physical line
};

// Where the logical lines of a text came from: run k starts at logical line `first` and file line
// `line`, and runs on line by line. A new run starts after a folded or a skipped line.
using LineRuns = std::vector<std::pair<int, int>>;

// What a ContentLineList knows of its lines besides their text: where they came from, and the
// length of each (kLongLine for one too long to note, whose end is looked for instead), so that
// walking them never searches for line ends again.
struct LineIndex {
    static constexpr std::uint16_t kLongLine = 0xFFFF;
    LineRuns runs;
    std::vector<std::uint16_t> lengths;
};

// The logical lines of a text, or of one block of it, as the reader left them: one after the
// other, each ended by LF. Made by a ContentLineList and valid as long as it lives.
class QUILLET_EXPORT ContentLineRange {
public:
    class Iterator {
    public:
        ContentLine operator*() const { return {std::string_view(at_, eol_ - at_), line_}; }
        Iterator& operator++();
        bool operator==(const Iterator& o) const { return at_ == o.at_; }
        // Where the current line starts, and its place among the text's logical lines.
        const char* Position() const { return at_; }
        int Index() const { return index_; }

    private:
        friend class ContentLineRange;
        friend class ContentLineList;
        Iterator(const char* at, const char* end, int index, const LineIndex* lines);
        // At a line whose run is known already.
        Iterator(const char* at, const char* end, int index, const LineIndex* lines, size_t run);
        void Find();
        const char* at_;
        const char* end_;
        const char* eol_ = nullptr;
        int index_;
        int line_ = 0;
        const LineIndex* lines_;
        size_t run_ = 0;
    };

    ContentLineRange() = default;
    ContentLineRange(std::string_view text, int firstIndex, const LineIndex* lines)
        : text_(text), first_(firstIndex), lines_(lines) {}

    bool empty() const { return text_.empty(); }
    Iterator begin() const;
    Iterator end() const;
    // The lines from `from` (an iterator of this range) up to `to` (the start of a line, or End()),
    // not including it.
    ContentLineRange Sub(const Iterator& from, const char* to) const {
        return ContentLineRange(std::string_view(from.Position(), to - from.Position()), from.Index(), lines_);
    }
    const char* End() const { return text_.data() + text_.size(); }

private:
    std::string_view text_;  // the lines, each with its LF
    int first_ = 0;
    const LineIndex* lines_ = nullptr;
};

}  // namespace quillet
