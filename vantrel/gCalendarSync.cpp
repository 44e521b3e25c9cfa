// The two-way synchronisation of a Google calendar with its local file: the first backend of the
// sync core (sync/). The core decides from the record of the last sync; this file gathers the two
// sides, speaks the service's batch protocol and folds the service's changes into the local file.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <pugixml.hpp>

#include "platform/FileLock.h"
#include "quillet/Todo.h"
#include "sync/FieldMerge.h"
#include "sync/FilePrint.h"
#include "sync/ItemHash.h"
#include "sync/KeptCopies.h"
#include "sync/SyncPlan.h"
#include "vantrel/Errors.h"
#include "vantrel/Request.h"
#include "vantrel/ServicePaths.h"
#include "vantrel/SyncStage.h"
#include "vantrel/SyncTime.h"
#include "vantrel/Util.h"
#include "vantrel/gCalendar.h"

namespace vantrel {

namespace {

using synccore::Action;
using synccore::kModifiedMark;

// The record of an earlier version: the keys of the last download, without versions.
const char* kLegacyRecord = "X-VANTREL-SYNCED";

bool Flagged(quillet::Component& c) { return synccore::IsModified(c); }

quillet::DateValue CarrierDate() { return quillet::FieldsToValue({1800, 1, 1, 0, 0, 0}); }

// A to-do carrier starts on 1800-01-01 00:00, whichever clock the service gave it back on.
bool IsCarrier(quillet::Event& e) {
    const quillet::Date_TimePtr& s = e.DTStart();
    if (!s || !s->IsSet()) return false;
    const quillet::Secs want = quillet::ToSeconds(CarrierDate());
    return s->ValueSeconds() == want || s->ZoneSeconds() == want || quillet::ToSeconds(s->GetUTC()) == want;
}

// What the service keeps of an event; the rest of a local event is the file's own.
const synccore::Carried& ServiceCarries() {
    static const synccore::Carried c{
        false, {"SUMMARY", "DESCRIPTION", "LOCATION", "DTSTART", "DTEND", "RRULE", "EXDATE", "RDATE", "STATUS", "TRANSP"},
        true};
    return c;
}
// A to-do travels whole in its carrier's description.
const synccore::Carried& CarrierCarries() {
    static const synccore::Carried c{true, {}, false};
    return c;
}

std::string KeyOfTodo(quillet::Todo& t) {
    quillet::Event probe;
    probe.SetUID(t.UID());
    probe.SetRecurID(t.RecurID());
    return EventKey(probe);
}

// A record that cannot be read stops the sync: without it a deletion here cannot be told from
// an item new at the service.
synccore::SyncRecord ReadRecord(quillet::iCalendar& doc, const std::string& fileName) {
    auto damaged = [&](const char* name) {
        return LibraryError(kErrRequest, "gCalendar",
                            std::string("The record of the last sync (") + name + ") in " + fileName +
                                " is damaged; the file was left as it is");
    };
    bool present = false, legacy = false;
    for (const auto& p : doc.XProp()) {
        if (p && p->Name == synccore::kRecordProperty) present = true;
        if (p && p->Name == kLegacyRecord) legacy = true;
    }
    if (present) {
        auto r = synccore::SyncRecord::Decode(doc.GetXPropValue(synccore::kRecordProperty));
        if (!r) throw damaged(synccore::kRecordProperty);
        return *r;
    }
    synccore::SyncRecord r;
    if (!legacy) return r;
    std::istringstream in(doc.GetXPropValue(kLegacyRecord));
    for (std::string k; in >> k;) {
        std::string key;
        if (!PercentDecode(k, key)) throw damaged(kLegacyRecord);
        r.Put(key, {});
    }
    r.SetPresent(true);
    return r;
}

void RemoveCalendarProperty(quillet::iCalendar& doc, const std::string& name) {
    std::vector<quillet::PropertyEntry*> drop;
    for (const auto& p : doc.XProp())
        if (p && p->Name == name) drop.push_back(p.get());
    for (auto* p : drop) doc.XProp().RemoveObject(p);
}

void WriteRecord(quillet::iCalendar& doc, const synccore::SyncRecord& record) {
    RemoveCalendarProperty(doc, kLegacyRecord);
    doc.SetXPropValue(synccore::kRecordProperty, record.Encode());
}

std::string SlurpFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw LibraryError(quillet::kErrPathAccess, "gCalendar", "Cannot read the local file " + name);
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw LibraryError(quillet::kErrDeviceIO, "gCalendar", "Cannot read the local file " + name);
    return s.str();
}

struct BatchResult {
    int Code = 0;
    std::string Reason, Uid;
    std::string Tag;  // the version the service gave the item, as TagOf reads it from an export
};

// "2009-05-01T10:20:30.000Z" as TagOf gives the same instant from an export's LAST-MODIFIED.
std::string TagOfFeedTime(const std::string& text) {
    if (text.size() < 19) return {};
    std::string basic;
    for (char c : text.substr(0, 19))
        if (c != '-' && c != ':') basic += c;
    quillet::Date_Time t;
    try {
        t.TryParse(basic + "Z");
    } catch (const std::exception&) {
        return {};
    }
    return t.IsSet() ? std::to_string(quillet::ToSeconds(t.GetUTC())) : std::string();
}

// Parsed where it lies: a reply to thousands of inserts is megabytes. False when it cannot be read.
bool ReadBatchReply(std::string reply, std::map<int, BatchResult>& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(reply.data(), reply.size()) || !doc.document_element()) return false;
    for (pugi::xml_node e = doc.document_element().child("entry"); e; e = e.next_sibling("entry")) {
        const std::string id = e.child("batch:id").text().get();
        if (id.empty()) continue;
        BatchResult r;
        r.Code = e.child("batch:status").attribute("code").as_int();
        r.Reason = e.child("batch:status").attribute("reason").value();
        r.Uid = e.child("Vantrel:uid").attribute("value").value();
        r.Tag = TagOfFeedTime(e.child("updated").text().get());
        out[std::atoi(id.c_str())] = r;
    }
    return true;
}

