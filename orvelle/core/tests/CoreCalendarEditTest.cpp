// The one edit path: what each change writes into the calendar's file, and that a refused or
// failed save leaves the calendar (and our own file watcher) as they were.
#include "FakeWatchers.h"
#include "TestEnv.h"
#include "orvelle/core/Application.h"
#include "orvelle/core/CalendarEdit.h"
#include "orvelle/core/EventClock.h"
#include "orvelle/core/SyncFlags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace orvelle;

namespace {

using coretest::Watchers;

const char* kSeries =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:s1\r\nDTSTART:20260302T090000Z\r\nDTEND:20260302T100000Z\r\nSUMMARY:Standup\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=5\r\nEXDATE:20260309T090000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:s1\r\nRECURRENCE-ID:20260316T090000Z\r\nDTSTART:20260316T110000Z\r\n"
    "DTEND:20260316T120000Z\r\nSUMMARY:Standup late\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Taxes\r\nPERCENT-COMPLETE:20\r\nEND:VTODO\r\n"
    "END:VCALENDAR\r\n";

const std::string kTodo = "BEGIN:VTODO\nSUMMARY:Taxes\nUID:t1\nPERCENT-COMPLETE:20\nEND:VTODO\n";

class CalendarEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Path = Dir / "work.ics";
        std::ofstream(Path, std::ios::binary) << kSeries;
        auto c = Doc.append_child("CalList").append_child("Cal");
        c.append_attribute("Name") = "Work";
        c.append_attribute("LocalPath") = Path.c_str();
        c.append_attribute("IsActive") = "True";
        c.append_attribute("GoogleName") = "work%40example.com";
        ListNode = TXMLCalListType(Doc.child("CalList"));
        M.SetCalendarList(&ListNode, [] {});
        M.SetFileWatcherFactory(&Watch);
        M.SetSortFile(Dir / "calendar.ini");
        M.LoadAll();
        M.OnChange = [this](TQuilletManager&) { ++Changes; };
        Cal = M.Calendar(0);
    }

    // The file's VEVENT and VTODO blocks, without the stamps that carry the moment of the save.
    std::vector<std::string> Written() const {
        // Each item is collected from its BEGIN line to its END line with the carriage returns
        // removed, so the CRLF file compares against LF strings. The VCALENDAR header lines also
        // pass through `block`, but the next BEGIN clears them, and they are never pushed, because
        // only an END:VEVENT or END:VTODO pushes a block.
        std::ifstream in(Path, std::ios::binary);
        std::vector<std::string> blocks;
        std::string line, block;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "BEGIN:VEVENT" || line == "BEGIN:VTODO") block.clear();
            // `rfind(prefix, 0) == 0` is a prefix test; these three stamps change with every save,
            // so leaving them out keeps the expected blocks fixed.
            if (line.rfind("DTSTAMP", 0) == 0 || line.rfind("LAST-MODIFIED", 0) == 0 || line.rfind("CREATED", 0) == 0) continue;
            block += line + "\n";
            if (line == "END:VEVENT" || line == "END:VTODO") blocks.push_back(block);
        }
        return blocks;
    }
    std::string FileText() const {
        std::ifstream in(Path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Item counts from 1, and the first event in the file is the series master; the moved 03-16
    // occurrence is Item(2).
    quillet::EventPtr Series() const { return Cal->Events().Item(1); }

    // TZ is UTC for the fixture's lifetime, so the wall times the tests compute equal the Z times
    // in the file.
    testenv::ScopedEnv Zone{"TZ", std::string("UTC")};
    testenv::TempDir Dir;
    std::string Path;
    pugi::xml_document Doc;
    // ListNode is declared before M, so M, which keeps a pointer to it, is destroyed first.
    TXMLCalListType ListNode{pugi::xml_node()};
    Watchers Watch;
    TQuilletManager M;
    quillet::iCalendarPtr Cal;
    // Declared after M so that M exists when the editor is built around it.
    TCalendarEdit Edits{M};
    int Changes = 0;
};

// Moving the master by an hour shifts every id that names an occurrence by that hour: DTSTART
// 09:00→10:00, EXDATE 0309T09→T10, and the override's RECURRENCE-ID 0316T09→T10, while the
// override's own 11:00 start is kept. The rule comes back with INTERVAL=1 and WKST=SU written out.
TEST_F(CalendarEditTest, ASeriesThatMovesTakesItsExclusionAndItsMovedOccurrenceAlong) {
    const quillet::EventPtr series = Series();
    quillet::EventPtr moved = series->Clone();
    const TEventClock clock(*series->DTStart());
    clock.Write(*moved->DTStart(), clock.Wall(*series->DTStart()) + 3600, false);
    clock.Write(*moved->DTEnd(), clock.Wall(*series->DTEnd()) + 3600, false);
    Edits.ChangeEvent(series, moved);

    EXPECT_EQ(Written(), (std::vector<std::string>{
                             "BEGIN:VEVENT\nSUMMARY:Standup\nUID:s1\nDTSTART:20260302T100000Z\n"
                             "DTEND:20260302T110000Z\nEXDATE:20260309T100000Z\n"
                             "RRULE:FREQ=WEEKLY;INTERVAL=1;COUNT=5;WKST=SU\nX-VOD-ISMODIFIED:1\nEND:VEVENT\n",
                             // Its id moved with the series: a changed item, marked for the sync.
                             "BEGIN:VEVENT\nSUMMARY:Standup late\nUID:s1\nRECURRENCE-ID:20260316T100000Z\n"
                             "DTSTART:20260316T110000Z\nDTEND:20260316T120000Z\nX-VOD-ISMODIFIED:1\nEND:VEVENT\n",
                             kTodo}));
    // The edited clone takes the original's place rather than being added beside it, and the
    // manager counts it from 0; one edit gives one OnChange.
    EXPECT_EQ(Cal->Events().Item(1), moved);
    EXPECT_EQ(M.IndexOfEvent(moved), 0);
    EXPECT_EQ(Changes, 1);
}

TEST_F(CalendarEditTest, OneOccurrenceBecomesAnOverrideBesideItsUnchangedSeries) {
    // The fourth Monday, 2026-03-23 09:00 host time (UTC here).
    quillet::EventPtr one = MakeOccurrenceOverride(*Series(), quillet::FieldsToSeconds({2026, 3, 23, 9, 0, 0}));
    // The new override sits beside the series: the master is written back without the mark, and
    // the new block follows the existing 03-16 override.
    one->Summary()->SetValue("Standup in room 4");
    Edits.AddOccurrence(one);

    const auto blocks = Written();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0],
              "BEGIN:VEVENT\nSUMMARY:Standup\nUID:s1\nDTSTART:20260302T090000Z\n"
              "DTEND:20260302T100000Z\nEXDATE:20260309T090000Z\nRRULE:FREQ=WEEKLY;INTERVAL=1;COUNT=5;WKST=SU\nEND:VEVENT\n");
    EXPECT_EQ(blocks[2],
              "BEGIN:VEVENT\nSUMMARY:Standup in room 4\nUID:s1\nRECURRENCE-ID:20260323T090000Z\n"
              "DTSTART:20260323T090000Z\nDTEND:20260323T100000Z\nX-VOD-ISMODIFIED:1\nEND:VEVENT\n");
    // Written() drops the stamps, so the raw text is searched to see that the save wrote a
    // LAST-MODIFIED.
    EXPECT_NE(FileText().find("LAST-MODIFIED:"), std::string::npos);
}

