// The two-way synchronisation of a Google calendar with its local file.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <pugixml.hpp>

#include "quillet/Todo.h"
#include "vantrel/Errors.h"
#include "vantrel/Request.h"
#include "vantrel/ServicePaths.h"
#include "vantrel/SyncTime.h"
#include "vantrel/Util.h"
#include "vantrel/gCalendar.h"

namespace vantrel {

namespace {

const char* kModified = "X-VOD-ISMODIFIED";
// The keys of the events the last download held: only an event in it and missing locally was
// deleted here. Kept in the file itself, so it is always rewritten together with the events.
const char* kSynced = "X-VANTREL-SYNCED";

bool Flagged(quillet::Component& c) { return c.GetXPropValue(kModified) == "1"; }

quillet::DateValue CarrierDate() { return quillet::FieldsToValue({1800, 1, 1, 0, 0, 0}); }

// A to-do carrier starts on 1800-01-01 00:00, whichever clock the service gave it back on.
bool IsCarrier(quillet::Event& e) {
    const quillet::Date_TimePtr& s = e.DTStart();
    if (!s || !s->IsSet()) return false;
    const quillet::Secs want = quillet::ToSeconds(CarrierDate());
    return s->ValueSeconds() == want || s->ZoneSeconds() == want || quillet::ToSeconds(s->GetUTC()) == want;
}

std::string Encode(const std::string& key) { return PercentEncode(key, "@.-_|"); }

// A record that cannot be read stops the sync: without it a deletion here cannot be told from
// an event new at the service.
gCalendar::SyncRecord ReadRecord(quillet::iCalendar& doc, const std::string& fileName) {
    gCalendar::SyncRecord r;
    for (const auto& p : doc.XProp())
        if (p && p->Name == kSynced) r.Present = true;
    std::istringstream in(doc.GetXPropValue(kSynced));
    for (std::string k; in >> k;) {
        std::string key;
        if (!PercentDecode(k, key))
            throw LibraryError(kErrRequest, "gCalendar",
                               std::string("The record of the last sync (") + kSynced + ") in " + fileName +
                                   " is damaged near \"" + k.substr(0, 40) + "\"; the file was left as it is");
        r.Keys.insert(key);
    }
    return r;
}

std::string KeyOfTodo(quillet::Todo& t) {
    quillet::Event probe;
    probe.SetUID(t.UID());
    probe.SetRecurID(t.RecurID());
    return EventKey(probe);
}

void WriteRecord(quillet::iCalendar& doc, const std::set<std::string>& extra = {}) {
    std::set<std::string> keys = extra;
    for (const auto& e : doc.Events()) keys.insert(EventKey(*e));
    for (const auto& t : doc.Todos()) keys.insert(KeyOfTodo(*t));
    std::string text;
    for (const auto& k : keys) text += (text.empty() ? "" : " ") + Encode(k);
    doc.SetXPropValue(kSynced, text);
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
};

// Parsed where it lies: a reply to thousands of inserts is megabytes.
std::map<int, BatchResult> ReadBatchReply(std::string reply) {
    std::map<int, BatchResult> out;
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(reply.data(), reply.size())) return out;
    for (pugi::xml_node e = doc.document_element().child("entry"); e; e = e.next_sibling("entry")) {
        const std::string id = e.child("batch:id").text().get();
        if (id.empty()) continue;
        BatchResult r;
        r.Code = e.child("batch:status").attribute("code").as_int();
        r.Reason = e.child("batch:status").attribute("reason").value();
        r.Uid = e.child("Vantrel:uid").attribute("value").value();
        out[std::atoi(id.c_str())] = r;
    }
    return out;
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

// Replaces the event of that key in `doc` (if any) by `e`.
void PutEvent(quillet::iCalendar& doc, const quillet::EventPtr& e) {
    const std::string key = EventKey(*e);
    std::vector<quillet::EventPtr> same;
    for (const auto& x : doc.Events())
        if (EventKey(*x) == key) same.push_back(x);
    for (const auto& x : same) doc.Events().RemoveEvent(x);
    if (e) doc.Events().Add(e);
}

void DropEvent(quillet::iCalendar& doc, const std::string& key) {
    std::vector<quillet::EventPtr> same;
    for (const auto& x : doc.Events())
        if (EventKey(*x) == key) same.push_back(x);
    for (const auto& x : same) doc.Events().RemoveEvent(x);
}

}  // namespace

void gCalendar::TodosToEvents(quillet::iCalendar& doc) {
    const std::vector<quillet::TodoPtr> todos = doc.Todos().Items();
    for (const auto& t : todos) {
        auto e = quillet::Event::Create();
        if (Flagged(*t)) {
            e->SetXPropValue(kModified, "1");
            t->RemoveXPropValue(kModified);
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
        t->RemoveXPropValue(kModified);
        // A carrier the service refused keeps its mark, so the next run sends it again.
        if (Flagged(*e)) t->SetXPropValue(kModified, "1");
        doc.Todos().Add(t);
        doc.Events().RemoveEvent(e);
    }
}

void gCalendar::Sync(const std::string& vFileName, const std::string& vID) {
    if (!vFileName.empty()) FFileName = vFileName;
    if (!vID.empty()) FID = vID;
    if (FFileName.empty()) throw LibraryError(kErrRequest, "", "must provide calendar fileName");
    FSyncError.clear();
    FIsUpdatedByGoogle = false;
    FIsUpdatedByLocal = false;
    std::string failure;
    bool downloadOnly = false;
    try {
        downloadOnly = RunSync(vID);
    } catch (const LibraryError& e) {
        failure = e.Description();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!downloadOnly || !failure.empty()) FIsExport = false;
    if (!failure.empty()) {
        WriteLog("syncerror:" + failure);
        FSyncError = failure;
    }
}

bool gCalendar::RunSync(const std::string& vID) {
    // Only a missing file counts as absent; one that cannot be read is left alone.
    std::error_code ec;
    const bool exists = std::filesystem::exists(FFileName, ec);
    if (ec) throw LibraryError(quillet::kErrPathAccess, "gCalendar", "Cannot reach the local file " + FFileName);
    if (!exists) {
        Query(vID);
        EventsToTodos(*FQuillet);
        WriteRecord(*FQuillet);
        FQuillet->SaveToFile(FFileName);
        FIsUpdatedByGoogle = true;
        return true;
    }
    if (SlurpFile(FFileName).find("BEGIN:VCALENDAR") == std::string::npos)
        throw LibraryError(kErrRequest, "gCalendar", "The local file " + FFileName + " is not an iCalendar file");
    auto local = quillet::iCalendar::Create();
    local->LoadFromFile(FFileName);
    const SyncRecord record = ReadRecord(*local, FFileName);

    const std::string lastText = local->GetXPropValue("X-LASTSYNC");
    const bool firstSync = lastText.empty() || FIsExport;
    const quillet::DateValue epoch = quillet::FieldsToValue({1970, 1, 1, 0, 0, 0});
    quillet::DateValue lastSync = firstSync ? epoch : ParseSyncTime(lastText);
    if (lastSync == 0) lastSync = epoch;  // unreadable: anything at the service counts as newer

    const quillet::DateValue googleUpdated = QueryLastUpdated();
    if (googleUpdated > lastSync) {
        FIsUpdatedByGoogle = true;
        WriteLog("updated by google at " + FormatSyncTime(googleUpdated) + " lastSyncDate is " +
                 FormatSyncTime(lastSync));
    }

    TodosToEvents(*local);
    FIsUpdatedByLocal = FIsExport;
    if (!FIsPublic) {
        for (const auto& e : local->Events())
            if (Flagged(*e)) FIsUpdatedByLocal = true;
        if (local->GetXPropValue("X-EVENTCOUNT") != std::to_string(local->Events().Count())) FIsUpdatedByLocal = true;
        if (record.Present && !FIsUpdatedByLocal) {
            std::set<std::string> keys;
            for (const auto& e : local->Events()) keys.insert(EventKey(*e));
            if (keys != record.Keys) FIsUpdatedByLocal = true;
        }
    } else {
        FIsUpdatedByLocal = false;  // a public calendar is only read
    }
    WriteLog(std::string("IsUpdatedByGoogle:") + (FIsUpdatedByGoogle ? "True" : "False"));
    WriteLog(std::string("IsUpdatedByLocal:") + (FIsUpdatedByLocal ? "True" : "False"));

    if (FIsUpdatedByLocal) {
        Upload(*local, record, lastSync, firstSync, vID);
    } else if (FIsUpdatedByGoogle) {
        Query(vID);
        FIsUpdatedByGoogle = false;
        quillet::iCalendar& down = *FQuillet;
        const int localCount = local->Events().Count();
        if (down.Events().Count() != localCount) FIsUpdatedByGoogle = true;
        else {
            for (const auto& e : down.Events()) {
                if (e->Created()->IsSet() && e->Created()->GetUTC() > lastSync) {
                    FIsUpdatedByGoogle = true;
                    WriteLog(Brief(*e) + " created at " + FormatSyncTime(e->Created()->GetUTC()));
                    break;
                }
                if (e->Last_Modified()->IsSet() && e->Last_Modified()->GetUTC() > lastSync) {
                    FIsUpdatedByGoogle = true;
                    WriteLog(Brief(*e) + " last modified at " + FormatSyncTime(e->Last_Modified()->GetUTC()));
                    break;
                }
            }
        }
        EventsToTodos(down);
        WriteRecord(down);
        down.SaveToFile(FFileName);
    } else {
        local->SetXPropValue("X-LASTSYNC", FormatSyncTime(googleUpdated));
        EventsToTodos(*local);
        local->SaveToFile(FFileName);
    }
    return false;
}

void gCalendar::Upload(quillet::iCalendar& local, const SyncRecord& record, quillet::DateValue lastSync, bool firstSync,
                       const std::string& vID) {
    Query(vID);
    std::unordered_map<std::string, quillet::EventPtr> localByKey;
    for (const auto& e : local.Events()) localByKey.emplace(EventKey(*e), e);
    std::set<std::string> handled;

    struct Item {
        int Id;
        std::string Operation, Key;
        quillet::EventPtr Local;
    };
    std::vector<Item> items;
    std::vector<std::string> errors;
    // Refused items stay in the file with their mark, each in place of the download's copy of that key.
    std::vector<std::pair<quillet::EventPtr, std::string>> keepFlagged;
    std::set<std::string> keptDeleted;  // deleted here, still at the service
    int counter = 0;
    std::string batch = BatchFeedHead();
    auto send = [&](const gEventPtr& g, const std::string& op, const std::string& key, const quillet::EventPtr& le) {
        const int before = counter;
        const std::string text = g->ToBatchEntry(counter, op);
        if (text.empty()) return false;
        batch += text;
        if (op == "deleteinsert") {
            items.push_back({before + 1, "delete", key, le});
            items.push_back({before + 2, "insert", key, le});
        } else {
            items.push_back({counter, op, key, le});
        }
        return true;
    };

    // Service events no local item pairs with that were inserted from a local item, by that item's key.
    std::unordered_map<std::string, gEventPtr> sentBefore;
    std::vector<gEventPtr> service = FEvents->Items();
    for (const auto& g : service) {
        const std::string key = EventKey(*g->vEvent());
        auto it = localByKey.find(key);
        if (it == localByKey.end()) {
            // Deleted here only when the last download held it; anything else is new at the service.
            if (!firstSync && record.Keys.count(key)) {
                WriteLog("delete google event:");
                WriteLog(FormatSyncTime(lastSync));
                WriteLog(Brief(*g->vEvent()));
                if (!send(g, "delete", key, nullptr)) {
                    errors.push_back("\"" + g->Title() + "\" was not deleted: the service gave no entry for it");
                    keptDeleted.insert(key);
                }
                FEvents->RemoveEvent(g);
            } else if (const std::string sent = SentKey(*g); !sent.empty()) {
                sentBefore.emplace(sent, g);
            }
            continue;
        }
        const quillet::EventPtr le = it->second;
        handled.insert(key);
        if (!Flagged(*le)) continue;
        const quillet::Date_TimePtr& remoteChange = g->vEvent()->Last_Modified();
        if (!firstSync && remoteChange->IsSet() && remoteChange->GetUTC() > lastSync)
            WriteLog("local change replaces the service's version: " + Brief(*g->vEvent()));
        const bool kindChanged = (g->vEvent()->RRule().Count() == 0) != (le->RRule().Count() == 0);
        g->SetVEvent(le);
        if (!send(g, kindChanged ? "deleteinsert" : "update", key, le)) {
            errors.push_back("\"" + g->Title() + "\" was not sent: the service gave no entry for it");
            keepFlagged.emplace_back(le, key);
        }
    }
    for (const auto& le : local.Events().Items()) {
        const std::string key = EventKey(*le);
        if (handled.count(key)) continue;
        // Unflagged and no longer at the service, but in the last download: deleted there.
        if (!(Flagged(*le) || firstSync || (record.Present && !record.Keys.count(key)))) continue;
        // The service already holds what an earlier run inserted when that run lost the reply:
        // the item takes that event's UID, as an answered insert does, and is sent as a change.
        if (auto sent = sentBefore.find(key); sent != sentBefore.end()) {
            const gEventPtr g = sent->second;
            sentBefore.erase(sent);
            const std::string serviceKey = EventKey(*g->vEvent());
            WriteLog("already at the service: " + Brief(*le));
            const bool kindChanged = (g->vEvent()->RRule().Count() == 0) != (le->RRule().Count() == 0);
            le->SetUID(std::make_shared<quillet::Text>(g->UID()));
            if (!Flagged(*le)) continue;  // unchanged since it was sent: the download brings it
            g->SetVEvent(le);
            if (!send(g, kindChanged ? "deleteinsert" : "update", serviceKey, le)) {
                errors.push_back("\"" + g->Title() + "\" was not sent: the service gave no entry for it");
                keepFlagged.emplace_back(le, serviceKey);
            }
            continue;
        }
        gEventPtr g = ADDVEvent(le);
        send(g, "insert", key, le);
    }

    if (!items.empty()) {
        batch += "</feed>";
        std::set<std::string> recordKeys = record.Keys;
        if (!record.Present)
            for (const auto& g : service) recordKeys.insert(EventKey(*g->vEvent()));
        // The entries are in the batch now and the reload replaces this download: let it go
        // before a second copy of the calendar arrives.
        service.clear();
        sentBefore.clear();
        localByKey.clear();
        FEvents.reset();
        FQuillet.reset();
        Request r;
        r.SetCredential(FCredential);
        std::string reply = r.Execute(METHOD_POST, BatchUrl(FID), batch);
        std::string().swap(batch);  // assigning an empty string would keep the buffer
        const std::map<int, BatchResult> results = ReadBatchReply(std::move(reply));
        for (const Item& item : items) {
            auto res = results.find(item.Id);
            // A delete of what the service no longer has has done what it was for.
            const bool ok = res != results.end() && ((res->second.Code >= 200 && res->second.Code < 300) ||
                                                     (item.Operation == "delete" && res->second.Code == 404));
            if (ok) {
                if (item.Operation == "delete") {
                    recordKeys.erase(item.Key);
                } else {
                    if (item.Operation == "insert" && !res->second.Uid.empty()) {
                        recordKeys.erase(EventKey(*item.Local));
                        item.Local->SetUID(std::make_shared<quillet::Text>(res->second.Uid));
                    }
                    item.Local->RemoveXPropValue(kModified);
                    recordKeys.insert(EventKey(*item.Local));
                }
                continue;
            }
            const std::string reason = res == results.end() ? "no answer" : res->second.Reason;
            std::string title = item.Local && item.Local->Summary() ? item.Local->Summary()->Value() : item.Key;
            errors.push_back(item.Operation + " of \"" + title + "\" refused: " + reason);
            if (item.Operation == "delete") {
                if (!item.Local) keptDeleted.insert(item.Key);
            } else {
                item.Local->SetXPropValue(kModified, "1");
                keepFlagged.emplace_back(item.Local, item.Key);
            }
        }
        // What the service took is written down now: a run cut short before the reload below
        // must not send it again. The local document is not needed after this save.
        EventsToTodos(local);
        std::string text;
        for (const auto& k : recordKeys) text += (text.empty() ? "" : " ") + Encode(k);
        local.SetXPropValue(kSynced, text);
        local.SaveToFile(FFileName);
        local.Events().Clear();
        local.Todos().Clear();
        Query({});
    }

    quillet::iCalendar& down = *FQuillet;
    for (const auto& [le, replaces] : keepFlagged) {
        DropEvent(down, replaces);
        PutEvent(down, le);
    }
    for (const auto& k : keptDeleted) DropEvent(down, k);
    EventsToTodos(down);
    WriteRecord(down, keptDeleted);
    down.SaveToFile(FFileName);
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) all += (all.empty() ? "" : "; ") + e;
        throw LibraryError(kErrRequest, "gCalendar", all);
    }
}

}  // namespace vantrel
