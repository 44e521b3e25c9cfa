#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/ContentLine.h"

namespace quillet {

// The file line of each line of a block's inner text: runs of consecutive lines, the first held
// in place, so that a block without folded or skipped lines costs no allocation.
struct QUILLET_EXPORT LineMap {
    int first = 0;  // file line of the text's line 0
    std::vector<std::pair<int, int>> more;  // (index in the text, file line) where a run starts

    void Add(size_t index, int line) {
        const int i = static_cast<int>(index);
        if (i == 0) first = line;
        else if (line != LineOf(index)) more.emplace_back(i, line);
    }
    int LineOf(size_t index) const {
        const int i = static_cast<int>(index);
        for (auto it = more.rbegin(); it != more.rend(); ++it)
            if (it->first <= i) return it->second + (i - it->first);
        return first + i;
    }
};

// One content line (or one component the library does not model) as read from a file.
// Name and Value are what clients see; Params and RawValue carry the rest of the line so that
// nothing is lost when the entry is written back.
struct QUILLET_EXPORT PropertyEntry {
    std::string Name;
    std::string Value;
    std::string Params;    // ";CN=\"Ann\";PARTSTAT=ACCEPTED" as read, or empty
    std::string RawValue;  // the value text exactly as after the colon
    bool IsComponent = false;  // Value holds the inner lines of BEGIN:Name … END:Name
    int Line = 0;              // line of the file it was read from (its BEGIN for a block), 0 when made

    PropertyEntry() = default;
    PropertyEntry(std::string name, std::string value)
        : Name(std::move(name)), Value(std::move(value)) {}
    PropertyEntry(const PropertyEntry& o);
    PropertyEntry& operator=(const PropertyEntry& o);
    PropertyEntry(PropertyEntry&&) noexcept = default;
    PropertyEntry& operator=(PropertyEntry&&) noexcept = default;

    // For a block read from a file: the file line of each line of Value.
    const LineMap& InnerLines() const;
    void SetInnerLines(LineMap lines) { Block().lines = std::move(lines); }
    // While the text it was read from is held, a block the reader reads further keeps its inner
    // lines here instead of in Value (see ReadContentLines); empty otherwise.
    const ContentLineRange& Inner() const;
    void SetInner(const ContentLineRange& inner) { Block().inner = inner; }
    // Empties both; the record itself is kept for the next block read into this (pooled) entry.
    void ClearBlock() {
        if (block_) *block_ = BlockSource();
    }

    // item("Name") / item("Value"), the keyed access clients use.
    const std::string& operator()(std::string_view key) const {
        return key == "Name" ? Name : Value;
    }

    void SetValue(std::string v) {
        RawValue = v;
        Value = std::move(v);
    }

    // The entry as text: "NAME;PARAMS:VALUE", or a whole BEGIN … END block, whose inner blocks
    // are closed where their reading closed them.
    std::string ToString() const;

private:
    // What only a block has lives apart: most entries are lines, and a calendar keeps thousands
    // of them (its X-properties), each of which would carry the room for it.
    struct BlockSource {
        LineMap lines;
        ContentLineRange inner;
    };
    BlockSource& Block() {
        if (!block_) block_ = std::make_unique<BlockSource>();
        return *block_;
    }
    std::unique_ptr<BlockSource> block_;
};

}  // namespace quillet
