#include "quillet/internal/ContentLines.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "quillet/LoadWarning.h"
#include "quillet/internal/PropertyTable.h"

namespace quillet {

namespace {

constexpr size_t kMaxLineOctets = 75;

// Blanks before a line's name: a tab as well as a space, since either, written back at the
// start of a line, would read as the continuation of the line before.
std::string_view TrimLeft(std::string_view s) { return util::TrimLeft(s, " \t"); }

std::string_view TrimRight(std::string_view s) { return util::TrimRight(s, " "); }

// Bytes of `w` equal to `c`: the high bit of each such byte is set. Exact up to the lowest one;
// above it a byte may be marked that is not, which a caller going by the lowest never sees.
constexpr std::uint64_t BytesEqual(std::uint64_t w, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    const std::uint64_t x = w ^ (ones * static_cast<unsigned char>(c));
    return (x - ones) & ~x & high;
}

// Position of the colon that ends the name and parameters, and in `semi` that of the ';' that
// starts the parameters (npos for none); a colon inside a quoted parameter value (ALTREP="cid:x")
// does not count, nor does a quote before the parameters.
size_t FindValueColon(std::string_view line, size_t& semi) {
    constexpr size_t npos = std::string_view::npos;
    const char* const d = line.data();
    const size_t n = line.size();
    // A name is a few letters: a plain loop finds its end sooner than two library searches.
    size_t i = 0;
    while (i < n && d[i] != ':' && d[i] != ';') ++i;
    semi = npos;
    if (i == n) return npos;
    if (d[i] == ':') return i;
    semi = i;
    bool quoted = false;
    for (++i; i < n; ++i) {
        if constexpr (std::endian::native == std::endian::little) {
            // Outside quotes, eight bytes at a time up to the first colon or quote: parameters
            // are long (an attendee's), quotes in them rare.
            if (!quoted) {
                while (i + 8 <= n) {
                    std::uint64_t w;
                    std::memcpy(&w, d + i, sizeof w);
                    const std::uint64_t hit = BytesEqual(w, ':') | BytesEqual(w, '"');
                    if (hit) {
                        i += static_cast<size_t>(std::countr_zero(hit)) / 8;
                        break;
                    }
                    i += 8;
                }
                if (i == n) break;
            }
        }
        if (d[i] == '"') quoted = !quoted;
        else if (!quoted && d[i] == ':') return i;
    }
    return npos;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool HasLowerCase(std::string_view s) {
    size_t i = 0;
    // Names are mostly upper case: eight letters are tested at a time, each byte for lying
    // between '`' and '{' (bytes from 0x80 on, never a lower-case letter, are taken out first).
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, sizeof w);
        constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
        const std::uint64_t x = w & ~high & (((w & high) >> 7) * 0x7F ^ (ones * 0x7F));
        const std::uint64_t between = ((ones * (127 + 0x7B) - x) & ~x & (x + ones * (127 - 0x60))) & high;
        if (between) return true;
    }
    for (; i < s.size(); ++i)
        if (s[i] >= 'a' && s[i] <= 'z') return true;
    return false;
}

// Names the library models, in the case it writes them: one read in another case is given
// in this one, so that every reader finds it.
std::string_view KnownProperty(std::string_view name) { return HasLowerCase(name) ? KnownPropertyName(name) : name; }
std::string_view KnownBlock(std::string_view name) { return HasLowerCase(name) ? KnownComponentName(name) : name; }

bool IsTopLevelOnly(PropertyId block) {
    return block == PropertyId::VEvent || block == PropertyId::VTodo || block == PropertyId::VJournal ||
           block == PropertyId::VFreeBusy;
}

// Whether a block may open inside the open block `parent`. One that may not ends the blocks
// still open: it is the next component of the calendar, their END is missing.
bool CanOpenIn(std::string_view blockName, std::string_view parentName) {
    const PropertyId block = ComponentIdOf(blockName);
    if (IsTopLevelOnly(block)) return false;
    // A zone inside an event or to-do is tolerated where some writers put it.
    if (block == PropertyId::VTimeZone) {
        const PropertyId parent = ComponentIdOf(parentName);
        return parent == PropertyId::VEvent || parent == PropertyId::VTodo;
    }
    return true;
}

enum class LineKind { Other, Begin, End, Calendar };

LineKind Classify(std::string_view bare, std::string_view& name) {
    // Nearly every line is a property: one look at its first letter tells most of them apart.
    const char first = bare.empty() ? '\0' : static_cast<char>(bare[0] | 0x20);
    if (first != 'b' && first != 'e') return LineKind::Other;
    if (StartsWithIgnoreCase(bare, "BEGIN:")) {
        name = bare.substr(6);
        return EqualsIgnoreCase(name, "VCALENDAR") ? LineKind::Calendar : LineKind::Begin;
    }
    if (StartsWithIgnoreCase(bare, "END:")) {
        name = bare.substr(4);
        return EqualsIgnoreCase(name, "VCALENDAR") ? LineKind::Calendar : LineKind::End;
    }
    return LineKind::Other;
}

// A component of a name the library does not model may hold any block, an event too, when the
// block ends inside it and it ends after: it is kept as it was read. Otherwise one of the two ENDs
// is missing, and the block is the calendar's next component. Asked only when a block opens where
// it may not, so the look ahead is rare.
bool NestsInUnknownBlock(std::string_view blockName, std::string_view parentName, ContentLineRange::Iterator it,
                         ContentLineRange::Iterator stop) {
    if (ComponentIdOf(parentName) != PropertyId::Other) return false;
    bool blockEnded = false;
    for (++it; it != stop; ++it) {
        std::string_view name;
        if (Classify(TrimRight((*it).text), name) != LineKind::End) continue;
        if (EqualsIgnoreCase(name, parentName)) return blockEnded;
        if (EqualsIgnoreCase(name, blockName)) blockEnded = true;
    }
    return false;
}

// Whether "TZID" stands anywhere in `s`, in any case: asked of every line with parameters. The
// search goes by the 'z', a letter that parameters seldom hold, and compares the rest only there.
bool HasTzid(std::string_view s) {
    if (s.size() < 4) return false;
    const char* const first = s.data();
    // Where the 'z' of a "TZID" can stand: from the second byte to the third but last.
    const char* p = first + 1;
    const char* const last = first + s.size() - 2;
    auto isTzid = [](const char* z) {
        return (z[-1] | 0x20) == 't' && (z[0] | 0x20) == 'z' && (z[1] | 0x20) == 'i' && (z[2] | 0x20) == 'd';
    };
    if constexpr (std::endian::native == std::endian::little) {
        for (; last - p >= 8; p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            std::uint64_t z = BytesEqual(w | 0x2020202020202020ULL, 'z');
            // Each marked byte is compared: past the lowest a mark may be false, never missing.
            while (z) {
                if (isTzid(p + std::countr_zero(z) / 8)) return true;
                z &= z - 1;
            }
        }
    }
    for (; p < last; ++p)
        if ((*p | 0x20) == 'z' && isTzid(p)) return true;
    return false;
}

size_t FindIgnoreCase(std::string_view s, std::string_view what) {
    if (what.empty() || s.size() < what.size()) return std::string_view::npos;
    // Only where the first letter matches is the rest compared: one cheap test a character.
    const char first = static_cast<char>(what[0] | 0x20);
    for (size_t i = 0; i + what.size() <= s.size(); ++i)
        if ((s[i] | 0x20) == first && EqualsIgnoreCase(s.substr(i, what.size()), what)) return i;
    return std::string_view::npos;
}

// Where a reading puts its entries: a list whose entries past `used`, left from an earlier reading,
// are filled again.
struct EntrySink {
    std::vector<PropertyEntry>& items;
    size_t used = 0;
    // For a calendar's lines: every item in file order, the blocks read as ranges only here.
    std::vector<CalendarItem>* order = nullptr;

