// The sync against real servers: each scenario acts on either side, syncs, and checks the whole
// state of both sides, which must be the same.
#include "DavTestBench.h"

#include "caldav/DavAddress.h"
#include "caldav/DavError.h"
#include "caldav/ResourceMap.h"
#include "sync/ItemHash.h"
#include "sync/SyncRecord.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace davtest {
namespace {

// A series of five days with its third day moved to the afternoon.
const std::string kSeries = Ev("s", "20270101T090000Z", "20270101T100000Z", "RRULE:FREQ=DAILY;COUNT=5\r\n") +
                            Ev("s", "20270103T150000Z", "20270103T160000Z", "RECURRENCE-ID:20270103T090000Z\r\n");
const std::vector<std::string> kSeriesState = {
    "s|-|20270101T090000Z|20270101T100000Z|FREQ=DAILY;INTERVAL=1;COUNT=5;WKST=SU|-|s|0",
    "s|20270103T090000Z|20270103T150000Z|20270103T160000Z|-|-|s|0",
};

// An item's own lines with one more.
std::string Plus(std::string own, const std::string& line) {
    while (!own.empty() && (own.back() == '\n' || own.back() == '\r')) own.pop_back();
    return own + "\r\n" + line;
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Moves an item of the local file and marks it, as the event editor does.
void Move(quillet::iCalendar& doc, const std::string& uid, const std::string& start, const std::string& end,
          const std::string& changed = "20261201T000000Z") {
    for (const auto& e : doc.Events()) {
        if (e->UID()->Value() != uid || (e->RecurID() && e->RecurID()->IsSet())) continue;
        std::string text = e->ToString();
        auto swap = [&](const char* name, const std::string& v) {
            const auto at = text.find(std::string("\r\n") + name + ":");
            const auto stop = text.find("\r\n", at + 2);
            text.replace(at + 2, stop - at - 2, std::string(name) + ":" + v);
        };
        swap("DTSTART", start);
        swap("DTEND", end);
        e->TryParse(Plus(text, "LAST-MODIFIED:" + changed));
        e->SetXPropValue(synccore::kModifiedMark, "1");
    }
}

struct Scenario {
    const char* Name;
    std::function<void(Bench&)> Steps;
    std::vector<std::string> Want;  // both sides at the end
};

const std::string kA = Ev("a", "20270105T100000Z", "20270105T110000Z");
const std::string kAState = "a|-|20270105T100000Z|20270105T110000Z|-|-|a|0";
const std::string kTodo = Td("t", "20270110T120000Z");

const std::vector<Scenario> kScenarios = {
    {"FirstSyncFromServer",
     [](Bench& b) {
         b.Put("a.ics", Cal(kA));
         b.Put("t.ics", Cal(kTodo));
         b.Put("series.ics", Cal(kSeries));
         b.SyncOk();
     },
     With({kAState, "t|-|-|20270110T120000Z|-|-|t|0"}, kSeriesState)},
    {"FirstSyncFromFile",
     [](Bench& b) {
         b.WriteLocal(kA + kTodo + kSeries);
         b.SyncOk();
     },
     With({kAState, "t|-|-|20270110T120000Z|-|-|t|0"}, kSeriesState)},
    {"EditHere",
     [](Bench& b) {
         b.WriteLocal(kA);
         b.SyncOk();
         b.EditLocal([](quillet::iCalendar& d) { Move(d, "a", "20270106T080000Z", "20270106T090000Z"); });
         b.SyncOk();
     },
     {"a|-|20270106T080000Z|20270106T090000Z|-|-|a|0"}},
    {"EditAtServer",
     [](Bench& b) {
         b.Put("a.ics", Cal(kA));
         b.SyncOk();
         b.Put("a.ics", Cal(Ev("a", "20270107T080000Z", "20270107T093000Z", "LAST-MODIFIED:20261210T000000Z\r\n")));
         b.SyncOk();
     },
     {"a|-|20270107T080000Z|20270107T093000Z|-|-|a|0"}},
    {"DeletesOnEitherSide",
     [](Bench& b) {
         b.WriteLocal(kA + Ev("b", "20270108T100000Z", "20270108T110000Z") + kTodo);
         b.SyncOk();
         b.EditLocal([](quillet::iCalendar& d) { d.Events().RemoveEvent(d.GetEventByUID("a")); });
         b.Remove("b.ics");
         b.SyncOk();
     },
     {"t|-|-|20270110T120000Z|-|-|t|0"}},
    {"ConflictAtSendingNewerServerWins",
     [](Bench& b) {
         b.WriteLocal(kA);
         b.SyncOk();
         b.EditLocal([](quillet::iCalendar& d) { Move(d, "a", "20270105T120000Z", "20270105T130000Z"); });
         // Another client changes the item after this run read the server and before it sends.
         bool changed = false;
         b.Client.SetObserver([&](const std::string& method, const std::string&, const caldav::DavReply* reply) {
             if (method != "PUT" || reply || changed) return;
             changed = true;
             b.Put("a.ics", Cal(Ev("a", "20270105T140000Z", "20270105T150000Z", "LAST-MODIFIED:20261220T000000Z\r\n")));
         });
         const caldav::SyncOutcome o = b.Sync();
         b.Client.SetObserver(nullptr);
         EXPECT_TRUE(changed);
         EXPECT_EQ(o.Error, "");
         ASSERT_EQ(o.Conflicts.size(), 1u);
         EXPECT_TRUE(std::filesystem::exists(b.Dir / "conflicts"));
     },
     {"a|-|20270105T140000Z|20270105T150000Z|-|-|a|0"}},
    {"MovedOccurrenceBothWays",
     [](Bench& b) {
         b.WriteLocal(Ev("s", "20270101T090000Z", "20270101T100000Z", "RRULE:FREQ=DAILY;COUNT=5\r\n"));
         b.SyncOk();
         b.EditLocal([](quillet::iCalendar& d) {
             auto o = quillet::Event::Parse(
                 "UID:s\r\nDTSTART:20270103T150000Z\r\nDTEND:20270103T160000Z\r\nSUMMARY:s\r\nRECURRENCE-ID:"
                 "20270103T090000Z\r\n");
             o->SetXPropValue(synccore::kModifiedMark, "1");
             d.Events().Add(o);
         });
         b.SyncOk();
         EXPECT_EQ(b.ServerItems(), kSeriesState);
         b.Put("s.ics", Cal(kSeries + Ev("s", "20270104T070000Z", "20270104T080000Z",
                                         "RECURRENCE-ID:20270104T090000Z\r\n")));
         b.SyncOk();
     },
     With(kSeriesState, {"s|20270104T090000Z|20270104T070000Z|20270104T080000Z|-|-|s|0"})},
    {"TodoDoneHereAndDeletedThere",
     [](Bench& b) {
         b.WriteLocal(kTodo + Td("u", "20270111T120000Z"));
         b.SyncOk();
         b.EditLocal([](quillet::iCalendar& d) {
             for (const auto& t : d.Todos())
                 if (t->UID()->Value() == "t") {
                     t->TryParse(Plus(t->ToString(), "STATUS:COMPLETED"));
                     t->SetXPropValue(synccore::kModifiedMark, "1");
                 }
         });
         b.Remove("u.ics");
         b.SyncOk();
     },
     {"t|-|-|20270110T120000Z|-|COMPLETED|t|0"}},
    {"LostReplyToNewItemMakesNoTwin",
     [](Bench& b) {
         b.WriteLocal(kA);
         b.Client.SetObserver([](const std::string& method, const std::string&, const caldav::DavReply* reply) {
             if (method == "PUT" && reply) throw std::runtime_error("connection reset");
         });
         const caldav::SyncOutcome lost = b.Sync();
         b.Client.SetObserver(nullptr);
         EXPECT_NE(lost.Error.find("not confirmed"), std::string::npos) << lost.Error;
         b.SyncOk();
         b.SyncOk();
     },
     {kAState}},
    {"ServerForgotTheToken",
     [](Bench& b) {
         b.Put("a.ics", Cal(kA));
         b.SyncOk();
         b.EditLocal([](quillet::iCalendar& d) { d.SetXPropValue(caldav::kTokenProperty, "http://example.invalid/sync/0"); });
         b.Put("a.ics", Cal(Ev("a", "20270109T100000Z", "20270109T110000Z", "LAST-MODIFIED:20261210T000000Z\r\n")));
         b.Put("b.ics", Cal(Ev("b", "20270108T100000Z", "20270108T110000Z")));
         b.SyncOk();
     },
     {"a|-|20270109T100000Z|20270109T110000Z|-|-|a|0", "b|-|20270108T100000Z|20270108T110000Z|-|-|b|0"}},
    {"LongDescriptionBothWays",
     [](Bench& b) {
         std::string desc;  // 32 bytes a piece, letters beyond ASCII among them
         while (desc.size() < 100 * 1024) desc += "Zeile f\xC3\xBCr Zeile \xC3\x96lm\xC3\xBChle 1234 ";
         b.WriteLocal(Ev("big", "20270112T100000Z", "20270112T110000Z", "DESCRIPTION:" + desc + "\r\n"));
         b.SyncOk();
         std::filesystem::remove(b.File);  // the server's copy comes back whole into a new file
         b.SyncOk();
     },
     {"big|-|20270112T100000Z|20270112T110000Z|-|-|big|102400"}},
    {"NonAsciiTextBothWays",
     [](Bench& b) {
         b.WriteLocal(Ev("n1", "20270113T100000Z", "20270113T110000Z", "", "Café in Zürich – 東京 🎉"));
         b.Put("n2.ics", Cal(Ev("n2", "20270114T100000Z", "20270114T110000Z", "", "Ελληνικά ✓")));
         b.SyncOk();
     },
     {"n1|-|20270113T100000Z|20270113T110000Z|-|-|Café in Zürich – 東京 🎉|0",
      "n2|-|20270114T100000Z|20270114T110000Z|-|-|Ελληνικά ✓|0"}},
};

class SyncScenario : public ::testing::TestWithParam<std::tuple<DavServer::Kind, size_t>> {};

TEST_P(SyncScenario, BothSidesEndInTheExpectedState) {
    const auto [kind, index] = GetParam();
    DavServer& s = Shared(kind);
    if (!s.Available()) {
        if (DavServer::MustRun()) FAIL() << s.Missing();
        GTEST_SKIP() << s.Missing();
    }
    Bench b(s);
    const Scenario& sc = kScenarios[index];
    sc.Steps(b);
    EXPECT_EQ(b.LocalItems(), sc.Want) << sc.Name << " on " << s.Name() << " (the file)";
    EXPECT_EQ(b.ServerItems(), sc.Want) << sc.Name << " on " << s.Name() << " (the server)";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SyncScenario,
    ::testing::Combine(::testing::Values(DavServer::Kind::Radicale, DavServer::Kind::Xandikos),
                       ::testing::Range<size_t>(0, kScenarios.size())),
    [](const ::testing::TestParamInfo<std::tuple<DavServer::Kind, size_t>>& i) {
        return std::string(std::get<0>(i.param) == DavServer::Kind::Radicale ? "Radicale_" : "Xandikos_") +
               kScenarios[std::get<1>(i.param)].Name;
    });

// A sync with nothing to do asks one question and leaves the file alone.
TEST_P(ServerTest, NoChangeSyncSendsOneRequestAndWritesNothing) {
    B->WriteLocal(kA + kTodo + kSeries);
    B->SyncOk();
    B->SyncOk();  // takes in the token of the server's state after the first run's sends
    const auto before = std::filesystem::last_write_time(B->File);
    std::ifstream in(B->File, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const int sent = B->Client.Requests();
    B->SyncOk();
    EXPECT_EQ(B->Client.Requests() - sent, 1);
    EXPECT_EQ(std::filesystem::last_write_time(B->File), before);
    std::ifstream again(B->File, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
}

// A calendar synced elsewhere before goes whole into a new collection: its old record deletes
// nothing here.
TEST_P(ServerTest, ExportIntoANewCollectionSendsEverythingAndKeepsTheFile) {
    B->WriteLocal(kA + kTodo + kSeries);
    B->EditLocal([&](quillet::iCalendar& d) {
        // As synced and unchanged since: read as this collection's, "a" would be deleted here.
        synccore::SyncRecord old;
        old.Put("a", {"elsewhere-1", synccore::ContentHash(*d.GetEventByUID("a"))});
        d.SetXPropValue(synccore::kRecordProperty, old.Encode());
    });
    const std::string url = caldav::MakeCalendar(B->Other, B->Server.Home(), "Exported", "");
    caldav::CollectionSync exporter(B->Client, url, B->File, B->Dir.Slash());
    exporter.SetExport(true);
    const caldav::SyncOutcome o = exporter.Run();
    EXPECT_EQ(o.Error, "");
    EXPECT_TRUE(o.UpdatedThere);
    const auto want = With({kAState, "t|-|-|20270110T120000Z|-|-|t|0"}, kSeriesState);
    EXPECT_EQ(B->LocalItems(), want);
    B->Url = url;
    EXPECT_EQ(B->ServerItems(), want);
}

TEST_P(ServerTest, DiscoveryFindsTheCalendarWithNameColourAndComponents) {
    const caldav::Discovered d = caldav::Discover(B->Client, B->Server.Base());
    const caldav::CollectionInfo* found = nullptr;
    for (const auto& c : d.Calendars)
        if (caldav::SamePath(caldav::PathOf(c.Url), caldav::PathOf(B->Url))) found = &c;
    ASSERT_NE(found, nullptr) << "no " << B->Url << " among " << d.Calendars.size() << " calendars";
    EXPECT_EQ(found->DisplayName, "Test");
    EXPECT_EQ(found->Color.substr(0, 7), "#3366cc");
    EXPECT_TRUE(found->Holds("VEVENT"));
    EXPECT_TRUE(found->Holds("VTODO"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTest, ::testing::Values(DavServer::Kind::Radicale, DavServer::Kind::Xandikos),
                         ServerName);

}  // namespace
}  // namespace davtest
