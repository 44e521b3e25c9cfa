#pragma once
#include "quillet/quillet_export.h"
#include <string>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "quillet/ContentLine.h"
#include "quillet/PropertyEntry.h"
#include "quillet/internal/TextBuffer.h"
#include "util/Text.h"

namespace quillet {

inline constexpr std::string_view kCRLF = "\r\n";

// The content lines of a text, split, unfolded and trimmed once, in place: the readers of a
// calendar and of its components all walk ranges of these lines. Problems are reported to the
// ReadScope. `sawCalendar`, when given, tells whether a BEGIN:VCALENDAR line was met.
class QUILLET_EXPORT ContentLineList {
public:
    explicit ContentLineList(TextBuffer text, bool* sawCalendar = nullptr);
    explicit ContentLineList(std::string text, bool* sawCalendar = nullptr)
        : ContentLineList(TextBuffer(std::move(text)), sawCalendar) {}
    ContentLineList(const ContentLineList&) = delete;
    ContentLineList& operator=(const ContentLineList&) = delete;

    ContentLineRange Lines() const { return ContentLineRange(text_.view(), 0, &index_); }
    // The BEGIN and END lines, in order: their number, the index among the lines of the k-th, and
    // an iterator of Lines() at it.
    size_t BlockLineCount() const { return blockLines_.size(); }
    int BlockLineIndex(size_t k) const { return blockLines_[k].index; }
    ContentLineRange::Iterator BlockLineAt(size_t k) const;
    // Their record is needed for the first reading only: its memory goes to what is read next.
    void DropBlockLines() { std::vector<BlockLine>().swap(blockLines_); }
    // Gives the memory of the lines before `p` back to the system: they have all been read into
    // objects, and are never read again.
    void ReleaseBefore(const char* p);

private:
    TextBuffer text_;  // the logical lines, each ended by LF
    LineIndex index_;
    struct BlockLine {
        size_t offset;  // in text_
        int index;
        unsigned run;  // in index_.runs
    };
    std::vector<BlockLine> blockLines_;
    const char* released_ = nullptr;
};

// Collects each BEGIN … END block of `lines` into one entry and splits each property line into
// name, parameters and value. Blocks are matched on one stack of open names, the same way at
// every level, so that a block's lines read on their own split as they did inside its parent.
// Names are matched without regard to case; those the library models are given in upper case.
// A block named in `ranged` keeps its inner lines as a range (PropertyEntry::Inner), valid while
// the list of `lines` is; every other block has its inner text in Value.
QUILLET_EXPORT void ReadContentLines(const ContentLineRange& lines, std::vector<PropertyEntry>& out,
                      std::initializer_list<std::string_view> ranged = {});

// One item of a calendar's text, in file order: a block read as a range of its lines (Entry -1),
// or the entry at Entry of the list read beside it (a property line, or a block read whole).
struct CalendarItem {
    std::string_view Name;  // a block's name, one of those asked for as ranges; empty for an entry
    int Line = 0;           // the block's BEGIN line
    int Entry = -1;
    ContentLineRange Inner;
};

struct CalendarLines {
    std::vector<PropertyEntry> Entries;
    std::vector<CalendarItem> Items;
};

// ReadContentLines for a calendar's own lines: the blocks named in `ranged` become items with
// their range and no entry, valid while the list of `lines` is.
QUILLET_EXPORT void ReadCalendarLines(const ContentLineList& lines, CalendarLines& out,
                                      std::initializer_list<std::string_view> ranged);

// The entries of one component's lines, in a list taken from the thread's own and given back, its
// memory kept, when the reading ends: components are read by the thousand, and new lists and texts
// for each cost the allocator more than the reading itself.
class QUILLET_EXPORT PooledEntries {
public:
    // The entries of `lines`, read as ReadContentLines reads them.
    explicit PooledEntries(const ContentLineRange& lines, std::initializer_list<std::string_view> ranged = {});
    ~PooledEntries();
    PooledEntries(const PooledEntries&) = delete;
    PooledEntries& operator=(const PooledEntries&) = delete;
    std::vector<PropertyEntry>::iterator begin() { return items_->begin(); }
    std::vector<PropertyEntry>::iterator end() { return items_->begin() + static_cast<std::ptrdiff_t>(count_); }

private:
    // Entries past count_ are left from an earlier reading: the next reading fills them again,
    // with the memory their texts already hold.
    std::vector<PropertyEntry>* items_;
    size_t count_ = 0;
};

// Both steps on a text of its own: every block gets its inner text in Value.
QUILLET_EXPORT std::vector<PropertyEntry> ParseContentLines(std::string_view text, bool* sawCalendar = nullptr);

// Gives a block read as a range its inner text in Value, for it to outlive the text read.
QUILLET_EXPORT void MaterializeBlock(PropertyEntry& e);

// Reads a component's text of its own with the component's reader of lines.
template <typename T>
void ParseLinesOf(T& component, std::string_view text) {
    ContentLineList lines{std::string(text)};
    component.TryParse(lines.Lines());
}

// A block's inner text with the inner blocks its reading closed without an END closed by one.
QUILLET_EXPORT std::string BalancedBlockText(std::string_view name, std::string_view inner);

// "A=1;B=\"x;y\"" style lists: split at the separator outside double quotes, name before '='.
QUILLET_EXPORT std::vector<std::pair<std::string, std::string>> ParseParams(std::string_view params,
                                                             char separator = ';');

// Value of one parameter (quotes removed, name compared ignoring case); empty when absent.
QUILLET_EXPORT std::string FindParam(std::string_view params, std::string_view name);

// Params with the named parameters removed (used when a typed value models some of them).
QUILLET_EXPORT std::string StripParams(std::string_view params, std::initializer_list<std::string_view> names);

QUILLET_EXPORT int IndexInList(std::string_view list, std::string_view keyword);
QUILLET_EXPORT std::string ItemInList(std::string_view list, int index);

// Appends one logical line folded to at most 75 octets per physical line, each ended by CRLF.
QUILLET_EXPORT void AppendFolded(std::string& out, std::string_view line);

using util::EqualsIgnoreCase;
using util::ToUpper;

}  // namespace quillet