// The batch feed up to its entries, which are appended to it as they are made.
std::string BatchFeedHead() {
    return "<feed xmlns=\"" + kAtomNamespace + "\" xmlns:gd=\"" + kGDataNamespace + "\" xmlns:batch=\"" +
           kBatchNamespace + "\" xmlns:Vantrel=\"" + kCalendarNamespace + "\"><category scheme=\"" + kGDataNamespace +
           "#kind\" term=\"" + kGDataNamespace + "#event\"/>";
}

// What the log may say of an event: its title and start, never its whole text.
std::string Brief(quillet::Event& e) {
    const auto& s = e.DTStart();
    return (e.Summary() ? e.Summary()->Value() : std::string()) + " at " +
           (s && s->IsSet() ? FormatSyncTime(s->GetUTC()) : std::string());
}

std::string TitleOf(quillet::Event& e) {
    if (IsCarrier(e)) {
        auto t = quillet::Todo::Create();
        t->TryParse(e.Description() ? e.Description()->Value() : std::string());
        return t->Summary() ? t->Summary()->Value() : std::string();
    }
    return e.Summary() ? e.Summary()->Value() : std::string();
}

// The local key an entry was inserted with; empty when it carries none.
std::string SentKey(const gEvent& g) {
    const std::string xml = g.XML();
    if (xml.find(kLocalKeyProperty) == std::string::npos) return {};  // most entries: no parse
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return {};
    for (pugi::xml_node p = doc.document_element().child("gd:extendedProperty"); p;
         p = p.next_sibling("gd:extendedProperty"))
        if (std::strcmp(p.attribute("name").value(), kLocalKeyProperty) == 0) return p.attribute("value").value();
    return {};
}

std::int64_t ChangedAt(quillet::Component& c) {
    const quillet::Date_TimePtr& m = c.Last_Modified();
    return m && m->IsSet() ? quillet::ToSeconds(m->GetUTC()) : 0;
}

// The service's version of an event: its time of change, which every change of it moves on.
std::string TagOf(quillet::Event& e) {
    const std::int64_t t = ChangedAt(e);
    return t ? std::to_string(t) : "h" + synccore::ContentHash(e);
}

bool IsOverride(quillet::Event& e) { return e.RecurID() && e.RecurID()->IsSet(); }
std::string UidOf(quillet::Component& c) { return c.UID() ? c.UID()->Value() : std::string(); }

// The local file's items by key, carriers and events alike.
std::unordered_map<std::string, quillet::EventPtr> ByKey(quillet::iCalendar& doc) {
    std::unordered_map<std::string, quillet::EventPtr> out;
    for (const auto& e : doc.Events()) out[EventKey(*e)] = e;
    return out;
}

// The fingerprints of what a file holds now, keyed as on the service.
std::map<std::string, synccore::LocalItem> LocalItems(quillet::iCalendar& doc) {
    std::map<std::string, synccore::LocalItem> out;
    for (const auto& e : doc.Events()) out[EventKey(*e)] = {synccore::ContentHash(*e), Flagged(*e), ChangedAt(*e)};
    for (const auto& t : doc.Todos()) out[KeyOfTodo(*t)] = {synccore::ContentHash(*t), Flagged(*t), ChangedAt(*t)};
    return out;
}

// UIDs the service gave to items of this run: old → new.
using UidMoves = std::vector<std::pair<std::string, std::string>>;

// The item takes the service's UID; a series takes its changed occurrences with it.
void MoveUid(quillet::iCalendar& doc, quillet::Event& e, const std::string& uid, UidMoves& moves) {
    const std::string old = UidOf(e);
    if (old == uid) return;
    if (!IsOverride(e)) moves.emplace_back(old, uid);
    if (!IsOverride(e))
        for (const auto& x : doc.Events())
            if (x.get() != &e && IsOverride(*x) && UidOf(*x) == old) x->SetUID(std::make_shared<quillet::Text>(uid));
    e.SetUID(std::make_shared<quillet::Text>(uid));
}

