#include "vantrel/gCalendar.h"

#include <cstdlib>
#include <sstream>
#include <unordered_map>

#include <pugixml.hpp>

#include "vantrel/Errors.h"
#include "vantrel/Request.h"
#include "vantrel/ServicePaths.h"
#include "vantrel/SyncTime.h"
#include "vantrel/Util.h"

namespace vantrel {

namespace {

constexpr size_t kUidCompareLength = 71;

bool SameUid(const std::string& a, const std::string& b) {
    if (a.size() < kUidCompareLength) return a == b;
    return a.compare(0, kUidCompareLength, b, 0, kUidCompareLength) == 0;
}

std::string LastSegment(const std::string& s) { return s.substr(s.rfind('/') + 1); }

std::string RecurKey(const quillet::Date_Time& d) { return std::to_string(quillet::ToSeconds(d.GetUTC())); }

quillet::DateValue FeedUpdated(const pugi::xml_document& doc) {
    std::string text = doc.document_element().child("updated").text().get();
    for (char& c : text)
        if (c == 'T') c = ' ';
    const quillet::DateValue v = ParseSyncTime(text.substr(0, 19));
    if (v == 0) throw LibraryError(kErrRequest, "gCalendar", "Invalid feed time: " + text);
    return v;
}

// The downloaded events by the key the feed's entries are looked up with: a calendar holds thousands.
using EventsByKey = std::unordered_map<std::string, gEventPtr>;

EventsByKey IndexEvents(gEventCollection* events) {
    EventsByKey byKey;
    if (events)
        for (const auto& g : *events) byKey.emplace(EventKey(*g->vEvent()), g);
    return byKey;
}

// Joins one page of the feed's entries to the events of the export they belong to. Returns how
// many entries the page held.
int LinkEntries(const EventsByKey& byKey, const pugi::xml_document& doc) {
    auto find = [&](const std::string& key) -> gEventPtr {
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second;
    };
    auto uidKey = [](std::string uid) {
        if (uid.size() >= kUidCompareLength) uid.resize(kUidCompareLength);
        return uid;
    };
    int entries = 0;
    // Every entry is linked by its id, whatever its title: an untitled event is still an event.
    for (pugi::xml_node entry = doc.document_element().child("entry"); entry; entry = entry.next_sibling("entry")) {
        ++entries;
        const std::string seg = LastSegment(entry.child("id").text().get());
        gEventPtr g;
        const size_t underscore = seg.find('_');
        if (underscore == std::string::npos || underscore < 5) {
            g = find(uidKey(seg + kServiceUidSuffix));
            if (!g) g = find(uidKey(entry.child("Vantrel:uid").attribute("value").value()));
        } else {
            quillet::Date_Time stamp;
            try {
                stamp.TryParse(seg.substr(underscore + 1));
                g = find(uidKey(seg.substr(0, underscore) + kServiceUidSuffix) + "|" + RecurKey(stamp));
            } catch (const LibraryError&) {
            }
        }
        if (!g) continue;
        std::ostringstream text;
        entry.print(text, "", pugi::format_raw);
        g->AttachEntry(text.str());
    }
    return entries;
}

// Entries per page of the event feed; VANTREL_FEED_PAGE_SIZE sets another (the benchmark
// compares with one page of the whole calendar).
int FeedPageSize() {
    const char* v = std::getenv("VANTREL_FEED_PAGE_SIZE");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 500;
}

}  // namespace

std::string EventKey(quillet::Event& e) {
    std::string uid = e.UID() ? e.UID()->Value() : std::string();
    if (uid.size() >= kUidCompareLength) uid.resize(kUidCompareLength);
    const quillet::Date_TimePtr& rid = e.RecurID();
    if (rid && rid->IsSet()) uid += "|" + RecurKey(*rid);
    return uid;
}

quillet::DateValue ParseFeedUpdated(const std::string& vFeed) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(vFeed.c_str());
    if (!parsed) throw LibraryError(kErrRequest, "gCalendar", std::string("Invalid feed: ") + parsed.description());
    return FeedUpdated(doc);
}

void gCalendar::SetCredential(const std::string& vUserName, const std::string& vPassword) {
    auto c = std::make_shared<vantrel::Credential>();
    c->SetUserName(vUserName);
    c->SetPassword(vPassword);
    FCredential = c;
}

void gCalendar::SetIsPublic(bool v) {
    FIsPublic = v;
    FVisibility = v ? "public" : "private";
    if (v) FIsReadOnly = true;
}

