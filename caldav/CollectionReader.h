#pragma once
// What a collection holds, asked as cheaply as the server allows: the changes since a sync token
// (one REPORT when nothing changed), else every member's ETag; and the members' data by address.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "caldav/DavClient.h"

namespace caldav {

struct Listing {
    bool Complete = false;                       // Changed holds every member (no token, or none accepted)
    std::map<std::string, std::string> Changed;  // member path → ETag
    std::set<std::string> Deleted;               // member paths the token reports gone
    std::string Token;                           // the server's new sync token; empty when it gives none
};

// With a token the server refuses or forgot (or none), the whole listing. Throws DavError when
// the collection cannot be listed at all.
Listing ListChanges(DavClient& client, const std::string& collectionUrl, const std::string& token);

struct FetchedResource {
    std::string Path, ETag, Data;
};

// The members' ETags and calendar data by calendar-multiget, a bounded number per request; a
// member gone meanwhile is left out.
std::vector<FetchedResource> FetchResources(DavClient& client, const std::string& collectionUrl,
                                            const std::vector<std::string>& paths);

}  // namespace caldav