TEST_F(CalendarEditTest, DeletesTakeAnOccurrenceAMovedOccurrenceOrTheWholeSeries) {
    // An occurrence of the rule: an exclusion on the series.
    Edits.DeleteEvent(Series(), TDeleteScope::Occurrence, quillet::FieldsToSeconds({2026, 3, 23, 9, 0, 0}));
    auto blocks = Written();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_NE(blocks[0].find("EXDATE:20260309T090000Z\nEXDATE:20260323T090000Z\nRRULE"), std::string::npos) << blocks[0];
    EXPECT_NE(blocks[0].find("X-VOD-ISMODIFIED:1\n"), std::string::npos);

    // The moved occurrence: it goes, and its original start is excluded so it does not come back.
    Edits.DeleteEvent(Cal->Events().Item(2), TDeleteScope::Occurrence);
    blocks = Written();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NE(blocks[0].find("EXDATE:20260309T090000Z\nEXDATE:20260323T090000Z\nEXDATE:20260316T090000Z\nRRULE"),
              std::string::npos)
        << blocks[0];

    // With no overrides left, deleting the series leaves only the to-do, still unmarked because it
    // was never edited.
    Edits.DeleteEvent(Series(), TDeleteScope::Series);
    EXPECT_EQ(Written(), std::vector<std::string>{kTodo});
    EXPECT_EQ(M.EventCount(), 0);
}

TEST_F(CalendarEditTest, NewItemsGetAUidAndTheMarkAndToDosAreFinishedOrDeleted) {
    auto ev = quillet::Event::Create();
    ev->Summary()->SetValue("Lunch");
    Edits.AddEvent(Cal, ev);
    auto todo = quillet::Todo::Create();
    todo->Summary()->SetValue("Call");
    Edits.AddTodo(Cal, todo);
    // Each new item gets its own 36-character UID and the mark; the count of 3 is master, override
    // and the new event.
    EXPECT_EQ(ev->UID()->Value().size(), 36u);
    EXPECT_NE(ev->UID()->Value(), todo->UID()->Value());
    EXPECT_EQ(ev->GetXPropValue(kModifiedMark), "1");
    EXPECT_EQ(Cal->Events().Count(), 3);

    // Completing the to-do sets STATUS:COMPLETED and PERCENT-COMPLETE:100 and marks it; the five
    // blocks are master, override, Lunch, Taxes, Call.
    Edits.SetTodoDone(Cal->Todos().Item(1));
    auto blocks = Written();
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[3],
              "BEGIN:VTODO\nSTATUS:COMPLETED\nSUMMARY:Taxes\nUID:t1\nPERCENT-COMPLETE:100\nX-VOD-ISMODIFIED:1\n"
              "END:VTODO\n");

    // After Taxes is deleted, Call is the first to-do, so it moves into block 3.
    Edits.DeleteTodo(Cal->Todos().Item(1));
    blocks = Written();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_NE(blocks[3].find("SUMMARY:Call\n"), std::string::npos);
}