    PropertyEntry& Add() {
        if (order) order->push_back({{}, 0, static_cast<int>(used), {}});
        if (used == items.size()) {
            ++used;
            return items.emplace_back();
        }
        PropertyEntry& e = items[used++];
        e.Name.clear();
        e.Value.clear();
        e.Params.clear();
        e.RawValue.clear();
        e.IsComponent = false;
        e.Line = 0;
        e.ClearBlock();
        return e;
    }
};

void EmitProperty(EntrySink& out, std::string_view line, int lineNo) {
    size_t semi;
    size_t colon = FindValueColon(line, semi);
    if (colon == std::string_view::npos) {
        ReadScope::Warn(lineNo, {}, "a line without a colon is no content line; ignored");
        return;
    }
    std::string_view head = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    PropertyEntry& e = out.Add();
    e.Line = lineNo;
    if (semi == std::string_view::npos) {
        e.Name.assign(KnownProperty(head));
        e.Value.assign(value);
        return;
    }
    e.Name.assign(KnownProperty(head.substr(0, semi)));
    e.Params.assign(head.substr(semi));
    e.RawValue.assign(value);
    if (HasTzid(head)) {
        // Zoned values travel as "TZID=…;DATE=…" so that a date-time can be parsed from the value alone.
        std::string_view rest = head.substr(semi + 1);
        std::string_view first = rest.substr(0, rest.find(';'));
        e.Value.reserve(first.size() + 6 + value.size());
        e.Value.assign(first);
        e.Value += ";DATE=";
        e.Value += value;
    } else {
        e.Value.assign(value);
    }
}

}  // namespace

