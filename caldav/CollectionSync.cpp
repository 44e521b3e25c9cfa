#include "caldav/CollectionSync.h"

#include "caldav/CollectionReader.h"
#include "caldav/DavAddress.h"
#include "caldav/DavError.h"
#include "caldav/ResourceMap.h"
#include "caldav/ResourceText.h"
#include "platform/FileLock.h"
#include "quillet/Event.h"
#include "quillet/PropertyEntry.h"
#include "quillet/TimeZone.h"
#include "quillet/Todo.h"
#include "quillet/iCalendar.h"
#include "sync/FieldMerge.h"
#include "sync/FilePrint.h"
#include "sync/ItemHash.h"
#include "sync/KeptCopies.h"
#include "sync/SyncPlan.h"
#include "sync/SyncRecord.h"
#include "vantrel/Util.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace caldav {

namespace {

using synccore::Action;

// Thrown when the file changed between its reading and a write of the run.
struct ChangedMeanwhile {};
// How long a write waits for a save of Orvelle's to finish.
constexpr int kFileLockWaitMs = 30000;
constexpr int kPasses = 3;

// One item of the local file.
struct LocalRef {
    quillet::EventPtr Event;
    quillet::TodoPtr Todo;
    quillet::Component& C() const {
        if (Event) return *Event;
        return *Todo;
    }
    std::string Own() const { return Event ? Event->ToString() : Todo->ToString(); }
    const char* Kind() const { return Event ? "VEVENT" : "VTODO"; }
    std::string Hash() const { return Event ? synccore::ContentHash(*Event) : synccore::ContentHash(*Todo); }
};

// One item as the server holds it now.
struct RemoteComp {
    std::string Own;
    bool IsTodo = false;
    std::string Uid, Hash, Path, ETag;
    std::int64_t Changed = 0;
};

std::string UidOf(const quillet::Component& c) { return c.UID() ? c.UID()->Value() : std::string(); }
std::string UidOfKey(const std::string& key) { return key.substr(0, key.find('|')); }

// The keys of one UID in a map by key: the UID itself, and "UID|…" for its changed occurrences.
// Found by lookup, since a run may send thousands of UIDs.
template <typename Map>
std::vector<typename Map::iterator> OfUid(Map& m, const std::string& uid) {
    std::vector<typename Map::iterator> out;
    if (auto it = m.find(uid); it != m.end()) out.push_back(it);
    const std::string prefix = uid + "|";
    for (auto it = m.lower_bound(prefix); it != m.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it);
    return out;
}

template <typename Map>
void EraseUid(Map& m, const std::string& uid) {
    for (auto it : OfUid(m, uid)) m.erase(it);
}

std::int64_t ChangedAt(const quillet::Component& c) {
    const quillet::Date_TimePtr& m = c.Last_Modified();
    return m && m->IsSet() ? quillet::ToSeconds(m->GetUTC()) : 0;
}

std::string TitleOf(const quillet::Component& c) {
    const std::string t = c.Summary() ? c.Summary()->Value() : std::string();
    return t.empty() ? UidOf(c) : t;
}

std::map<std::string, LocalRef> LocalIndex(quillet::iCalendar& doc) {
    std::map<std::string, LocalRef> out;
    for (const auto& e : doc.Events()) out[synccore::ItemKey(*e)] = {e, nullptr};
    for (const auto& t : doc.Todos()) out[synccore::ItemKey(*t)] = {nullptr, t};
    return out;
}

std::string Wrapped(const char* kind, const std::string& own) {
    std::string text = "BEGIN:" + std::string(kind) + "\r\n" + own;
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    return text + "END:" + kind + "\r\n";
}

// A member name for a new UID: the UID itself when it is plain, else a hash of it.
std::string MemberName(const std::string& uid) {
    bool plain = !uid.empty() && uid.size() <= 120;
    for (unsigned char c : uid)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '@') plain = false;
    if (plain) return uid + ".ics";
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : uid) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("orvelle-") + hex + ".ics";
}

std::string ReadProperty(quillet::iCalendar& doc, const char* name) { return doc.GetXPropValue(name); }

