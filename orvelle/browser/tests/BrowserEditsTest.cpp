// The browser's edits through the calendar manager: what reaches the file when a drag ends, how a
// repeating event changes, undo and repeat of each kind of edit, and the edits that are refused.
#include "BrowserTestSupport.h"
#include "ListWindowFixture.h"
#include "orvelle/browser/CalItems.h"
#include "orvelle/browser/EditHistory.h"

#include <functional>
#include <gtest/gtest.h>

using namespace orvelle;
using browsertest::At;
using desktest::Cal;
using desktest::Ev;
using quillet::Secs;

namespace {

class BrowserEditsTest : public desktest::ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        Path = AddCalendar("Work", Cal(Ev("one", ":20260303T090000", ":20260303T100000", "Dentist") +
                                       Ev("series", ":20260202T090000", ":20260202T100000", "Standup",
                                          "RRULE:FREQ=WEEKLY\r\nEXDATE:20260216T090000\r\n") +
                                       Ev("series", ":20260210T130000", ":20260210T140000", "Standup moved",
                                          "RECURRENCE-ID:20260209T090000\r\n")));
        AddCalendar("Holidays", Cal(Ev("h", ":20260304T090000", ":20260304T100000", "Fixed")), 0xFF00, true);
        Load();
        // What the manager writes for the untouched calendar: every undo must give exactly this.
        Manager->SaveCalendar(Manager->Calendar(0));
        Original = ReadFile(Path);
    }

    std::vector<TCalItem> Week() { return LoadCalItems(*Manager, {true, true}, desktest::At(2026, 3, 2), desktest::At(2026, 3, 8)); }
    TCalItem ItemOf(const std::string& summary) {
        for (const TCalItem& item : Week())
            if (item.Summary == summary) return item;
        ADD_FAILURE() << "no item " << summary;
        return {};
    }
    // The event of the calendar file as it is on disk now.
    quillet::EventPtr OnDisk(const std::string& uid, bool override = false) {
        auto cal = quillet::iCalendar::Create();
        cal->LoadFromFile(Path);
        for (const auto& ev : cal->Events())
            if (ev->UID()->Value() == uid && ev->RecurID()->IsSet() == override) return ev;
        return nullptr;
    }
    // Makes the edit, then checks that undo gives the original file and repeat the edited one, exactly.
    void EditAndRoundTrip(const std::function<void(TEditHistory&)>& edit) {
        TEditHistory history(*Manager);
        edit(history);
        const std::string edited = ReadFile(Path);
        EXPECT_NE(edited, Original);
        history.Undo();
        EXPECT_EQ(ReadFile(Path), Original);
        EXPECT_TRUE(history.CanRedo());
        history.Redo();
        EXPECT_EQ(ReadFile(Path), edited);
        history.Undo();
        EXPECT_EQ(ReadFile(Path), Original);
    }

    std::string Path, Original;
};

}  // namespace

TEST_F(BrowserEditsTest, AMovedEventIsInTheFileOnceTheEditIsCommitted) {
    const TCalItem item = ItemOf("Dentist");
    EXPECT_EQ(item.Start, At(3, 3, 9));
    TEditHistory history(*Manager);
    history.Move(item, At(3, 3, 10), At(3, 3, 11), TSeriesChoice::Series, "Move");
    auto ev = OnDisk("one");
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->DTStart()->LocalSeconds(), At(3, 3, 10));
    EXPECT_EQ(ev->DTEnd()->LocalSeconds(), At(3, 3, 11));
    EXPECT_EQ(ev->GetXPropValue("X-VOD-ISMODIFIED"), "1");
    EXPECT_EQ(history.UndoCaption(), "Move");
    // The manager's lists were rebuilt: the other windows see the new time.
    EXPECT_EQ(ItemOf("Dentist").Start, At(3, 3, 10));
}

TEST_F(BrowserEditsTest, EveryKindOfEditUndoesAndRepeatsExactly) {
    EditAndRoundTrip([&](TEditHistory& h) { h.Move(ItemOf("Dentist"), At(3, 4, 14), At(3, 4, 15), TSeriesChoice::Series, "Move"); });
    EditAndRoundTrip([&](TEditHistory& h) { h.Move(ItemOf("Dentist"), At(3, 3, 9), At(3, 3, 12), TSeriesChoice::Series, "Resize"); });
    EditAndRoundTrip([&](TEditHistory& h) { h.AddEvent(Manager->Calendar(0), At(3, 6, 14), At(3, 6, 14, 30)); });
    EditAndRoundTrip([&](TEditHistory& h) { h.Move(ItemOf("Standup"), At(3, 2, 11), At(3, 2, 12), TSeriesChoice::Occurrence, "Move"); });
    EditAndRoundTrip([&](TEditHistory& h) { h.Move(ItemOf("Standup"), At(3, 2, 11), At(3, 2, 12), TSeriesChoice::Series, "Move"); });
    // A moved occurrence dragged again is changed where it stands.
    TCalItem moved;
    for (const TCalItem& item : LoadCalItems(*Manager, {true, true}, desktest::At(2026, 2, 9), desktest::At(2026, 2, 15)))
        if (item.Summary == "Standup moved") moved = item;
    ASSERT_TRUE(moved.Event);
    EditAndRoundTrip([&](TEditHistory& h) { h.Move(moved, At(2, 11, 8), At(2, 11, 9), TSeriesChoice::Series, "Move"); });
}