ContentLineRange::Iterator::Iterator(const char* at, const char* end, int index, const LineIndex* lines, size_t run)
    : at_(at), end_(end), index_(index), lines_(lines), run_(run) {
    Find();
}

ContentLineRange::Iterator::Iterator(const char* at, const char* end, int index, const LineIndex* lines)
    : at_(at), end_(end), index_(index), lines_(lines) {
    if (at_ == end_) return;
    // The run the first line lies in; the following ones are met in order.
    const LineRuns& runs = lines_->runs;
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](int i, const std::pair<int, int>& r) { return i < r.first; });
    run_ = static_cast<size_t>(it - runs.begin()) - 1;
    Find();
}

void ContentLineRange::Iterator::Find() {
    const std::uint16_t length = lines_->lengths[static_cast<size_t>(index_)];
    if (length != LineIndex::kLongLine) {
        // A range ends at a line start; should one end inside a line, the line ends with it.
        eol_ = std::min(at_ + length, end_);
    } else {
        const void* lf = std::memchr(at_, '\n', static_cast<size_t>(end_ - at_));
        eol_ = lf ? static_cast<const char*>(lf) : end_;
    }
    const auto& run = lines_->runs[run_];
    line_ = run.second + (index_ - run.first);
}

ContentLineRange::Iterator& ContentLineRange::Iterator::operator++() {
    at_ = eol_ < end_ ? eol_ + 1 : end_;
    ++index_;
    if (at_ == end_) return *this;
    const LineRuns& runs = lines_->runs;
    if (run_ + 1 < runs.size() && runs[run_ + 1].first == index_) ++run_;
    Find();
    return *this;
}

ContentLineRange::Iterator ContentLineRange::begin() const {
    return Iterator(text_.data(), End(), first_, lines_);
}

ContentLineRange::Iterator ContentLineRange::end() const { return Iterator(End(), End(), 0, lines_); }

