#include "caldav/ResourceMap.h"

#include "vantrel/Util.h"

#include <sstream>

namespace caldav {

const Resource* ResourceMap::Find(const std::string& uid) const {
    auto it = FByUid.find(uid);
    return it == FByUid.end() ? nullptr : &it->second;
}

std::string ResourceMap::Encode() const {
    std::string out;
    for (const auto& [uid, r] : FByUid) {
        if (!out.empty()) out += ' ';
        out += vantrel::PercentEncode(uid, "-_.@") + ',' + vantrel::PercentEncode(r.Path, "-_./@") + ',' +
               vantrel::PercentEncode(r.ETag, "-_.");
    }
    return out;
}

std::optional<ResourceMap> ResourceMap::Decode(const std::string& text) {
    ResourceMap out;
    std::istringstream in(text);
    for (std::string entry; in >> entry;) {
        const auto a = entry.find(','), b = entry.find(',', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos) return std::nullopt;
        std::string uid, path, etag;
        if (!vantrel::PercentDecode(entry.substr(0, a), uid) || !vantrel::PercentDecode(entry.substr(a + 1, b - a - 1), path) ||
            !vantrel::PercentDecode(entry.substr(b + 1), etag) || uid.empty() || path.empty())
            return std::nullopt;
        out.FByUid[uid] = {path, etag};
    }
    return out;
}

}  // namespace caldav