void WriteProperty(quillet::iCalendar& doc, const char* name, const std::string& value) {
    if (value.empty()) {
        std::vector<quillet::PropertyEntry*> drop;
        for (const auto& p : doc.XProp())
            if (p && p->Name == name) drop.push_back(p.get());
        for (auto* p : drop) doc.XProp().RemoveObject(p);
        return;
    }
    doc.SetXPropValue(name, value);
}

}  // namespace

CollectionSync::CollectionSync(DavClient& client, std::string collectionUrl, std::string fileName,
                               std::string keepFolder)
    : FClient(client), FUrl(std::move(collectionUrl)), FFile(std::move(fileName)), FKeepFolder(std::move(keepFolder)) {
    if (!FUrl.empty() && FUrl.back() != '/') FUrl += '/';
}

SyncOutcome CollectionSync::Run() {
    SyncOutcome out;
    try {
        for (int pass = 1;; ++pass) {
            try {
                out = SyncOutcome();
                RunPass(out);
                break;
            } catch (const ChangedMeanwhile&) {
                vantrel::WriteLog("caldav: " + FFile + " changed during the sync; its changes are merged");
                if (pass == kPasses)
                    throw DavError("The local file " + FFile +
                                   " kept changing during the sync; it was left as it is and is synced again by the "
                                   "next run");
            }
        }
    } catch (const std::exception& e) {
        out.Error = e.what();
    }
    if (!out.Error.empty()) vantrel::WriteLog("caldav: syncerror: " + FFile + ": " + out.Error);
    if (!out.Attention.empty()) vantrel::WriteLog("caldav: needs attention: " + FFile + ": " + out.Attention);
    return out;
}

