/*
 * Reads a CalDAV collection in two steps. ListChanges asks for the members changed since a sync
 * token with one sync-collection REPORT; when the reply is not 207, it lists every member's ETag
 * by a Depth-1 PROPFIND instead. FetchResources then gets the data of chosen member paths by
 * calendar-multiget REPORTs. Each reply is parsed as a multistatus, hrefs are resolved against the
 * collection URL into paths, and the collection's own entry and any sub-collections are skipped. A
 * reply that cannot be parsed throws DavError.
 */
#include "caldav/CollectionReader.h"

#include "caldav/DavAddress.h"
#include "caldav/DavError.h"
#include "caldav/DavXml.h"
#include "vantrel/Util.h"

#include <algorithm>

namespace caldav {

namespace {

// Members per calendar-multiget: a first sync of thousands of items goes in a few requests
// without any one reply growing without bound.
constexpr size_t kPerMultiget = 500;

// Depth 0 is used for sync-collection, whose sync-level already says how deep to go; Depth 1 is
// used for the PROPFIND and the multiget.
const DavHeaders kXml0{{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "0"}};
const DavHeaders kXml1{{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "1"}};

// An href may be relative or absolute, and resolving it and then taking the path gives one form to
// compare with stored paths.
std::string MemberPath(const std::string& collectionUrl, const std::string& href) {
    return PathOf(ResolveAddress(collectionUrl, href));
}

// True when resourcetype lists DAV:collection among its children.
bool IsCollection(const DavResponse& r) {
    const DavProp* t = r.Find(kDavNs, "resourcetype");
    return t && std::find(t->Children.begin(), t->Children.end(), QName(kDavNs, "collection")) != t->Children.end();
}

Multistatus Parsed(const DavReply& r, const std::string& url) {
    Multistatus ms;
    if (!ParseMultistatus(r.Body, ms)) throw DavError("The server's list of " + url + " cannot be read");
    return ms;
}

Listing FullListing(DavClient& client, const std::string& collectionUrl) {
    const DavReply r = client.Send(
        "PROPFIND", collectionUrl,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/>"
        "<d:getetag/></d:prop></d:propfind>",
        kXml1);
    if (r.Status == 401 || r.Status == 403)
        throw DavError("The server refused the user name or password for " + collectionUrl, r.Status);
    if (r.Status == 404) throw DavError("The calendar " + collectionUrl + " is no longer on the server", r.Status);
    if (r.Status != 207)
        throw DavError("The server did not list " + collectionUrl + " (" + std::to_string(r.Status) + ")", r.Status);
    Listing out;
    // A PROPFIND names every member, so a caller may treat any stored path missing from Changed as
    // gone.
    out.Complete = true;
    const std::string own = PathOf(collectionUrl);
    for (const DavResponse& m : Parsed(r, collectionUrl).Responses) {
        const std::string path = MemberPath(collectionUrl, m.Href);
        // The collection lists itself in a Depth-1 reply.
        if (SamePath(path, own) || IsCollection(m)) continue;
        const DavProp* etag = m.Find(kDavNs, "getetag");
        // A member without getetag is recorded with an empty ETag.
        out.Changed[path] = etag ? etag->Text : std::string();
    }
    return out;
}

}  // namespace

Listing ListChanges(DavClient& client, const std::string& collectionUrl, const std::string& token) {
    // With an empty token, an empty sync-token element asks for every member; a given token is
    // XML-escaped.
    const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:sync-collection xmlns:d=\"DAV:\">" +
                             (token.empty() ? std::string("<d:sync-token/>")
                                            : "<d:sync-token>" + XmlEscape(token) + "</d:sync-token>") +
                             "<d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>";
    const DavReply r = client.Send("REPORT", collectionUrl, body, kXml0);
    if (r.Status != 207) {
        // A token the server forgot or never gave (403/409, valid-sync-token), or no support for
        // the report at all: the ETags of every member tell the same.
        vantrel::WriteLog("caldav: no changes by token from " + collectionUrl + " (" + std::to_string(r.Status) +
                          "); listing every member");
        return FullListing(client, collectionUrl);
    }
    Listing out;
    // A reply to a real token holds only the changes, so the listing is complete only when no
    // token was sent.
    out.Complete = token.empty();
    const Multistatus ms = Parsed(r, collectionUrl);
    // This is empty when the server gives no new token.
    out.Token = ms.SyncToken;
    const std::string own = PathOf(collectionUrl);
    for (const DavResponse& m : ms.Responses) {
        const std::string path = MemberPath(collectionUrl, m.Href);
        if (SamePath(path, own) || IsCollection(m)) continue;
        // A member reported with status 404 is one deleted since the token.
        if (m.Status == 404) {
            out.Deleted.insert(path);
            continue;
        }
        const DavProp* etag = m.Find(kDavNs, "getetag");
        out.Changed[path] = etag ? etag->Text : std::string();
    }
    return out;
}

std::vector<FetchedResource> FetchResources(DavClient& client, const std::string& collectionUrl,
                                            const std::vector<std::string>& paths) {
    std::vector<FetchedResource> out;
    // For example, 1,200 paths go in three requests of 500, 500 and 200; no paths means no request
    // and an empty result.
    for (size_t from = 0; from < paths.size(); from += kPerMultiget) {
        std::string body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:calendar-multiget xmlns:d=\"DAV:\" "
            "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:getetag/><c:calendar-data/></d:prop>";
        for (size_t i = from; i < std::min(paths.size(), from + kPerMultiget); ++i)
            body += "<d:href>" + XmlEscape(paths[i]) + "</d:href>";
        body += "</c:calendar-multiget>";
        const DavReply r = client.Send("REPORT", collectionUrl, body, kXml1);
        // Any status other than 207 throws, and the batches already gathered are dropped.
        if (r.Status != 207)
            throw DavError("The server did not give the items of " + collectionUrl + " (" + std::to_string(r.Status) +
                               ")",
                           r.Status);
        for (const DavResponse& m : Parsed(r, collectionUrl).Responses) {
            const DavProp* data = m.Find(kCalDavNs, "calendar-data");
            // A response without calendar-data, such as a member deleted meanwhile, is left out.
            if (!data) continue;
            const DavProp* etag = m.Find(kDavNs, "getetag");
            out.push_back({MemberPath(collectionUrl, m.Href), etag ? etag->Text : std::string(), data->Text});
        }
    }
    return out;
}

}  // namespace caldav