std::string gCalendar::Get(const std::string& url) {
    Request r;
    // A public calendar is read as anyone reads it: the account's credential is not sent.
    if (!FIsPublic) r.SetCredential(FCredential);
    return r.Execute(METHOD_GET, url);
}

gEventPtr gCalendar::ADDVEvent(const quillet::EventPtr& evt) {
    auto g = std::make_shared<gEvent>();
    g->SetVEvent(evt);
    g->SetParent(shared_from_this());
    if (!FEvents) FEvents = std::make_shared<gEventCollection>();
    FEvents->Add(g);
    return g;
}

gEventPtr gCalendar::GetEventByTitle(const std::string& vTitle) const {
    if (FEvents)
        for (const auto& g : *FEvents)
            if (g->Title() == vTitle) return g;
    return nullptr;
}

gEventPtr gCalendar::GetEventByUID(const std::string& vUID) const {
    if (FEvents)
        for (const auto& g : *FEvents)
            if (SameUid(g->UID(), vUID)) return g;
    return nullptr;
}

gEventPtr gCalendar::GetEventByRecurrenceID(const std::string& vUID, const quillet::Date_Time& vRecurID) const {
    if (!FEvents) return nullptr;
    const std::string want = RecurKey(vRecurID);
    for (const auto& g : *FEvents) {
        const quillet::Date_TimePtr& rid = g->vEvent()->RecurID();
        if (rid && rid->IsSet() && SameUid(g->UID(), vUID) && RecurKey(*rid) == want) return g;
    }
    return nullptr;
}

void gCalendar::Query(const std::string& vID) {
    if (!vID.empty()) FID = vID;
    if (FID.empty()) throw LibraryError(kErrRequest, "", "must provide calendar id");
    auto doc = quillet::iCalendar::Create();
    {
        const std::string ics = Get(ExportUrl(FID, FVisibility));
        // The last download is replaced whole: it goes before the new one is built beside it.
        FEvents.reset();
        FQuillet.reset();
        doc->TryParse(ics);
    }
    FQuillet = doc;
    FEvents = std::make_shared<gEventCollection>();
    std::vector<quillet::EventPtr> dropped;
    for (const auto& e : doc->Events()) {
        // Events the service adds by itself (web content) are not the user's.
        if (!e->GetXPropValue("X-GOOGLE-CALENDAR-CONTENT-TITLE").empty()) dropped.push_back(e);
        else ADDVEvent(e);
    }
    for (const auto& e : dropped) doc->Events().RemoveEvent(e);
    doc->SetXPropValue("X-EVENTCOUNT", std::to_string(doc->Events().Count()));
    FetchFeed();
}

void gCalendar::FetchFeed() {
    // Read a page at a time, each parsed where it lies and gone before the next: only one page of
    // the feed is held beside the two calendars, and a calendar of any size is read whole.
    const int page = FeedPageSize();
    const EventsByKey byKey = IndexEvents(FEvents.get());
    std::size_t bytes = 0;
    int pages = 0;
    // A service that ignored the paging would send its first page for ever: no more pages are
    // asked for than the export's events fill, and one more for events added meanwhile.
    const std::size_t most = byKey.size() / static_cast<std::size_t>(page) + 2;
    for (int start = 1; static_cast<std::size_t>(pages) < most; start += page) {
        std::string feed = Get(EventFeedPageUrl(FID, FVisibility, start, page));
        bytes += feed.size();
        ++pages;
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer_inplace(feed.data(), feed.size());
        if (!parsed) throw LibraryError(kErrRequest, "gCalendar", std::string("Invalid feed: ") + parsed.description());
        if (start == 1) FQuillet->SetXPropValue("X-LASTSYNC", FormatSyncTime(FeedUpdated(doc)));
        if (LinkEntries(byKey, doc) < page) break;
    }
    WriteLog("event feed: " + std::to_string(bytes) + " bytes in " + std::to_string(pages) + " pages");
}

quillet::DateValue gCalendar::QueryLastUpdated() { return ParseFeedUpdated(Get(LastChangeUrl(FID, FVisibility))); }

void gCalendar::LinkFeedEntries(const std::string& vFeed) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(vFeed.c_str());
    if (!parsed) throw LibraryError(kErrRequest, "gCalendar", std::string("Invalid feed: ") + parsed.description());
    WriteLog("event feed: " + std::to_string(vFeed.size()) + " bytes");
    LinkEntries(IndexEvents(FEvents.get()), doc);
}

}  // namespace vantrel