ContentLineList::ContentLineList(TextBuffer text, bool* sawCalendar) : text_(std::move(text)) {
    // The logical lines are written over the text they are read from: a line never grows when
    // it is unfolded, trimmed or given its LF, so the writing never overtakes the reading. A last
    // line without a line end is given one first, which is not a line end read (a CR before it
    // stays in the value).
    const bool addedLf = text_.empty() || text_.back() != '\n';
    if (addedLf) text_.push_back('\n');
    char* const base = text_.data();
    const size_t size = text_.size();
    // Room for what calendars usually hold, given at once: memory reserved but never written costs
    // nothing, while growing by copies would touch these records twice over. A text of unusually
    // short lines still grows them as it needs.
    index_.lengths.reserve(size / 16);
    index_.runs.reserve(size / 64);
    blockLines_.reserve(size / 64);
    size_t r = 0, w = 0;
    // A line ends at LF, with or without CR before it, in every file alike.
    auto nextPart = [&](size_t& from, size_t& length) {
        const void* lf = r < size ? std::memchr(base + r, '\n', size - r) : nullptr;
        const size_t next = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : size;
        const bool readEnd = lf && !(addedLf && next == size - 1);
        const size_t end = readEnd && next > r && base[next - 1] == '\r' ? next - 1 : next;
        from = r;
        length = end - r;
        r = next + 1;
    };
    // Whether the part that starts at r continues the line before it.
    auto continues = [&] { return r < size && (base[r] == ' ' || base[r] == '\t'); };
    int expected = -1;  // the file line a new line continues the current run with
    int index = 0;
    for (size_t i = 0; r <= size; ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const size_t start = w;
        size_t from, length;
        nextPart(from, length);
        std::memmove(base + w, base + from, length);
        w += length;
        while (continues()) {
            nextPart(from, length);
            std::memmove(base + w, base + from + 1, length - 1);
            w += length - 1;
            ++i;
        }
        // Leading blanks go after unfolding: a blank first part may be followed by more blanks.
        // Trailing blanks belong to a text value (and a fold may fall right after one), so they
        // are ignored only where a line's structure is read.
        std::string_view line = TrimLeft(std::string_view(base + start, w - start));
        std::string_view bare = TrimRight(line);
        std::string_view name;
        const LineKind kind = bare.empty() ? LineKind::Other : Classify(bare, name);
        if (bare.empty() || kind == LineKind::Calendar) {
            if (!bare.empty() && sawCalendar && bare[0] != 'E' && bare[0] != 'e') *sawCalendar = true;
            w = start;
            continue;
        }
        if (line.data() != base + start) std::memmove(base + start, line.data(), line.size());
        w = start + line.size();
        base[w++] = '\n';
        if (lineNo != expected) index_.runs.emplace_back(index, lineNo);
        index_.lengths.push_back(static_cast<std::uint16_t>(std::min<size_t>(line.size(), LineIndex::kLongLine)));
        if (kind != LineKind::Other)
            blockLines_.push_back({start, index, static_cast<unsigned>(index_.runs.size() - 1)});
        expected = static_cast<int>(i) + 2;
        ++index;
    }
    text_.resize(w);
}

ContentLineRange::Iterator ContentLineList::BlockLineAt(size_t k) const {
    const BlockLine& b = blockLines_[k];
    return ContentLineRange::Iterator(text_.data() + b.offset, text_.data() + text_.size(), b.index, &index_, b.run);
}

void ContentLineList::ReleaseBefore(const char* p) {
    // Whole pages only, and a good many at a time: a call costs more than a page is worth.
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(released_ ? released_ : text_.data());
    const uintptr_t from = (begin + page - 1) / page * page;
    const uintptr_t to = reinterpret_cast<uintptr_t>(p) / page * page;
    if (to <= from || to - from < (uintptr_t{1} << 18)) return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    released_ = reinterpret_cast<const char*>(to);
}

namespace {
thread_local std::vector<std::unique_ptr<std::vector<PropertyEntry>>> tEntryPool;
}  // namespace

namespace {
size_t ReadInto(const ContentLineRange& lines, std::vector<PropertyEntry>& items,
                std::initializer_list<std::string_view> ranged, std::vector<CalendarItem>* order = nullptr,
                const ContentLineList* list = nullptr);
}  // namespace

