#pragma once
// Where each item of a synced calendar lives on the server: its UID's resource (one per UID, the
// series with its changed occurrences) and the ETag last seen of it. Kept in a calendar property
// beside the sync record, so that a new item's address is stored before it is sent.
#include <map>
#include <optional>
#include <string>

namespace caldav {

inline constexpr const char* kResourcesProperty = "X-ORVELLE-CALDAV-RESOURCES";
inline constexpr const char* kTokenProperty = "X-ORVELLE-CALDAV-TOKEN";

struct Resource {
    std::string Path;  // the member's path on the server
    std::string ETag;  // empty: not known to be stored there yet (sent, reply not read)
    bool operator==(const Resource&) const = default;
};

class ResourceMap {
public:
    const Resource* Find(const std::string& uid) const;
    void Put(const std::string& uid, Resource r) { FByUid[uid] = std::move(r); }
    void Erase(const std::string& uid) { FByUid.erase(uid); }
    const std::map<std::string, Resource>& All() const { return FByUid; }

    // "uid,path,etag uid,path,etag …", each field percent-encoded.
    std::string Encode() const;
    // Nothing when the text is damaged.
    static std::optional<ResourceMap> Decode(const std::string& text);

    bool operator==(const ResourceMap&) const = default;

private:
    std::map<std::string, Resource> FByUid;
};

}  // namespace caldav
