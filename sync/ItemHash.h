#pragma once
// The fingerprint of an item's content, to tell "changed since the last sync" without any mark:
// an edit made by hand in a text editor changes it as an edit in Orvelle does.
#include <string>
#include <string_view>

namespace quillet {
class Component;
class Event;
class Todo;
}  // namespace quillet

namespace synccore {

// The mark Orvelle's editors set on an item changed since the last sync.
inline constexpr const char* kModifiedMark = "X-VOD-ISMODIFIED";

// 16 hexadecimal digits over the component's lines in a fixed order, leaving out what a save or a
// sync writes by itself (the stamps, the modified mark, the markers of the sync backends), so
// that only a change of the content changes it.
std::string ContentHash(std::string_view componentText);
std::string ContentHash(quillet::Event& e);
std::string ContentHash(quillet::Todo& t);

// The key of an item on both sides: its UID, and for one changed occurrence of a series "|" and
// its RECURRENCE-ID in UTC seconds.
std::string ItemKey(const quillet::Component& c);

bool IsModified(const quillet::Component& c);

}  // namespace synccore