// Thrown when the file changed between its reading and a write of the run in a way that cannot
// be merged (it no longer loads cleanly).
struct ChangedMeanwhile {};

// How long the run waits for the file's lock when Orvelle is saving into it.
constexpr int kFileLockWaitMs = 30000;

// One item of a file, event or to-do.
struct FileItem {
    quillet::EventPtr Event;
    quillet::TodoPtr Todo;
    std::string Text() const { return Event ? Event->ToString() : Todo->ToString(); }
};

std::map<std::string, FileItem> ItemsByKey(quillet::iCalendar& doc) {
    std::map<std::string, FileItem> out;
    for (const auto& e : doc.Events()) out[EventKey(*e)] = {e, nullptr};
    for (const auto& t : doc.Todos()) out[KeyOfTodo(*t)] = {nullptr, t};
    return out;
}

void AddCopy(quillet::iCalendar& doc, const FileItem& item) {
    if (item.Event) {
        auto e = quillet::Event::Create();
        e->TryParse(item.Text());
        doc.Events().Add(e);
    } else {
        auto t = quillet::Todo::Create();
        t->TryParse(item.Text());
        doc.Todos().Add(t);
    }
}

void Remove(quillet::iCalendar& doc, const FileItem& item) {
    if (item.Event) doc.Events().RemoveEvent(item.Event);
    else doc.Todos().RemoveObject(item.Todo.get());
}

// The UID part of the keys of items with this UID.
std::string KeyUid(const std::string& uid) {
    quillet::Event probe;
    probe.SetUID(std::make_shared<quillet::Text>(uid));
    return EventKey(probe);
}

// The run's result folded into the file as it is now, when it changed since the run read it: an
// item nobody touched meanwhile takes the run's version (or goes, or comes, as the run decided);
// an item changed, added or deleted meanwhile stays as the file has it, and its record entry
// makes the next run send that change. When the run also took a change of that item from the
// service, the item keeps its entry of before the run, so the next run sees both changes and
// settles them as a conflict, keeping the losing version. Returns the keys changed meanwhile.
std::set<std::string> MergeMeanwhile(quillet::iCalendar& run, quillet::iCalendar& file, const std::map<std::string, std::string>& read,
                    const UidMoves& moves, const std::set<std::string>& fromService, const synccore::SyncRecord& before,
                    synccore::SyncRecord& after) {
    std::set<std::string> changed;
    const std::map<std::string, synccore::LocalItem> now = LocalItems(file);
    for (const auto& [key, item] : now)
        if (auto r = read.find(key); r == read.end() || r->second != item.Hash) changed.insert(key);
    for (const auto& [key, hash] : read)
        if (!now.count(key)) changed.insert(key);
    for (const auto& [old, uid] : moves) {
        for (const auto& e : file.Events())
            if (UidOf(*e) == old) e->SetUID(std::make_shared<quillet::Text>(uid));
        for (const auto& t : file.Todos())
            if (UidOf(*t) == old) t->SetUID(std::make_shared<quillet::Text>(uid));
        const std::string from = KeyUid(old), to = KeyUid(uid);
        std::set<std::string> renamed;
        for (const std::string& key : changed)
            renamed.insert(key.substr(0, key.find('|')) == from ? to + key.substr(from.size()) : key);
        changed.swap(renamed);
    }
    const std::map<std::string, FileItem> ours = ItemsByKey(run), theirs = ItemsByKey(file);
    std::set<std::string> keys;
    for (const auto& [key, item] : ours) keys.insert(key);
    for (const auto& [key, item] : theirs) keys.insert(key);
    for (const std::string& key : keys) {
        if (changed.count(key)) {
            if (!fromService.count(key)) continue;
            if (const synccore::RecordEntry* old = before.Find(key)) after.Put(key, *old);
            else after.Erase(key);
            continue;
        }
        auto o = ours.find(key);
        auto t = theirs.find(key);
        if (o != ours.end() && t != theirs.end()) {
            if (static_cast<bool>(o->second.Event) == static_cast<bool>(t->second.Event)) {
                if (t->second.Event) t->second.Event->TryParse(o->second.Text());
                else t->second.Todo->TryParse(o->second.Text());
            } else {
                Remove(file, t->second);
                AddCopy(file, o->second);
            }
        } else if (o != ours.end()) {
            AddCopy(file, o->second);
        } else if (t != theirs.end()) {
            Remove(file, t->second);
        }
    }
    return changed;
}
// How often a run starts again from a file that changes under it.
constexpr int kPasses = 3;

struct Sent {
    int Id;
    std::string Operation, Key;
    quillet::EventPtr Local;
};

}  // namespace