// Other programs compare these stamps: only what this program made gets CREATED, only what it
// changed gets LAST-MODIFIED, and an item nobody touched keeps the none it was read with.
TEST_F(CalendarEditTest, OnlyMadeItemsAreCreatedAndOnlyChangedItemsAreModified) {
    // Gives one bracket per item with this UID, in file order, holding C for a CREATED line and M
    // for a LAST-MODIFIED line; s1 has two items, the master and its override.
    const auto stampsOf = [this](const std::string& uid) {
        std::string stamps, block;
        std::ifstream in(Path, std::ios::binary);
        std::string line;
        bool inItem = false, match = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "BEGIN:VEVENT" || line == "BEGIN:VTODO") inItem = true, match = false, block.clear();
            if (!inItem) continue;
            if (line == "UID:" + uid) match = true;
            if (line.rfind("CREATED:", 0) == 0) block += "C";
            if (line.rfind("LAST-MODIFIED:", 0) == 0) block += "M";
            if (line == "END:VEVENT" || line == "END:VTODO") {
                if (match) stamps += "[" + block + "]";
                inItem = false;
            }
        }
        return stamps;
    };
    auto ev = quillet::Event::Create();
    ev->Summary()->SetValue("Lunch");
    Edits.AddEvent(Cal, ev);
    EXPECT_EQ(stampsOf(ev->UID()->Value()), "[CM]");
    // The file was rewritten to add the event, yet t1 and both s1 items keep no stamps.
    EXPECT_EQ(stampsOf("t1"), "[]");
    EXPECT_EQ(stampsOf("s1"), "[][]");

    Edits.SetTodoDone(Cal->Todos().Item(1));
    EXPECT_EQ(stampsOf("t1"), "[M]");
    EXPECT_EQ(stampsOf("s1"), "[][]");

    Edits.DeleteEvent(Series(), TDeleteScope::Occurrence, quillet::FieldsToSeconds({2026, 3, 23, 9, 0, 0}));
    // Only the master that got the exclusion is stamped; the override beside it stays bare.
    EXPECT_EQ(stampsOf("s1"), "[M][]");
}

TEST_F(CalendarEditTest, ARefusedOrFailedSaveLeavesTheCalendarAndTheWatcherAsTheyWere) {
    const std::string before = FileText();
    const quillet::EventPtr series = Series();
    const quillet::EventPtr late = Cal->Events().Item(2);
    // Each call builds a fresh clone one hour later, so each attempted change gets an item of its
    // own.
    auto moved = [&] {
        quillet::EventPtr m = series->Clone();
        m->DTStart()->SetValueSeconds(series->DTStart()->ValueSeconds() + 3600);
        return m;
    };

    {
        // Syncing is set on an application object that lives only in this block; the edits after
        // it run without it.
        TApplication app;
        app.Syncing = true;
        try {
            Edits.ChangeEvent(series, moved());
            FAIL() << "saved while syncing";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), kSyncingMessage);
        }
    }
    // A save that cannot be written: the folder is gone.
    Cal->Setfilename(Dir / "gone/work.ics");
    EXPECT_ANY_THROW(Edits.ChangeEvent(series, moved()));
    EXPECT_ANY_THROW(Edits.DeleteEvent(series, TDeleteScope::Occurrence, quillet::FieldsToSeconds({2026, 3, 23, 9, 0, 0})));
    EXPECT_ANY_THROW(Edits.SetTodoDone(Cal->Todos().Item(1)));

    // With the path restored, the checks show each failed edit was undone in memory too: the same
    // item pointers, the old RECURRENCE-ID, one EXDATE, 20 percent, and no OnChange.
    Cal->Setfilename(Path);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Cal->Events().Item(1), series);
    EXPECT_EQ(Cal->Events().Item(2), late);
    EXPECT_EQ(late->RecurID()->ValueText(), "20260316T090000Z");
    EXPECT_EQ(series->ExDate().Count(), 1);
    EXPECT_EQ(Cal->Todos().Item(1)->Percent(), 20);
    EXPECT_EQ(Changes, 0);

    // Nothing was written, so the next change of the file is someone else's and is read.
    std::ofstream(Path, std::ios::binary) << std::string(kSeries).replace(std::string(kSeries).find("Taxes"), 5, "Rent");
    Watch.Changed[Path]();
    EXPECT_EQ(Cal->Todos().Item(1)->Summary()->Value(), "Rent");
}

}  // namespace
