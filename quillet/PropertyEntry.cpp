/*
 * Gives an entry value-style copying: the block record behind the unique pointer is copied deeply,
 * so a copy shares nothing with its source. ToString rebuilds the entry's text, either as one line
 * or as a whole BEGIN … END block.
 */
#include "quillet/PropertyEntry.h"

#include "quillet/internal/ContentLines.h"

namespace quillet {

PropertyEntry::PropertyEntry(const PropertyEntry& o)
    : Name(o.Name), Value(o.Value), Params(o.Params), RawValue(o.RawValue), IsComponent(o.IsComponent), Line(o.Line),
      block_(o.block_ ? std::make_unique<BlockSource>(*o.block_) : nullptr) {}

PropertyEntry& PropertyEntry::operator=(const PropertyEntry& o) {
    // The full copy is made first and then moved in, so an exception while copying leaves the
    // target as it was.
    if (this != &o) *this = PropertyEntry(o);
    return *this;
}

const LineMap& PropertyEntry::InnerLines() const {
    static const LineMap none;
    return block_ ? block_->lines : none;
}

const ContentLineRange& PropertyEntry::Inner() const {
    static const ContentLineRange none;
    return block_ ? block_->inner : none;
}

std::string PropertyEntry::ToString() const {
    if (IsComponent) {
        std::string s = "BEGIN:" + Name;
        // An empty block is written as just its two lines, "BEGIN:X" and "END:X", with no empty
        // line between them.
        if (!Value.empty()) {
            s += kCRLF;
            s += BalancedBlockText(Name, Value);
        }
        s += kCRLF;
        s += "END:" + Name;
        return s;
    }
    // With parameters, the value is written from RawValue, the text after the colon as read;
    // without them, Value is written.
    if (!Params.empty()) return Name + Params + ":" + RawValue;
    return Name + ":" + Value;
}

}  // namespace quillet