void gCalendar::TodosToEvents(quillet::iCalendar& doc) {
    const std::vector<quillet::TodoPtr> todos = doc.Todos().Items();
    for (const auto& t : todos) {
        auto e = quillet::Event::Create();
        if (Flagged(*t)) {
            e->SetXPropValue(kModifiedMark, "1");
            t->RemoveXPropValue(kModifiedMark);
        }
        e->SetUID(std::make_shared<quillet::Text>(t->UID() ? t->UID()->Value() : std::string()));
        // A date, so the carrier keeps its day on every clock.
        e->DTStart()->SetIsDate(true);
        e->DTStart()->SetValue(CarrierDate());
        e->SetDescription(std::make_shared<quillet::Text>(t->ToString()));
        doc.Events().Add(e);
        doc.Todos().RemoveObject(t.get());
    }
}

void gCalendar::EventsToTodos(quillet::iCalendar& doc) {
    const std::vector<quillet::EventPtr> events = doc.Events().Items();
    for (const auto& e : events) {
        if (!IsCarrier(*e)) continue;
        auto t = quillet::Todo::Create();
        t->TryParse(e->Description() ? e->Description()->Value() : std::string());
        t->SetUID(std::make_shared<quillet::Text>(e->UID() ? e->UID()->Value() : std::string()));
        t->RemoveXPropValue(kModifiedMark);
        // A carrier the service refused keeps its mark, so the next run sends it again.
        if (Flagged(*e)) t->SetXPropValue(kModifiedMark, "1");
        doc.Todos().Add(t);
        doc.Events().RemoveEvent(e);
    }
}

void gCalendar::Sync(const std::string& vFileName, const std::string& vID) {
    if (!vFileName.empty()) FFileName = vFileName;
    if (!vID.empty()) FID = vID;
    if (FFileName.empty()) throw LibraryError(kErrRequest, "", "must provide calendar fileName");
    FSyncError.clear();
    FAttention.clear();
    FConflicts.clear();
    FIsUpdatedByGoogle = false;
    FIsUpdatedByLocal = false;
    std::string failure;
    bool downloadOnly = false;
    try {
        for (int pass = 1;; ++pass) {
            try {
                FSyncAgain = false;
                downloadOnly = RunSync(vID);
                // Changes saved while the run waited for the service are in the file now; a
                // further pass sends them, so the service has them when the sync ends.
                if (FSyncAgain && pass < kPasses && FSyncError.empty()) continue;
                break;
            } catch (const ChangedMeanwhile&) {
                WriteLog("the local file " + FFileName + " changed during the sync; its changes are merged");
                if (pass == kPasses)
                    throw LibraryError(kErrRequest, "gCalendar",
                                       "The local file " + FFileName +
                                           " kept changing during the sync; it was left as it is and is synced again "
                                           "by the next run");
                FAttention.clear();
                FConflicts.clear();
            }
        }
    } catch (const LibraryError& e) {
        failure = e.Description();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!downloadOnly || !failure.empty()) FIsExport = false;
    if (!FAttention.empty()) WriteLog("needs attention: " + FAttention);
    if (!failure.empty()) {
        WriteLog("syncerror:" + failure);
        FSyncError = failure;
    }
}

// After a batch whose replies were all read, the record knows every change the service made
// for us. When nothing else changed there since the download, the time of the last change is
// taken as the time of this sync, so that the next run without changes downloads nothing;
// otherwise the download's time stays and the next run looks again.
std::string gCalendar::SettledSince(const std::string& downloadedAt, const std::map<std::string, std::string>& tags,
                                    const std::map<std::string, std::string>& sentTags, const synccore::Plan& plan,
                                    const std::set<std::string>& failedDeletes) {
    for (const auto& d : plan.Decisions)
        if (d.What == Action::DeleteThere && !failedDeletes.count(d.Key)) return downloadedAt;  // no trace in a feed
    std::string since = downloadedAt;
    std::replace(since.begin(), since.end(), ' ', 'T');
    std::string feed;
    try {
        feed = Get(ChangedSinceUrl(FID, since + "Z"));
    } catch (const LibraryError&) {
        return downloadedAt;
    }
    pugi::xml_document doc;
    if (!doc.load_string(feed.c_str())) return downloadedAt;
    std::set<std::string> known;
    for (const auto& [key, tag] : tags) known.insert(tag);
    for (const auto& [key, tag] : sentTags) known.insert(tag);
    std::string latest;
    long long latestSecs = 0;
    for (pugi::xml_node e = doc.document_element().child("entry"); e; e = e.next_sibling("entry")) {
        const std::string tag = TagOfFeedTime(e.child("updated").text().get());
        if (tag.empty() || !known.count(tag)) return downloadedAt;  // a change not of ours
        latestSecs = std::max(latestSecs, std::atoll(tag.c_str()));
    }
    const std::string feedTag = TagOfFeedTime(doc.document_element().child("updated").text().get());
    if (feedTag.empty() || std::atoll(feedTag.c_str()) != latestSecs) return downloadedAt;  // a deletion meanwhile
    return FormatSyncTime(quillet::FromSeconds(latestSecs));
}

