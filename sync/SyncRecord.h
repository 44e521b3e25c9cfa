#pragma once
// What both sides held at the end of the last sync, per item: the server's version tag of it and
// the fingerprint of the local copy. Only this tells a deletion on one side from an item new on
// the other, and a change from an unchanged item.
#include <map>
#include <optional>
#include <string>

namespace synccore {

// The calendar property the record is kept in: it is written with the items it describes, in
// one save, so the two can never disagree after a crash.
inline constexpr const char* kRecordProperty = "X-ORVELLE-SYNCSTATE";

struct RecordEntry {
    std::string RemoteTag;  // the server's version of the item (an ETag, an edit version, a hash)
    std::string LocalHash;  // ContentHash of the local copy; empty when not known
    bool operator==(const RecordEntry&) const = default;
};

class SyncRecord {
public:
    bool Present() const { return FPresent; }
    void SetPresent(bool v) { FPresent = v; }
    const std::map<std::string, RecordEntry>& Entries() const { return FEntries; }
    const RecordEntry* Find(const std::string& key) const;
    bool Has(const std::string& key) const { return FEntries.count(key) != 0; }
    void Put(const std::string& key, RecordEntry e) { FEntries[key] = std::move(e), FPresent = true; }
    void Erase(const std::string& key) { FEntries.erase(key); }
    size_t Size() const { return FEntries.size(); }

    // "1 key,tag,hash key,tag,hash …", each field percent-encoded.
    std::string Encode() const;
    // Empty when the text is damaged: a record that cannot be read must stop the sync.
    static std::optional<SyncRecord> Decode(const std::string& text);

private:
    bool FPresent = false;
    std::map<std::string, RecordEntry> FEntries;
};

}  // namespace synccore