TEST_F(BrowserEditsTest, ANewEventIsMarkedAndHasNoRules) {
    TEditHistory history(*Manager);
    const std::string uid = history.AddEvent(Manager->Calendar(0), At(3, 6, 14), At(3, 6, 14, 30));
    auto ev = OnDisk(uid);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->Summary()->Value(), "New event");
    EXPECT_EQ(ev->DTStart()->LocalSeconds(), At(3, 6, 14));
    EXPECT_EQ(ev->DTEnd()->LocalSeconds(), At(3, 6, 14, 30));
    EXPECT_EQ(ev->RRule().Count(), 0);
    EXPECT_EQ(ev->GetXPropValue("X-VOD-ISMODIFIED"), "1");
}

TEST_F(BrowserEditsTest, OnlyThisOccurrenceAddsAnOverrideAndLeavesTheSeries) {
    const TCalItem item = ItemOf("Standup");
    ASSERT_TRUE(item.Recurring);
    ASSERT_TRUE(item.HasOccurrence);
    TEditHistory history(*Manager);
    history.Move(item, At(3, 2, 11), At(3, 2, 12), TSeriesChoice::Occurrence, "Move");
    auto master = OnDisk("series");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->DTStart()->LocalSeconds(), At(2, 2, 9));
    int overrides = 0;
    auto cal = quillet::iCalendar::Create();
    cal->LoadFromFile(Path);
    for (const auto& ev : cal->Events())
        if (ev->UID()->Value() == "series" && ev->RecurID()->IsSet() && ev->RecurID()->LocalSeconds() == At(3, 2, 9)) {
            ++overrides;
            EXPECT_EQ(ev->DTStart()->LocalSeconds(), At(3, 2, 11));
            EXPECT_EQ(ev->RRule().Count(), 0);
        }
    EXPECT_EQ(overrides, 1);
    // That week shows the occurrence once, at its new time; the next week keeps the old time.
    int shown = 0;
    for (const TCalItem& i : Week())
        if (i.Event->UID()->Value() == "series" && quillet::ToSeconds(i.Day) == At(3, 2, 0)) {
            ++shown;
            EXPECT_EQ(i.Start, At(3, 2, 11));
        }
    EXPECT_EQ(shown, 1);
    const auto next = LoadCalItems(*Manager, {true, true}, desktest::At(2026, 3, 9), desktest::At(2026, 3, 9));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Start, At(3, 9, 9));
}

TEST_F(BrowserEditsTest, AllOccurrencesMovesOnlyTheTimeOfDayAndTakesExceptionsAlong) {
    // Dragged from Monday 2 March 9:00 to Tuesday 11:30: the series stays on its dates.
    TEditHistory history(*Manager);
    history.Move(ItemOf("Standup"), At(3, 3, 11, 30), At(3, 3, 12, 30), TSeriesChoice::Series, "Move");
    auto master = OnDisk("series");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->DTStart()->LocalSeconds(), At(2, 2, 11, 30));
    EXPECT_EQ(master->DTEnd()->LocalSeconds(), At(2, 2, 12, 30));
    ASSERT_EQ(master->ExDate().Count(), 1);
    EXPECT_EQ(master->ExDate().Item(1)->LocalSeconds(), At(2, 16, 11, 30));
    auto moved = OnDisk("series", true);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->RecurID()->LocalSeconds(), At(2, 9, 11, 30));
    EXPECT_EQ(moved->DTStart()->LocalSeconds(), At(2, 10, 13));  // the moved occurrence keeps its own time
}

TEST_F(BrowserEditsTest, RefusedOrFailedSavesLeaveCalendarAndFileAsTheyWere) {
    // A read-only calendar and any calendar during a sync refuse, with the reason.
    EXPECT_NE(EditRefusal(Manager->Calendar(1), false).find("read-only"), std::string::npos);
    EXPECT_EQ(EditRefusal(Manager->Calendar(0), true), kSyncingMessage);
    EXPECT_EQ(EditRefusal(Manager->Calendar(0), false), "");
    TEditHistory syncing(*Manager, [] { return true; });
    try {
        syncing.Move(ItemOf("Dentist"), At(3, 3, 10), At(3, 3, 11), TSeriesChoice::Series, "Move");
        ADD_FAILURE() << "a commit during a sync went through";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kSyncingMessage);
    }
    EXPECT_FALSE(syncing.CanUndo());
    EXPECT_EQ(ReadFile(Path), Original);
    EXPECT_EQ(ItemOf("Dentist").Start, At(3, 3, 9));

    // A file that cannot be written: the event in memory goes back too.
    Manager->Calendar(0)->Setfilename(Data("no-such-folder/Work.ics"));
    TEditHistory history(*Manager);
    EXPECT_ANY_THROW(history.Move(ItemOf("Dentist"), At(3, 3, 10), At(3, 3, 11), TSeriesChoice::Series, "Move"));
    EXPECT_EQ(ItemOf("Dentist").Start, At(3, 3, 9));
    EXPECT_FALSE(history.CanUndo());
}