void CollectionSync::RunPass(SyncOutcome& out) {
    // The local side: the file, the record of the last sync, where each UID lives, the token.
    std::error_code ec;
    const bool exists = std::filesystem::exists(FFile, ec);
    if (ec) throw DavError("Cannot reach the local file " + FFile);
    auto doc = quillet::iCalendar::Create();
    std::string readPrint;
    if (exists) {
        readPrint = synccore::FilePrint(FFile);
        doc->LoadFromFile(FFile);
    } else {
        doc->SetVersion(std::make_shared<quillet::Text>("2.0"));
        doc->SetProdID(std::make_shared<quillet::Text>("-//Orvelle//Orvelle//EN"));
    }
    auto saveOver = [&] {
        // Under the file's lock, which Orvelle's saves take too: no save can land between the
        // check and the write.
        platform::TFileLock lock;
        if (!lock.Acquire(FFile, kFileLockWaitMs))
            throw DavError("The local file " + FFile + " stayed locked by another program; it is synced again by the next run");
        if (synccore::FilePrint(FFile) != readPrint) throw ChangedMeanwhile();
        doc->SaveToFile(FFile);
        readPrint = synccore::FilePrint(FFile);
    };
    const std::vector<quillet::LoadWarning> warnings = doc->LoadWarnings();
    const std::string recordText = FExport ? std::string() : ReadProperty(*doc, synccore::kRecordProperty);
    const std::string resourcesText = FExport ? std::string() : ReadProperty(*doc, kResourcesProperty);
    const std::string token = FExport ? std::string() : ReadProperty(*doc, kTokenProperty);
    synccore::SyncRecord record;
    if (!recordText.empty()) {
        auto r = synccore::SyncRecord::Decode(recordText);
        if (!r) throw DavError("The record of the last sync in " + FFile + " is damaged; the file was left as it is");
        record = *r;
    }
    auto decodedResources = ResourceMap::Decode(resourcesText);
    if (!decodedResources)
        throw DavError("The list of server items in " + FFile + " is damaged; the file was left as it is");
    ResourceMap resources = *decodedResources;

    // The server's side: what changed since the token (or everything), and the data of what did.
    const Listing listing = ListChanges(FClient, FUrl, token);
    std::map<std::string, std::string> uidAtPath;
    for (const auto& [uid, r] : resources.All()) uidAtPath[r.Path] = uid;
    std::vector<std::string> toFetch;
    std::set<std::string> goneUids;
    for (const auto& [path, etag] : listing.Changed) {
        auto u = uidAtPath.find(path);
        if (u != uidAtPath.end()) {
            const Resource* r = resources.Find(u->second);
            if (!r->ETag.empty() && r->ETag == etag) continue;  // our own change, or none
        }
        toFetch.push_back(path);
    }
    for (const auto& path : listing.Deleted)
        if (auto u = uidAtPath.find(path); u != uidAtPath.end()) goneUids.insert(u->second);
    if (listing.Complete)
        for (const auto& [uid, r] : resources.All())
            if (!listing.Changed.count(r.Path)) goneUids.insert(uid);

    std::map<std::string, RemoteComp> remote;   // fetched items by key
    std::map<std::string, std::string> zones;   // the fetched resources' time zones by TZID
    std::map<std::string, Resource> fetchedAt;  // UID → where and at which ETag it was fetched
    bool unreadable = false;
    auto takeIn = [&](const std::vector<FetchedResource>& got, const std::vector<std::string>& asked) {
        std::set<std::string> arrived;
        for (const FetchedResource& f : got) {
            arrived.insert(f.Path);
            auto rdoc = quillet::iCalendar::Create();
            try {
                rdoc->TryParse(f.Data);
            } catch (const std::exception& e) {
                vantrel::WriteLog("caldav: " + f.Path + " cannot be read: " + e.what());
                unreadable = true;
                continue;
            }
            std::set<std::string> uids;
            auto add = [&](quillet::Component& c, std::string own, std::string hash, bool todo) {
                const std::string uid = UidOf(c);
                uids.insert(uid);
                remote[synccore::ItemKey(c)] = {std::move(own), todo, uid, std::move(hash), f.Path, f.ETag, ChangedAt(c)};
                fetchedAt[uid] = {f.Path, f.ETag};
                goneUids.erase(uid);
            };
            for (const auto& e : rdoc->Events()) add(*e, e->ToString(), synccore::ContentHash(*e), false);
            for (const auto& t : rdoc->Todos()) add(*t, t->ToString(), synccore::ContentHash(*t), true);
            for (const auto& z : rdoc->TimeZones()) zones[z->TZID()] = z->ToString();
            // The address held another UID before: that one is gone from the server.
            if (auto u = uidAtPath.find(f.Path); u != uidAtPath.end() && !uids.count(u->second))
                goneUids.insert(u->second);
        }
        for (const auto& path : asked)
            if (!arrived.count(path))
                if (auto u = uidAtPath.find(path); u != uidAtPath.end() && !fetchedAt.count(u->second))
                    goneUids.insert(u->second);
    };
    takeIn(FetchResources(FClient, FUrl, toFetch), toFetch);

    auto remoteItemsFrom = [&](const synccore::SyncRecord& rec) {
        std::map<std::string, synccore::RemoteItem> items;
        for (const auto& [key, entry] : rec.Entries()) {
            const std::string uid = UidOfKey(key);
            if (fetchedAt.count(uid) || goneUids.count(uid)) continue;
            const Resource* r = resources.Find(uid);
            if (!r && listing.Complete) continue;
            items[key] = {entry.RemoteTag, 0};
        }
        for (const auto& [key, c] : remote) items[key] = {c.Hash, c.Changed};
        return items;
    };
    std::map<std::string, synccore::RemoteItem> remoteItems = remoteItemsFrom(record);
    // Where each UID is at the server now: the fetched ones where they were fetched; the unchanged
    // ones where they were; the gone ones nowhere.
    for (const auto& uid : goneUids) resources.Erase(uid);
    for (const auto& [uid, at] : fetchedAt) resources.Put(uid, at);

    std::map<std::string, LocalRef> local = LocalIndex(*doc);
    auto localItemsOf = [](const std::map<std::string, LocalRef>& refs) {
        std::map<std::string, synccore::LocalItem> items;
        for (const auto& [key, ref] : refs) items[key] = {ref.Hash(), synccore::IsModified(ref.C()), ChangedAt(ref.C())};
        return items;
    };
    synccore::Safety safety;
    safety.LoadedWithWarnings = !warnings.empty();
    if (!warnings.empty()) safety.Warning = warnings.front().ToString();
    synccore::Plan plan = synccore::MakePlan(record, localItemsOf(local), remoteItems, safety);
    if (!plan.Attention.empty()) {
        out.Attention = plan.Attention;
        if (exists) {
            const std::string copy = synccore::KeepCopyBeside(FFile, std::time(nullptr));
            vantrel::WriteLog("caldav: a copy of " + FFile + " before the sync is kept in " + copy);
        }
    }

    // Items the plan fetches that did not change at the server were not fetched yet (a file that
    // lost them, a first sync that links both sides).
    {
        std::vector<std::string> more;
        std::set<std::string> seen;
        for (const auto& d : plan.Decisions)
            if (d.What == Action::Fetch && !remote.count(d.Key))
                if (const Resource* r = resources.Find(UidOfKey(d.Key)); r && seen.insert(r->Path).second)
                    more.push_back(r->Path);
        if (!more.empty()) takeIn(FetchResources(FClient, FUrl, more), more);
    }

    bool changedHere = false;
    std::map<std::string, std::string> tagNow;  // key → the server's tag after this run
    for (const auto& [key, item] : remoteItems) tagNow[key] = item.Tag;
    const synccore::Carried all{true, {}, false};

    auto addZones = [&](const std::string& own) {
        for (const std::string& id : ZonesNamed(own)) {
            bool have = false;
            for (const auto& z : doc->TimeZones())
                if (z->TZID() == id) have = true;
            auto z = zones.find(id);
            if (have || z == zones.end()) continue;
            auto tz = std::make_shared<quillet::TimeZone>();
            tz->TryParse(z->second);
            doc->TimeZones().Add(tz);
        }
    };
    // The decisions that change the file; what is left goes to the server. Both sides holding the
    // same content is no conflict and needs nothing but the record.
    auto applyHere = [&](synccore::Plan& p) {
        for (auto& d : p.Decisions) {
            auto l = local.find(d.Key);
            auto r = remote.find(d.Key);
            auto tag = tagNow.find(d.Key);
            if (l != local.end() && tag != tagNow.end() && l->second.Hash() == tag->second) {
                if (synccore::IsModified(l->second.C())) {
                    l->second.C().RemoveXPropValue(synccore::kModifiedMark);
                    changedHere = true;
                }
                d.What = Action::Nothing;
                d.Conflict = false;
                continue;
            }
            if (d.Conflict) {
                const std::string localText = l == local.end() ? std::string() : Wrapped(l->second.Kind(), l->second.Own());
                const std::string remoteText =
                    r == remote.end() ? std::string() : Wrapped(r->second.IsTodo ? "VTODO" : "VEVENT", r->second.Own);
                const bool localWins = d.What == Action::Send || d.What == Action::DeleteThere;
                const std::string kept =
                    synccore::KeepConflict(FKeepFolder, d.Key, localText, remoteText, localWins, std::time(nullptr));
                const std::string title = l != local.end() ? TitleOf(l->second.C()) : d.Key;
                out.Conflicts.push_back(title + " (the other version is kept in " + kept + ")");
                vantrel::WriteLog("caldav: conflict: " + title + ", " + (localWins ? "the local" : "the server's") +
                                  " version wins; the other is kept in " + kept);
            }
            if (d.What == Action::DeleteHere) {
                if (l != local.end()) {
                    if (l->second.Event) doc->Events().RemoveEvent(l->second.Event);
                    else doc->Todos().RemoveObject(l->second.Todo.get());
                    local.erase(l);
                    changedHere = out.UpdatedHere = true;
                }
                tagNow.erase(d.Key);
                d.What = Action::Nothing;
            } else if (d.What == Action::Fetch) {
                if (r == remote.end()) continue;  // gone again meanwhile: the next run sees it
                const std::string merged =
                    synccore::MergeText(l == local.end() ? std::string() : l->second.Own(), r->second.Own, all);
                addZones(r->second.Own);
                if (l != local.end() && (l->second.Event != nullptr) == !r->second.IsTodo) {
                    if (l->second.Event) l->second.Event->TryParse(merged);
                    else l->second.Todo->TryParse(merged);
                    l->second.C().RemoveXPropValue(synccore::kModifiedMark);  // a losing change is kept aside
                } else {
                    if (l != local.end()) {
                        if (l->second.Event) doc->Events().RemoveEvent(l->second.Event);
                        else doc->Todos().RemoveObject(l->second.Todo.get());
                    }
                    LocalRef ref;
                    if (r->second.IsTodo) {
                        ref.Todo = quillet::Todo::Create();
                        ref.Todo->TryParse(merged);
                        doc->Todos().Add(ref.Todo);
                    } else {
                        ref.Event = quillet::Event::Create();
                        ref.Event->TryParse(merged);
                        doc->Events().Add(ref.Event);
                    }
                    local[d.Key] = ref;
                }
                tagNow[d.Key] = r->second.Hash;
                changedHere = out.UpdatedHere = true;
                d.What = Action::Nothing;
            } else if (d.What == Action::Forget) {
                tagNow.erase(d.Key);
                d.What = Action::Nothing;
            }
        }
    };
    applyHere(plan);

    // What goes to the server, by UID: the whole resource of the UID, or its deletion.
    std::set<std::string> sendUids;
    for (const auto& d : plan.Decisions)
        if (d.What == Action::Send || d.What == Action::DeleteThere) sendUids.insert(UidOfKey(d.Key));
    // A new UID's address is chosen and stored before anything is sent, so that a retry after a
    // lost reply finds it there instead of making a twin.
    bool newAddresses = false;
    for (const auto& uid : sendUids) {
        if (!OfUid(local, uid).empty() && !resources.Find(uid)) {
            resources.Put(uid, {PathOf(ResolveAddress(FUrl, MemberName(uid))), ""});
            newAddresses = true;
        }
    }
    if (newAddresses) {
        WriteProperty(*doc, kResourcesProperty, resources.Encode());
        saveOver();
    }

    std::vector<std::string> zoneTexts;
    for (const auto& z : doc->TimeZones()) zoneTexts.push_back(z->ToString());
    std::set<std::string> failedUids;
    std::vector<std::string> errors;
    for (const auto& uid : sendUids) {
        for (int attempt = 1;; ++attempt) {
            std::vector<std::pair<std::string, LocalRef>> items;
            for (auto it : OfUid(local, uid)) items.emplace_back(it->first, it->second);
            const Resource* at = resources.Find(uid);
            const std::string title = items.empty() ? uid : TitleOf(items.front().second.C());
            if (!at) break;  // deleted here, never stored there: nothing to do
            const std::string url = ResolveAddress(FUrl, at->Path);
            const auto known = fetchedAt.find(uid);
            // The ETag of the version this run saw: the fetched one, else the stored one.
            const std::string etag = known != fetchedAt.end() ? known->second.ETag : at->ETag;
            DavReply reply;
            try {
                if (items.empty()) {
                    reply = FClient.Send("DELETE", url, {}, {{"If-Match", etag.empty() ? "*" : etag}});
                } else {
                    std::vector<ItemText> texts;
                    for (const auto& [key, ref] : items) texts.push_back({ref.Kind(), ref.Own()});
                    DavHeaders headers{{"Content-Type", "text/calendar; charset=utf-8"}};
                    if (etag.empty()) headers.emplace_back("If-None-Match", "*");
                    else headers.emplace_back("If-Match", etag);
                    reply = FClient.Send("PUT", url, ResourceText(texts, zoneTexts), headers);
                }
            } catch (const DavError& e) {
                // The reply was lost: the address is stored, so the next run finds what the server
                // took and links it by its UID.
                errors.push_back("\"" + title + "\" was not confirmed by the server: " + e.what());
                failedUids.insert(uid);
                break;
            }
            const long s = reply.Status;
            if ((s >= 200 && s < 300) || (items.empty() && s == 404)) {
                EraseUid(tagNow, uid);
                out.UpdatedThere = true;
                if (items.empty()) {
                    resources.Erase(uid);
                    break;
                }
                for (auto& [key, ref] : items) {
                    if (synccore::IsModified(ref.C())) {
                        ref.C().RemoveXPropValue(synccore::kModifiedMark);
                        changedHere = true;
                    }
                    tagNow[key] = ref.Hash();
                }
                resources.Put(uid, {at->Path, reply.Header("ETag")});
                fetchedAt.erase(uid);
                break;
            }
            if (s == 412 && attempt == 1) {
                // Changed at the server since it was read: read it again and decide that UID anew
                // by the same rules.
                const std::vector<std::string> asked{at->Path};
                for (auto it = remote.begin(); it != remote.end();)
                    it = it->second.Uid == uid ? remote.erase(it) : std::next(it);
                fetchedAt.erase(uid);
                takeIn(FetchResources(FClient, FUrl, asked), asked);
                if (!fetchedAt.count(uid)) resources.Erase(uid), resources.Put(uid, {asked.front(), ""});
                synccore::SyncRecord sub;
                for (const auto& [key, entry] : record.Entries())
                    if (UidOfKey(key) == uid) sub.Put(key, entry);
                sub.SetPresent(record.Present());
                std::map<std::string, LocalRef> subLocal;
                for (auto it : OfUid(local, uid)) subLocal[it->first] = it->second;
                std::map<std::string, synccore::RemoteItem> subRemote;
                EraseUid(tagNow, uid);
                for (const auto& [key, c] : remote)
                    if (c.Uid == uid) subRemote[key] = {c.Hash, c.Changed}, tagNow[key] = c.Hash;
                synccore::Plan again = synccore::MakePlan(sub, localItemsOf(subLocal), subRemote, safety);
                applyHere(again);
                bool more = false;
                for (const auto& d : again.Decisions) more = more || d.What == Action::Send || d.What == Action::DeleteThere;
                if (!more) break;
                continue;
            }
            errors.push_back("\"" + title + "\" was refused by the server (" + std::to_string(s) + ")");
            failedUids.insert(uid);
            break;
        }
    }

    // The new record: every key on both sides, with the server's tag and the local fingerprint. A
    // UID that failed to go out keeps its old entries, so the next run sends it again.
    synccore::SyncRecord next;
    next.SetPresent(true);
    for (const auto& [key, ref] : local) {
        if (failedUids.count(UidOfKey(key))) continue;
        if (auto t = tagNow.find(key); t != tagNow.end()) next.Put(key, {t->second, ref.Hash()});
    }
    for (const auto& [key, entry] : record.Entries())
        if (failedUids.count(UidOfKey(key))) next.Put(key, entry);
    // A resource that could not be read keeps the old token, so the next run is told of it again.
    std::string nextToken = unreadable ? token : listing.Token;
    // The token was given before this run's own changes; a server does not report an item made
    // and deleted after a token, so one made here must not be left behind it. When everything
    // since is this run's own doing, the server's newer token is taken.
    if (!unreadable && out.UpdatedThere && !listing.Token.empty()) {
        const Listing after = ListChanges(FClient, FUrl, listing.Token);
        std::map<std::string, std::string> etagAt;
        for (const auto& [uid, r] : resources.All()) etagAt[r.Path] = r.ETag;
        bool ours = !after.Complete && !after.Token.empty();
        for (const auto& [path, etag] : after.Changed)
            if (auto e = etagAt.find(path); e == etagAt.end() || e->second.empty() || e->second != etag) ours = false;
        for (const auto& path : after.Deleted)
            if (etagAt.count(path)) ours = false;
        if (ours) nextToken = after.Token;
    }
    const std::string nextRecord = next.Encode(), nextResources = resources.Encode();
    // Nothing changed: the file is not written.
    if (changedHere || !exists || nextRecord != recordText || nextResources != resourcesText || nextToken != token) {
        WriteProperty(*doc, synccore::kRecordProperty, nextRecord);
        WriteProperty(*doc, kResourcesProperty, nextResources);
        WriteProperty(*doc, kTokenProperty, nextToken);
        saveOver();
    }
    if (!errors.empty()) {
        std::string text;
        for (const auto& e : errors) text += (text.empty() ? "" : "; ") + e;
        throw DavError(text);
    }
}

}  // namespace caldav