void ReadCalendarLines(const ContentLineList& list, CalendarLines& out, std::initializer_list<std::string_view> ranged) {
    out.Entries.clear();
    out.Items.clear();
    // An item for each block at most (its BEGIN and END are two block lines) and a few properties:
    // reserved once, the part a calendar of many alarms leaves unused is never touched.
    out.Items.reserve(list.BlockLineCount() / 2 + 16);
    ReadInto(list.Lines(), out.Entries, ranged, &out.Items, &list);
}

PooledEntries::PooledEntries(const ContentLineRange& lines, std::initializer_list<std::string_view> ranged) {
    if (tEntryPool.empty()) tEntryPool.push_back(std::make_unique<std::vector<PropertyEntry>>());
    items_ = tEntryPool.back().release();
    tEntryPool.pop_back();
    try {
        count_ = ReadInto(lines, *items_, ranged);
    } catch (...) {
        tEntryPool.emplace_back(items_);
        throw;
    }
}

PooledEntries::~PooledEntries() { tEntryPool.emplace_back(items_); }

void ReadContentLines(const ContentLineRange& lines, std::vector<PropertyEntry>& out,
                      std::initializer_list<std::string_view> ranged) {
    out.clear();
    ReadInto(lines, out, ranged);
}

namespace {

// Fills `items` from its start with the entries of `lines` and tells how many there are.
size_t ReadInto(const ContentLineRange& lines, std::vector<PropertyEntry>& items,
                std::initializer_list<std::string_view> ranged, std::vector<CalendarItem>* order,
                const ContentLineList* list) {
    EntrySink out{items, 0, order};
    struct Open {
        std::string name;
        int line;
    };
    // The blocks open, outermost first; the first is the one collected. Kept from one call to the
    // next (a calendar's lines are read, then each component's): no allocation for each component.
    static thread_local std::vector<Open> openBlocks;
    std::vector<Open>& open = openBlocks;
    open.clear();
    ContentLineRange::Iterator collectedFrom = lines.end();  // the first inner line of the block collected
    auto emit = [&](const char* to) {
        auto r = std::find(ranged.begin(), ranged.end(), std::string_view(open.front().name));
        const bool isRanged = r != ranged.end();
        if (isRanged && out.order) {
            // A block read further by its own reader needs no entry of its own: its name, line and
            // range are all it is, thousands of times over in a large calendar.
            out.order->push_back({*r, open.front().line, -1, lines.Sub(collectedFrom, to)});
            open.clear();
            return;
        }
        PropertyEntry& e = out.Add();
        e.Name = std::move(open.front().name);
        e.IsComponent = true;
        e.Line = open.front().line;
        e.SetInner(lines.Sub(collectedFrom, to));
        if (!isRanged) MaterializeBlock(e);
        open.clear();
    };
    auto begin = [&](std::string_view name, int lineNo, ContentLineRange::Iterator at) {
        if (open.empty()) collectedFrom = ++at;
        open.push_back({std::string(KnownBlock(name)), lineNo});
    };
    // Inside a block only its BEGIN and END lines count: with the list's own record of them, the
    // reading goes from one to the next instead of over every line between.
    size_t nextBlockLine = 0;
    for (auto it = lines.begin(), stop = lines.end(); it != stop; ++it) {
        if (list && !open.empty()) {
            const size_t count = list->BlockLineCount();
            while (nextBlockLine < count && list->BlockLineIndex(nextBlockLine) < it.Index()) ++nextBlockLine;
            if (nextBlockLine == count) {
                it = stop;
                break;
            }
            if (list->BlockLineIndex(nextBlockLine) != it.Index()) it = list->BlockLineAt(nextBlockLine);
        }
        const ContentLine l = *it;
        const std::string_view line = l.text;
        const int lineNo = l.line;
        std::string_view name;
        const LineKind kind = Classify(TrimRight(line), name);
        if (open.empty()) {
            if (kind == LineKind::Begin && !name.empty()) {
                begin(name, lineNo, it);
            } else if (kind == LineKind::Begin) {
                ReadScope::Warn(lineNo, "BEGIN", "a BEGIN without a component name is ignored");
            } else if (kind == LineKind::End) {
                ReadScope::Warn(lineNo, "END:" + std::string(name), "closes no open component; ignored");
            } else {
                EmitProperty(out, line, lineNo);
            }
            continue;
        }
        if (kind == LineKind::Begin && !name.empty()) {
            std::string_view block = KnownBlock(name);
            if (!CanOpenIn(block, open.back().name) && !NestsInUnknownBlock(block, open.back().name, it, stop)) {
                ReadScope::Warn(open.front().line, open.front().name,
                                "has no END; closed before the BEGIN:" + std::string(block) + " of line " +
                                    std::to_string(lineNo));
                emit(it.Position());
                begin(block, lineNo, it);
                continue;
            }
            open.push_back({std::string(block), lineNo});
        } else if (kind == LineKind::End) {
            // The innermost open block of that name ends, and the blocks opened inside it with
            // it; an END that names none ends the innermost block.
            size_t k = open.size();
            while (k > 0 && !EqualsIgnoreCase(open[k - 1].name, name)) --k;
            if (k == 0) {
                k = open.size();
                if (k == 1)
                    ReadScope::Warn(lineNo, "END:" + std::string(name),
                                    "does not match the BEGIN:" + open.front().name + " of line " +
                                        std::to_string(open.front().line) + "; taken as its end");
            }
            if (k == 1) {
                emit(it.Position());
                continue;
            }
            open.resize(k - 1);
        }
        // Every line between a block's BEGIN and its end is one of its inner lines.
    }
    if (!open.empty()) {
        ReadScope::Warn(open.front().line, open.front().name, "has no END; closed at the end of the text");
        emit(lines.End());
    }
    return out.used;
}

}  // namespace