bool gCalendar::RunSync(const std::string& vID) {
    // Only a missing file counts as absent; one that cannot be read is left alone.
    std::error_code ec;
    const bool exists = std::filesystem::exists(FFileName, ec);
    if (ec) throw LibraryError(quillet::kErrPathAccess, "gCalendar", "Cannot reach the local file " + FFileName);
    if (!exists) {
        Query(vID);
        quillet::iCalendar& down = *FQuillet;
        std::map<std::string, std::string> tags;
        for (const auto& e : down.Events()) tags[EventKey(*e)] = TagOf(*e);
        EventsToTodos(down);
        synccore::SyncRecord record;
        record.SetPresent(true);
        for (const auto& [key, item] : LocalItems(down))
            if (auto t = tags.find(key); t != tags.end()) record.Put(key, {t->second, item.Hash});
        WriteRecord(down, record);
        down.SaveToFile(FFileName);
        FIsUpdatedByGoogle = true;
        return true;
    }
    if (SlurpFile(FFileName).find("BEGIN:VCALENDAR") == std::string::npos)
        throw LibraryError(kErrRequest, "gCalendar", "The local file " + FFileName + " is not an iCalendar file");
    std::string readPrint = synccore::FilePrint(FFileName);
    auto localDoc = quillet::iCalendar::Create();
    localDoc->LoadFromFile(FFileName);
    quillet::iCalendar& local = *localDoc;
    const std::vector<quillet::LoadWarning> warnings = local.LoadWarnings();
    synccore::SyncRecord record = ReadRecord(local, FFileName);
    std::map<std::string, std::string> readHashes;
    for (const auto& [key, item] : LocalItems(local)) readHashes[key] = item.Hash;
    UidMoves moves;
    bool merged = false;
    // Every write holds the file's lock, which Orvelle's saves take too, and writes over the file
    // only as it was read: a change made meanwhile (a save, an edit by hand) is merged with the
    // run's result instead of overwritten. `written` is the record in `doc`; `fromService` the
    // keys whose change from the service the write brings in.
    auto saveOver = [&](quillet::iCalendar& doc, const synccore::SyncRecord& written,
                        const std::set<std::string>& fromService, bool last) {
        platform::TFileLock lock;
        if (!lock.Acquire(FFileName, kFileLockWaitMs))
            throw LibraryError(kErrRequest, "gCalendar",
                               "The local file " + FFileName +
                                   " stayed locked by another program; it is synced again by the next run");
        if (last) ReachSyncStage(kStageWrite);
        if (!merged && synccore::FilePrint(FFileName) == readPrint) {
            doc.SaveToFile(FFileName);
            readPrint = synccore::FilePrint(FFileName);
            return;
        }
        WriteLog("the local file " + FFileName + " changed during the sync; its changes are merged");
        auto fileDoc = quillet::iCalendar::Create();
        fileDoc->LoadFromFile(FFileName);
        if (!fileDoc->LoadWarnings().empty()) throw ChangedMeanwhile();
        synccore::SyncRecord next = written;
        const std::set<std::string> changed =
            MergeMeanwhile(doc, *fileDoc, readHashes, moves, fromService, record, next);
        WriteRecord(*fileDoc, next);
        for (const char* name : {"X-LASTSYNC", "X-EVENTCOUNT"})
            if (const std::string v = doc.GetXPropValue(name); !v.empty()) fileDoc->SetXPropValue(name, v);
        fileDoc->SaveToFile(FFileName);
        // The file now holds more than `doc`: every later write merges again, from what this one
        // wrote; what changed meanwhile stays marked as changed ("!" matches no fingerprint).
        merged = true;
        readHashes.clear();
        for (const auto& [key, item] : LocalItems(*fileDoc)) readHashes[key] = item.Hash;
        for (const std::string& key : changed) readHashes[key] = "!";
        if (last && !changed.empty()) FSyncAgain = true;
    };

    const std::string lastText = local.GetXPropValue("X-LASTSYNC");
    const bool firstSync = lastText.empty() || FIsExport;
    if (FIsExport) record = synccore::SyncRecord();  // a new calendar: everything goes out
    const quillet::DateValue epoch = quillet::FieldsToValue({1970, 1, 1, 0, 0, 0});
    quillet::DateValue lastSync = firstSync ? epoch : ParseSyncTime(lastText);
    if (lastSync == 0) lastSync = epoch;  // unreadable: anything at the service counts as newer

    const quillet::DateValue googleUpdated = QueryLastUpdated();
    const bool serviceChanged = googleUpdated > lastSync;
    if (serviceChanged)
        WriteLog("updated by google at " + FormatSyncTime(googleUpdated) + " lastSyncDate is " +
                 FormatSyncTime(lastSync));

    std::map<std::string, synccore::LocalItem> localItems = LocalItems(local);
    bool localChanged = FIsExport || !record.Present() || !warnings.empty() || localItems.size() != record.Size();
    for (const auto& [key, item] : localItems) {
        if (localChanged) break;
        const synccore::RecordEntry* r = record.Find(key);
        localChanged = item.Modified || !r || (!r->LocalHash.empty() && r->LocalHash != item.Hash);
    }
    if (FIsPublic) localChanged = false;  // a public calendar is only read
    WriteLog(std::string("IsUpdatedByGoogle:") + (serviceChanged ? "True" : "False"));
    WriteLog(std::string("IsUpdatedByLocal:") + (localChanged ? "True" : "False"));

    if (!localChanged && !serviceChanged) {
        local.SetXPropValue("X-LASTSYNC", FormatSyncTime(googleUpdated));
        saveOver(local, record, {}, true);
        return false;
    }

    // The service's state, and the plan against the record.
    Query(vID);
    std::map<std::string, synccore::RemoteItem> remoteItems;
    std::unordered_map<std::string, gEventPtr> remoteByKey;
    for (const auto& g : *FEvents) {
        const std::string key = EventKey(*g->vEvent());
        remoteItems[key] = {TagOf(*g->vEvent()), ChangedAt(*g->vEvent())};
        remoteByKey[key] = g;
    }
    // Items an earlier run sent without reading the reply are at the service under its UID: they
    // take that UID here, so that the plan pairs them instead of sending them again.
    {
        std::unordered_map<std::string, gEventPtr> sentBefore;
        for (const auto& g : *FEvents)
            if (const std::string k = SentKey(*g); !k.empty() && !localItems.count(EventKey(*g->vEvent())))
                sentBefore.emplace(k, g);
        bool linked = false;
        if (!sentBefore.empty())
            for (const auto& e : local.Events().Items()) {
                auto s = sentBefore.find(EventKey(*e));
                if (s == sentBefore.end() || remoteItems.count(s->first)) continue;
                WriteLog("already at the service: " + Brief(*e));
                MoveUid(local, *e, UidOf(*s->second->vEvent()), moves);
                linked = true;
            }
        if (linked) localItems = LocalItems(local);
    }
    synccore::Safety safety;
    safety.LoadedWithWarnings = !warnings.empty();
    if (!warnings.empty()) safety.Warning = warnings.front().ToString();
    synccore::Plan plan = synccore::MakePlan(record, localItems, remoteItems, safety);
    if (FIsPublic)
        for (auto& d : plan.Decisions) {
            if (d.What == Action::Send) d.What = remoteItems.count(d.Key) ? Action::Fetch : Action::DeleteHere;
            if (d.What == Action::DeleteThere) d.What = Action::Fetch;
        }
    if (!plan.Attention.empty()) {
        FAttention = plan.Attention;
        const std::string copy = synccore::KeepCopyBeside(FFileName, std::time(nullptr));
        WriteLog("a copy of " + FFileName + " before the sync is kept in " + copy);
    }

    TodosToEvents(local);
    std::unordered_map<std::string, quillet::EventPtr> localByKey = ByKey(local);

    // The losing side of a conflict is kept before anything changes. Both sides holding the same
    // (a change sent by a run that was cut short) is no conflict.
    for (auto& d : plan.Decisions) {
        if (!d.Conflict) continue;
        auto l = localByKey.find(d.Key);
        auto r = remoteByKey.find(d.Key);
        if (l != localByKey.end() && r != remoteByKey.end()) {
            quillet::Event& remote = *r->second->vEvent();
            const std::string localText = l->second->ToString();
            const std::string merged = synccore::MergeText(
                localText, remote.ToString(), IsCarrier(remote) ? CarrierCarries() : ServiceCarries());
            if (synccore::ContentHash(merged) == synccore::ContentHash(localText)) {
                d.What = Action::Fetch;
                d.Conflict = false;
                continue;
            }
        }
        const std::string localText = l == localByKey.end() ? std::string() : l->second->ToString();
        const std::string remoteText = r == remoteByKey.end() ? std::string() : r->second->vEvent()->ToString();
        const std::string title = TitleOf(l != localByKey.end() ? *l->second : *r->second->vEvent());
        const std::string kept =
            synccore::KeepConflict(GetAppDataFolder(), d.Key, localText, remoteText, d.What == Action::Send,
                                   std::time(nullptr));
        FConflicts.push_back(title + " (the other version is kept in " + kept + ")");
        WriteLog("conflict: " + title + ", " + (d.What == Action::Send ? "the local" : "the service's") +
                 " version wins; the other is kept in " + kept);
    }

    // Sends what the plan sends, in one batch; occurrences of a series new here wait for a second
    // one, since they go out as instances of it and it needs its id at the service first.
    std::vector<std::string> errors;
    std::set<std::string> failedDeletes;
    std::vector<std::pair<quillet::EventPtr, std::string>> sentOk;  // with the version the service gave it
    bool sentSomething = false, allReadable = true;
    std::set<std::string> seriesAtService;
    for (const auto& [key, g] : remoteByKey)
        if (!IsOverride(*g->vEvent())) seriesAtService.insert(UidOf(*g->vEvent()));
    struct Pending {
        std::string Key;
        quillet::EventPtr Local;  // null for a deletion
        gEventPtr Remote;         // null for a new item
    };
    std::vector<Pending> waiting;
    for (const auto& d : plan.Decisions) {
        if (d.What == Action::DeleteThere) waiting.push_back({d.Key, nullptr, remoteByKey.at(d.Key)});
        if (d.What != Action::Send) continue;
        auto r = remoteByKey.find(d.Key);
        waiting.push_back({d.Key, localByKey.at(d.Key), r == remoteByKey.end() ? nullptr : r->second});
    }
    ReachSyncStage(kStageBeforeBatch);
    while (!waiting.empty()) {
        std::vector<Pending> later;
        std::vector<Sent> items;
        int counter = 0;
        std::string batch = BatchFeedHead();
        for (const Pending& p : waiting) {
            if (!p.Local) {
                WriteLog("delete google event: " + Brief(*p.Remote->vEvent()));
                const std::string text = p.Remote->ToBatchEntry(counter, "delete");
                if (text.empty()) {
                    errors.push_back("\"" + p.Remote->Title() + "\" was not deleted: the service gave no entry for it");
                    failedDeletes.insert(p.Key);
                    continue;
                }
                batch += text;
                items.push_back({counter, "delete", p.Key, nullptr});
                continue;
            }
            if (p.Remote) {
                const gEventPtr& g = p.Remote;
                const bool kindChanged = (g->vEvent()->RRule().Count() == 0) != (p.Local->RRule().Count() == 0);
                g->SetVEvent(p.Local);
                const int before = counter;
                const std::string text = g->ToBatchEntry(counter, kindChanged ? "deleteinsert" : "update");
                if (text.empty()) {
                    errors.push_back("\"" + g->Title() + "\" was not sent: the service gave no entry for it");
                    continue;
                }
                batch += text;
                if (kindChanged) {
                    items.push_back({before + 1, "delete", p.Key, nullptr});
                    items.push_back({before + 2, "insert", p.Key, p.Local});
                } else {
                    items.push_back({counter, "update", p.Key, p.Local});
                }
                continue;
            }
            if (IsOverride(*p.Local) && !seriesAtService.count(UidOf(*p.Local))) {
                later.push_back(p);
                continue;
            }
            batch += ADDVEvent(p.Local)->ToBatchEntry(counter, "insert");
            items.push_back({counter, "insert", p.Key, p.Local});
        }
        if (items.empty()) {
            for (const auto& p : later)
                errors.push_back("\"" + TitleOf(*p.Local) + "\" was not sent: its series is not at the service");
            break;
        }
        batch += "</feed>";
        Request req;
        req.SetCredential(FCredential);
        std::map<int, BatchResult> results;
        std::string reply = req.Execute(METHOD_POST, BatchUrl(FID), batch);
        ReachSyncStage(kStageBatchAnswered);
        const bool readable = ReadBatchReply(std::move(reply), results);
        sentSomething = true;
        std::string().swap(batch);
        // Whatever the service did with a batch whose reply cannot be read, the download below
        // links what it holds by the key each item was sent with; nothing is sent twice.
        if (!readable) WriteLog("the reply to the batch could not be read; the service's state decides");
        for (const Sent& item : items) {
            auto res = results.find(item.Id);
            const std::string what =
                item.Operation + " of \"" + (item.Local ? TitleOf(*item.Local) : item.Key) + "\" refused: ";
            if (res == results.end()) {
                if (!readable) continue;
                errors.push_back(what + "no answer");
                if (!item.Local) failedDeletes.insert(item.Key);
                continue;
            }
            const bool ok = (res->second.Code >= 200 && res->second.Code < 300) ||
                            (item.Operation == "delete" && res->second.Code == 404);
            if (!ok) {
                errors.push_back(what + res->second.Reason);
                if (!item.Local) failedDeletes.insert(item.Key);
                continue;
            }
            if (!item.Local) continue;
            item.Local->RemoveXPropValue(kModifiedMark);
            sentOk.emplace_back(item.Local, res->second.Tag);
            if (item.Operation == "insert" && !res->second.Uid.empty()) MoveUid(local, *item.Local, res->second.Uid, moves);
            if (!IsOverride(*item.Local)) seriesAtService.insert(UidOf(*item.Local));
        }
        if (!readable) {
            allReadable = false;
            break;
        }
        waiting = later;
        for (auto& p : waiting) p.Key = EventKey(*p.Local);
    }

    // What the service took is written down before anything else is asked of it, so that a run
    // cut short from here on does not send it again: sent items lose their mark and enter the
    // record with the version the reply gave (none when it was lost: the next run takes the
    // service's copy in), deleted ones leave it.
    std::map<std::string, std::string> sentTags;
    if (sentSomething) {
        synccore::SyncRecord sentRecord = record;
        for (const auto& d : plan.Decisions)
            if (d.What == Action::DeleteThere && !failedDeletes.count(d.Key)) sentRecord.Erase(d.Key);
        for (const auto& [e, tag] : sentOk) sentTags[EventKey(*e)] = tag;
        EventsToTodos(local);
        for (const auto& [key, item] : LocalItems(local))
            if (auto t = sentTags.find(key); t != sentTags.end()) sentRecord.Put(key, {t->second, item.Hash});
        WriteRecord(local, sentRecord);
        saveOver(local, sentRecord, {}, false);
        ReachSyncStage(kStageAfterBatch);
        TodosToEvents(local);
    }

    // The local file takes in what the plan fetches from the download the plan was made from: the
    // replies told what became of everything sent. Only a reply that could not be read makes the
    // run download the service's state again (the first download goes before the second comes).
    remoteByKey.clear();
    waiting.clear();
    const bool reload = sentSomething && !allReadable;
    if (reload) {
        FEvents.reset();
        FQuillet.reset();
        Query({});
    }
    quillet::iCalendar& down = *FQuillet;
    std::unordered_map<std::string, quillet::EventPtr> downByKey = ByKey(down);
    if (reload) {
        // Items of this run whose answer was lost are linked by the key they were sent with.
        std::unordered_map<std::string, gEventPtr> sentNow;
        for (const auto& g : *FEvents)
            if (const std::string k = SentKey(*g); !k.empty()) sentNow.emplace(k, g);
        for (const auto& e : local.Events().Items()) {
            const std::string key = EventKey(*e);
            auto s = sentNow.find(key);
            if (downByKey.count(key) || s == sentNow.end()) continue;
            WriteLog("already at the service: " + Brief(*e));
            e->RemoveXPropValue(kModifiedMark);
            MoveUid(local, *e, UidOf(*s->second->vEvent()), moves);
        }
    }
    localByKey = ByKey(local);

    int fetched = 0, deletedHere = 0, sent = 0;
    std::set<std::string> fromService;
    for (const auto& d : plan.Decisions) {
        if (d.What == Action::Send || d.What == Action::DeleteThere) {
            ++sent;
            continue;
        }
        if (d.What == Action::DeleteHere) {
            if (auto l = localByKey.find(d.Key); l != localByKey.end()) {
                local.Events().RemoveEvent(l->second);
                localByKey.erase(l);
                fromService.insert(d.Key);
                ++deletedHere;
            }
            continue;
        }
        if (d.What != Action::Fetch) continue;
        auto r = downByKey.find(d.Key);
        if (r == downByKey.end()) continue;  // gone again meanwhile: the next run sees it
        quillet::Event& remote = *r->second;
        auto l = localByKey.find(d.Key);
        const std::string merged = synccore::MergeText(l == localByKey.end() ? std::string() : l->second->ToString(),
                                                       remote.ToString(),
                                                       IsCarrier(remote) ? CarrierCarries() : ServiceCarries());
        if (l != localByKey.end()) {
            l->second->TryParse(merged);
            l->second->RemoveXPropValue(kModifiedMark);  // a local change that lost is kept in conflicts/
        } else {
            auto e = quillet::Event::Create();
            e->TryParse(merged);
            local.Events().Add(e);
            localByKey[d.Key] = e;
        }
        fromService.insert(d.Key);
        ++fetched;
    }
    FIsUpdatedByGoogle = FIsUpdatedByGoogle || fetched + deletedHere > 0;  // over every pass
    FIsUpdatedByLocal = FIsUpdatedByLocal || sent > 0;

    // The new record: every key on both sides, with the service's version and the local fingerprint.
    std::map<std::string, std::string> tags;
    for (const auto& [key, e] : downByKey) tags[key] = TagOf(*e);
    if (!reload) {
        for (const auto& d : plan.Decisions)
            if (d.What == Action::DeleteThere && !failedDeletes.count(d.Key)) tags.erase(d.Key);
        for (const auto& [key, tag] : sentTags) tags[key] = tag;
    }
    std::string lastSyncText = down.GetXPropValue("X-LASTSYNC");
    if (sentSomething && !reload) lastSyncText = SettledSince(lastSyncText, tags, sentTags, plan, failedDeletes);
    // The download has given all it had to give: it goes before the file is written.
    downByKey.clear();
    FEvents.reset();
    FQuillet.reset();
    EventsToTodos(local);
    synccore::SyncRecord next;
    next.SetPresent(true);
    for (const auto& [key, item] : LocalItems(local))
        if (auto t = tags.find(key); t != tags.end()) next.Put(key, {t->second, item.Hash});
    // A deletion the service refused is tried again by the next run.
    for (const auto& key : failedDeletes)
        if (const synccore::RecordEntry* old = record.Find(key); old && tags.count(key)) next.Put(key, *old);
    WriteRecord(local, next);
    local.SetXPropValue("X-EVENTCOUNT", std::to_string(next.Size()));  // the items both sides hold
    local.SetXPropValue("X-LASTSYNC", lastSyncText);
    saveOver(local, next, fromService, true);
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) all += (all.empty() ? "" : "; ") + e;
        throw LibraryError(kErrRequest, "gCalendar", all);
    }
    return false;
}

}  // namespace vantrel
