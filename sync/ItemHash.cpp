/*
 * Gives items a stable identity and a content fingerprint for syncing. ContentHash hashes a
 * component's own property lines, minus timestamp and sync bookkeeping properties, together with
 * its sub-component blocks. Both sets are sorted first, so reordering does not change the hash.
 * ItemKey combines the UID with the recurrence id, and IsModified reads the modified mark.
 */
#include "sync/ItemHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "quillet/Event.h"
#include "quillet/Todo.h"
#include "sync/ComponentText.h"

namespace synccore {

namespace {

// Written by saves and syncs, never a change of the user's.
bool Ignored(const std::string& name) {
    // The modified mark itself is excluded, so setting it does not change the hash. The
    // rfind(prefix, 0) calls are prefix tests.
    return name == "DTSTAMP" || name == "CREATED" || name == "LAST-MODIFIED" || name == kModifiedMark ||
           name.rfind("X-VANTREL-", 0) == 0 || name.rfind("X-ORVELLE-SYNC", 0) == 0;
}

// XORs in each byte, then multiplies by a fixed constant.
void Feed(std::uint64_t& h, std::string_view s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= 0xff;  // a line end, so that "ab","c" differs from "a","bc"
    h *= 1099511628211ull;
}

}  // namespace

std::string ContentHash(std::string_view componentText) {
    const ComponentLines c = SplitComponent(componentText);
    std::vector<std::string_view> lines;
    for (const auto& p : c.Props)
        if (!Ignored(PropertyName(p))) lines.push_back(p);
    // Ignored names are filtered only among the component's own lines, and lines inside blocks are
    // hashed as they are.
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> blocks;
    for (const auto& b : c.Blocks) blocks.push_back(b);
    std::sort(blocks.begin(), blocks.end());
    std::uint64_t h = 14695981039346656037ull;
    for (auto l : lines) Feed(h, l);
    for (const auto& b : blocks) Feed(h, b);
    char out[17];
    // Always 16 zero-padded hex digits, and the 17th byte holds the terminator.
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string ContentHash(quillet::Event& e) { return ContentHash(e.ToString()); }
std::string ContentHash(quillet::Todo& t) { return ContentHash(t.ToString()); }

std::string ItemKey(const quillet::Component& c) {
    // A component without a UID still gets a key, starting out empty.
    std::string key = c.UID() ? c.UID()->Value() : std::string();
    const quillet::Date_TimePtr& rid = c.RecurID();
    // An override is told apart from its master by appending "|" and the recurrence id's UTC
    // seconds.
    if (rid && rid->IsSet()) key += "|" + std::to_string(quillet::ToSeconds(rid->GetUTC()));
    return key;
}

// Only the exact value "1" counts as modified.
bool IsModified(const quillet::Component& c) { return c.GetXPropValue(kModifiedMark) == "1"; }

}  // namespace synccore