std::vector<PropertyEntry> ParseContentLines(std::string_view text, bool* sawCalendar) {
    ContentLineList lines{std::string(text), sawCalendar};
    std::vector<PropertyEntry> out;
    ReadContentLines(lines.Lines(), out);
    return out;
}

void MaterializeBlock(PropertyEntry& e) {
    // A line, or a block whose text is in Value already, has nothing to give.
    if (e.Inner().empty()) return;
    std::string text;
    LineMap map;
    size_t k = 0;
    for (const ContentLine l : e.Inner()) {
        if (k) text += kCRLF;
        text += l.text;
        map.Add(k++, l.line);
    }
    e.Value = std::move(text);
    e.SetInnerLines(std::move(map));
    e.SetInner({});
}

std::string BalancedBlockText(std::string_view name, std::string_view inner) {
    // Text read from a file closes its inner blocks already, unless it lacked an END: the common
    // case is one look for a BEGIN.
    if (FindIgnoreCase(inner, "BEGIN:") == std::string_view::npos) return std::string(inner);
    std::vector<std::string> open;
    std::string out;
    auto put = [&](std::string_view line) {
        if (!out.empty()) out += kCRLF;
        out += line;
    };
    for (size_t pos = 0; pos <= inner.size();) {
        size_t lf = inner.find('\n', pos);
        size_t stop = lf == std::string_view::npos ? inner.size() : lf;
        std::string_view line = inner.substr(pos, stop - pos);
        // Only the CR of a line end goes: a lone CR at the very end is part of the last line.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = stop + 1;
        std::string_view block;
        const LineKind kind = Classify(TrimRight(TrimLeft(line)), block);
        if (kind == LineKind::Begin && !block.empty()) {
            open.emplace_back(KnownBlock(block));
        } else if (kind == LineKind::End) {
            size_t k = open.size();
            while (k > 0 && !EqualsIgnoreCase(open[k - 1], block)) --k;
            if (k == 0) k = open.size();
            if (k == 0) continue;  // closes nothing: left out
            while (open.size() >= k) {
                put("END:" + open.back());
                open.pop_back();
            }
            continue;
        }
        put(line);
    }
    (void)name;
    while (!open.empty()) {
        put("END:" + open.back());
        open.pop_back();
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseParams(std::string_view params, char separator) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i <= params.size()) {
        size_t start = i;
        bool quoted = false;
        while (i < params.size() && (quoted || params[i] != separator)) {
            if (params[i] == '"') quoted = !quoted;
            ++i;
        }
        std::string_view item = params.substr(start, i - start);
        // A parameter without a name ("=x", "=") says nothing and is dropped on every reading.
        if (!item.empty() && item.front() != '=') {
            size_t eq = item.find('=');
            if (eq == std::string_view::npos)
                out.emplace_back(std::string(item), std::string());
            else
                out.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
        }
        ++i;
    }
    return out;
}

