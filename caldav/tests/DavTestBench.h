#pragma once
// What the CalDAV tests share: a server of each kind for the whole test program, a fresh
// calendar on it per test, a second client that changes the server behind the sync's back, and
// the whole state of either side as one line per item.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/DavServer.h"
#include "testsupport/TempDir.h"
#include "caldav/CollectionSync.h"
#include "caldav/DavClient.h"
#include "caldav/DavXml.h"
#include "caldav/Discovery.h"
#include "quillet/Event.h"
#include "quillet/Todo.h"
#include "quillet/iCalendar.h"
#include "sync/ComponentText.h"
#include "vantrel/ProxySetting.h"

namespace davtest {

using testsupport::DavServer;

// One server of each kind for the whole program: starting one takes a second or two.
inline DavServer& Shared(DavServer::Kind kind) {
    static std::map<DavServer::Kind, std::unique_ptr<DavServer>> servers;
    auto& s = servers[kind];
    if (!s) s = std::make_unique<DavServer>(kind);
    return *s;
}

inline std::string Cal(const std::string& items) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + items + "END:VCALENDAR\r\n";
}

// An event whose title is its UID unless one is given; `extra` lines end with CR LF.
inline std::string Ev(const std::string& uid, const std::string& start, const std::string& end,
                      const std::string& extra = "", const std::string& summary = "") {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + end +
           "\r\nSUMMARY:" + (summary.empty() ? uid : summary) + "\r\n" + extra + "END:VEVENT\r\n";
}

inline std::string Td(const std::string& uid, const std::string& due, const std::string& extra = "") {
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDUE:" + due + "\r\nSUMMARY:" + uid +
           "\r\n" + extra + "END:VTODO\r\n";
}

inline std::string Value(const std::vector<std::string>& props, const char* name) {
    for (const auto& p : props)
        if (synccore::PropertyName(p) == name) {
            std::string params(synccore::PropertyParams(p));
            std::string v(synccore::PropertyValue(p));
            if (params.find("TZID=") != std::string::npos) v = params + ":" + v;
            return v;
        }
    return "-";
}

// "UID|RECURRENCE-ID|start|end or due|rule|status|title|description bytes", sorted.
inline std::vector<std::string> ItemsOf(quillet::iCalendar& doc) {
    std::vector<std::string> out;
    auto line = [&](const std::string& own, bool todo) {
        const auto props = synccore::SplitComponent(own).Props;
        const std::string desc = Value(props, "DESCRIPTION");
        out.push_back(Value(props, "UID") + "|" + Value(props, "RECURRENCE-ID") + "|" + Value(props, "DTSTART") + "|" +
                      Value(props, todo ? "DUE" : "DTEND") + "|" + Value(props, "RRULE") + "|" +
                      Value(props, "STATUS") + "|" + Value(props, "SUMMARY") + "|" +
                      std::to_string(desc == "-" ? 0 : desc.size()));
    };
    for (const auto& e : doc.Events()) line(e->ToString(), false);
    for (const auto& t : doc.Todos()) line(t->ToString(), true);
    std::sort(out.begin(), out.end());
    return out;
}

class Bench {
public:
    explicit Bench(DavServer& s) : Server(s), Other(s.User(), s.Password()), Client(s.User(), s.Password()) {
        setenv("ORVELLE_DATA_DIR", Dir.Path().c_str(), 1);
        vantrel::SetProxyChoice(vantrel::ProxySetting());
        caldav::Discover(Other, Server.Base());  // makes the user's home on servers that make it on first use
        Url = caldav::MakeCalendar(Other, Server.Home(), "Test", "#3366ccff");
        File = Dir / "cal.ics";
    }

    // The server's whole state, read by a calendar-query of a client the sync does not use. Each
    // UID must live in exactly one resource.
    std::vector<std::string> ServerItems() {
        const caldav::DavReply r = Other.Send(
            "REPORT", Url,
            "<?xml version=\"1.0\"?><c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
            "<d:prop><c:calendar-data/></d:prop><c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter>"
            "</c:calendar-query>",
            {{"Content-Type", "application/xml"}, {"Depth", "1"}});
        EXPECT_EQ(r.Status, 207);
        caldav::Multistatus ms;
        EXPECT_TRUE(caldav::ParseMultistatus(r.Body, ms));
        std::vector<std::string> out;
        std::map<std::string, int> resourcesOf;
        for (const auto& resp : ms.Responses) {
            const caldav::DavProp* data = resp.Find(caldav::kCalDavNs, "calendar-data");
            if (!data) continue;
            auto doc = quillet::iCalendar::Create();
            doc->TryParse(data->Text);
            std::vector<std::string> items = ItemsOf(*doc);
            std::map<std::string, bool> uids;
            for (const auto& i : items) uids[i.substr(0, i.find('|'))] = true;
            for (const auto& [uid, _] : uids) ++resourcesOf[uid];
            out.insert(out.end(), items.begin(), items.end());
        }
        for (const auto& [uid, n] : resourcesOf) EXPECT_EQ(n, 1) << uid << " lives in " << n << " resources";
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::string> LocalItems() {
        auto doc = quillet::iCalendar::Create();
        doc->LoadFromFile(File);
        return ItemsOf(*doc);
    }

    void Put(const std::string& name, const std::string& text) {
        const caldav::DavReply r = Other.Send("PUT", Url + name, text, {{"Content-Type", "text/calendar"}});
        ASSERT_TRUE(r.Status >= 200 && r.Status < 300) << r.Status << " " << r.Body;
    }
    void Remove(const std::string& name) {
        const caldav::DavReply r = Other.Send("DELETE", Url + name);
        ASSERT_TRUE(r.Status >= 200 && r.Status < 300) << r.Status;
    }

    void WriteLocal(const std::string& items) {
        auto doc = quillet::iCalendar::Create();
        doc->TryParse(Cal(items));
        doc->SaveToFile(File);
    }
    // An edit as Orvelle's editors make it: the item changed and marked.
    void EditLocal(const std::function<void(quillet::iCalendar&)>& edit) {
        auto doc = quillet::iCalendar::Create();
        doc->LoadFromFile(File);
        edit(*doc);
        doc->SaveToFile(File);
    }

    caldav::SyncOutcome Sync() { return caldav::CollectionSync(Client, Url, File, Dir.Slash()).Run(); }
    // A run that must go through.
    void SyncOk() {
        const caldav::SyncOutcome o = Sync();
        EXPECT_EQ(o.Error, "");
        EXPECT_EQ(o.Attention, "");
    }

    DavServer& Server;
    testenv::TempDir Dir;
    caldav::DavClient Other, Client;
    std::string Url, File;
};

// Runs a test against each server; a server that cannot start fails the test under CI.
class ServerTest : public ::testing::TestWithParam<DavServer::Kind> {
protected:
    void SetUp() override {
        DavServer& s = Shared(GetParam());
        if (!s.Available()) {
            if (DavServer::MustRun()) FAIL() << s.Missing();
            GTEST_SKIP() << s.Missing();
        }
        B = std::make_unique<Bench>(s);
    }
    std::unique_ptr<Bench> B;
};

inline std::string ServerName(const ::testing::TestParamInfo<DavServer::Kind>& i) {
    return i.param == DavServer::Kind::Radicale ? "Radicale" : "Xandikos";
}

}  // namespace davtest