std::string FindParam(std::string_view params, std::string_view name) {
    // The items are walked as ParseParams splits them, without making a list of them: a few
    // parameters are looked up on thousands of lines.
    size_t i = 0;
    while (i <= params.size()) {
        size_t start = i;
        bool quoted = false;
        while (i < params.size() && (quoted || params[i] != ';')) {
            if (params[i] == '"') quoted = !quoted;
            ++i;
        }
        std::string_view item = params.substr(start, i - start);
        ++i;
        if (item.empty() || item.front() == '=') continue;
        size_t eq = item.find('=');
        std::string_view n = item.substr(0, eq);
        if (!EqualsIgnoreCase(n, name)) continue;
        std::string_view v = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return std::string(v);
    }
    return {};
}

std::string StripParams(std::string_view params, std::initializer_list<std::string_view> names) {
    std::string out;
    for (auto& [n, v] : ParseParams(params)) {
        // Captured by name, not as the binding: clang before 16 cannot capture a binding.
        const auto& name = n;
        bool drop = std::any_of(names.begin(), names.end(),
                                [&](std::string_view x) { return EqualsIgnoreCase(name, x); });
        if (drop) continue;
        out += ';';
        out += n;
        if (!v.empty()) {
            out += '=';
            out += v;
        }
    }
    return out;
}

int IndexInList(std::string_view list, std::string_view keyword) {
    int index = 0;
    size_t pos = 0;
    while (true) {
        size_t bar = list.find('|', pos);
        std::string_view item = list.substr(pos, bar == std::string_view::npos ? bar : bar - pos);
        if (item == keyword) return index;
        if (bar == std::string_view::npos) return -1;
        pos = bar + 1;
        ++index;
    }
}

std::string ItemInList(std::string_view list, int index) {
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        pos = list.find('|', pos);
        if (pos == std::string_view::npos) return {};
        ++pos;
    }
    size_t bar = list.find('|', pos);
    return std::string(list.substr(pos, bar == std::string_view::npos ? bar : bar - pos));
}

namespace {
// Moves a cut position back so that it never falls inside a multi-byte character.
size_t CharBoundary(std::string_view s, size_t pos, size_t min) {
    while (pos > min && pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
    return pos;
}
}  // namespace

void AppendFolded(std::string& out, std::string_view line) {
    if (line.size() <= kMaxLineOctets) {
        out.append(line);
        out.append(kCRLF);
        return;
    }
    // First physical line: up to and including the first colon, then chunks of 74 after a blank.
    size_t colon = line.find(':');
    size_t head = colon == std::string_view::npos ? kMaxLineOctets : colon + 1;
    if (head > kMaxLineOctets) head = CharBoundary(line, kMaxLineOctets, 1);
    out.append(line.substr(0, head));
    out.append(kCRLF);
    size_t pos = head;
    while (pos < line.size()) {
        size_t end = std::min(line.size(), pos + kMaxLineOctets - 1);
        if (end < line.size()) end = CharBoundary(line, end, pos + 1);
        out.push_back(' ');
        out.append(line.substr(pos, end - pos));
        out.append(kCRLF);
        pos = end;
    }
}

}  // namespace quillet
