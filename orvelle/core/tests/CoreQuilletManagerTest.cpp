// The calendar manager, the month grid and the reminder and chime clocks, on files in a private
// folder and a clock the tests set.
#include "FakeWatchers.h"
#include "TestEnv.h"
#include "orvelle/core/CalendarHelper.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/ReminderClock.h"

#include "platform/TimeLocale.h"
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>

using namespace orvelle;
using quillet::DateValue;

namespace {

// Builds a DateValue from calendar fields, with seconds defaulting to 0. It serves both as a date
// (midnight) and as an instant.
DateValue At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return quillet::FieldsToValue({y, mo, d, h, mi, s});
}

// The start and end strings carry their own separator, such as ":20260302T090000" or
// ";VALUE=DATE:20260302", so one helper writes both timed and all-day events. extra goes just
// before END:VEVENT and holds rules, RECURRENCE-ID lines or alarms.
std::string Ev(const std::string& uid, const std::string& start, const std::string& end, const std::string& summary,
               const std::string& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART" + start + "\r\nDTEND" + end + "\r\nSUMMARY:" + summary +
           "\r\n" + extra + "END:VEVENT\r\n";
}
// A display alarm whose trigger is relative to the event start, such as -PT15M.
std::string Alarm(const std::string& trigger, const std::string& summary) {
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:" + trigger + "\r\nSUMMARY:" + summary + "\r\nEND:VALARM\r\n";
}
std::string Cal(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// Records each alert shown. With Fail set it throws instead, to check that the reminder clock
// survives a desktop that cannot show alerts.
struct Alerts : IAlertWindow {
    std::vector<std::pair<std::string, std::string>> Shown;
    bool Fail = false;
    void ShowAlert(const std::string& title, const std::string& text) override {
        if (Fail) throw std::runtime_error("no desktop");
        Shown.emplace_back(title, text);
    }
};
struct Boxes : IMessageBox {
    std::vector<std::string> Texts;
    void ShowError(const std::string& text) override { Texts.push_back(text); }
};
using coretest::Watchers;

// Each test adds Cal entries to an in-memory list and writes the files into a temp folder. It then
// calls Manager(), which builds the manager only once.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Zone is a member, so TZ is already UTC when SetUp runs. Calling tzset makes local times
        // equal UTC for every expected hour below.
        tzset();
        List = Doc.append_child("CalList");
    }
    void TearDown() override { tzset(); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = Dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A non-empty GoogleName marks the calendar as a Google one, which shows in its "(Google)"
    // choice line.
    void AddCal(const std::string& name, const std::string& path, bool active, const std::string& google = {}) {
        auto c = List.append_child("Cal");
        c.append_attribute("Name") = name.c_str();
        c.append_attribute("LocalPath") = path.c_str();
        c.append_attribute("IsActive") = active ? "True" : "False";
        c.append_attribute("GoogleName") = google.c_str();
    }
    TQuilletManager& Manager() {
        if (!M) {
            M = std::make_unique<TQuilletManager>([this] { return Now; });
            ListNode = TXMLCalListType(List);
            M->SetCalendarList(&ListNode, [this] { ++Saves; });
            M->SetMessageBox(&Box);
            M->SetFileWatcherFactory(&Watch);
            M->SetSortFile(Dir / "calendar.ini");
        }
        return *M;
    }
    std::vector<std::string> Summaries(const std::vector<quillet::EventPtr>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e->Summary()->Value());
        return out;
    }

    testenv::ScopedEnv Zone{"TZ", std::string("UTC")};
    testenv::TempDir Dir;
    pugi::xml_document Doc;
    pugi::xml_node List;
    // Starts empty and is rebuilt around List when the manager is made.
    TXMLCalListType ListNode{pugi::xml_node()};
    int Saves = 0;
    Boxes Box;
    Watchers Watch;
    // Eight o'clock on 2 March 2026, the day of most fixture events.
    DateValue Now = At(2026, 3, 2, 8, 0);
    // Declared last, so it is destroyed first. Box, Watch and ListNode, which the manager was
    // given pointers to, are still alive then.
    std::unique_ptr<TQuilletManager> M;
};

TEST_F(ManagerTest, LoadAllKeepsIndicesWithAStandInForAFileThatFailsToLoad) {
    AddCal("Work", Write("Work.ICS", Cal(Ev("w1", ":20260302T090000", ":20260302T100000", "Standup",
                                             Alarm("-PT15M", "Standup soon")))),
           true);
    // A missing file is reported once through the message box. A placeholder keeps its slot, so
    // index 1 of the manager still matches entry 1 of the list.
    AddCal("Gone", (Dir / "missing.ics"), true);
    AddCal("Home", Write("home.ics", Cal(Ev("h1", ":20260302T180000", ":20260302T190000", "Dinner",
                                             Alarm("-PT30M", "Dinner soon")) +
                                          "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Shop\r\nEND:VTODO\r\n")),
           false, "home@example.org");
    auto& m = Manager();
    int changes = 0;
    m.OnChange = [&](TQuilletManager&) { ++changes; };
    m.LoadAll();

    ASSERT_EQ(m.CalendarCount(), 3);
    EXPECT_EQ(Box.Texts, std::vector<std::string>{"An error occured when open calendar file " +
                                                  (Dir / "missing.ics")});
    EXPECT_FALSE(m.IsPlaceholder(0));
    EXPECT_TRUE(m.IsPlaceholder(1));
    EXPECT_EQ(m.Calendar(1)->Name(), "Gone");
    EXPECT_EQ(m.Calendar(2)->Name(), "Home");
    EXPECT_TRUE(m.Calendar(2)->IsGoogleCalendar());
    // LoadAll signals a change once, not once per calendar.
    EXPECT_EQ(changes, 1);
    // Only the active calendar's events; alarms of every calendar.
    ASSERT_EQ(m.EventCount(), 1);
    EXPECT_EQ(m.EventAt(0)->Summary()->Value(), "Standup");
    EXPECT_EQ(m.TodoCount(), 0);
    // Two alarms: Work's at 08:45 and inactive Home's at 17:30.
    EXPECT_EQ(m.TodayAlarms().size(), 2u);

    std::vector<std::string> lines;
    // Fills one "Name (Local|Google)" line per calendar and returns the index of the matching
    // line. With no match it returns 0, as for the first line.
    EXPECT_EQ(m.FillCalendarChoice(lines, "Home (Google)"), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"Work (Local)", "Gone (Local)", "Home (Google)"}));
    EXPECT_EQ(m.FillCalendarChoice(lines, "Nothing"), 0);

    // The index of the calendar list addresses the same calendar in the manager.
    m.SetCalendarActive(2, true);
    EXPECT_EQ(Saves, 1);
    EXPECT_EQ(std::string(List.find_child_by_attribute("Cal", "Name", "Home").attribute("IsActive").value()), "True");
    EXPECT_EQ(m.EventCount(), 2);
    EXPECT_EQ(m.TodoCount(), 1);
    m.SetCalendarActive(0, false);
    EXPECT_EQ(Summaries({m.EventAt(0)}), std::vector<std::string>{"Dinner"});
    EXPECT_EQ(m.TodayAlarms().size(), 2u);  // a switched-off calendar still reminds
}

TEST_F(ManagerTest, FileChangesReloadExceptOurOwnSave) {
    std::string path = Write("a.ics", Cal(Ev("a1", ":20260302T090000", ":20260302T100000", "One")));
    AddCal("A", path, true);
    auto& m = Manager();
    m.LoadAll();
    ASSERT_EQ(m.EventCount(), 1);

    auto cal = m.Calendar(0);
    m.NewEvent(cal)->Summary()->SetValue("Two");
    m.SaveCalendar(cal);
    Write("a.ics", Cal(Ev("a1", ":20260302T090000", ":20260302T100000", "Changed outside")));
    // Watch.Changed holds, per path, the callback the manager registered. The first notice after
    // SaveCalendar is taken as our own write and skipped, even though the file was rewritten in
    // between.
    Watch.Changed[path]();  // our own write: skipped
    EXPECT_EQ(Summaries({m.EventAt(0)}), std::vector<std::string>{"One"});
    Watch.Changed[path]();  // an outside write: reloaded into the same object
    // The outside change reloads into the same calendar object. The event added before is gone,
    // since the file no longer has it.
    EXPECT_EQ(m.Calendar(0), cal);
    ASSERT_EQ(m.EventCount(), 1);
    EXPECT_EQ(m.EventAt(0)->Summary()->Value(), "Changed outside");

    // Deletion removes the event from both the manager's list and the calendar.
    m.DeleteEvent(cal, m.EventAt(0));
    EXPECT_EQ(m.EventCount(), 0);
    EXPECT_EQ(cal->Events().Count(), 0);
}

TEST_F(ManagerTest, QueryDaysPutsAllDayFirstThenTimedByStart) {
    AddCal("A", Write("a.ics", Cal(Ev("n", ":20260302T090000", ":20260302T093000", "Nine") +
                                   Ev("e", ":20260302T080000", ":20260302T083000", "Eight") +
                                   Ev("d", ";VALUE=DATE:20260302", ";VALUE=DATE:20260303", "Holiday") +
                                   Ev("r", ":20260301T070000", ":20260301T071500", "Daily", "RRULE:FREQ=DAILY\r\n"))),
           true);
    AddCal("B", Write("b.ics", Cal(Ev("b", ":20260302T083000", ":20260302T084000", "Hidden"))), false);
    auto& m = Manager();
    m.LoadAll();
    // Both ends are included: 1 March to 11 April is 42 days. Inactive calendar B's 08:30 event
    // never appears.
    auto days = m.QueryDays(At(2026, 3, 1), At(2026, 4, 11));
    ASSERT_EQ(days.size(), 42u);
    EXPECT_EQ(days[0].Day, At(2026, 3, 1));
    EXPECT_EQ(Summaries(days[0].Events), std::vector<std::string>{"Daily"});
    // The all-day Holiday comes first, then timed events by start: Daily at 07:00, Eight at 08:00,
    // Nine at 09:00.
    EXPECT_EQ(Summaries(days[1].Events), (std::vector<std::string>{"Holiday", "Daily", "Eight", "Nine"}));
    EXPECT_EQ(Summaries(days[41].Events), std::vector<std::string>{"Daily"});
    // A single day, its last day included whole: an event late on it is found.
    auto one = m.QueryDays(At(2026, 3, 2), At(2026, 3, 2));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Summaries(one[0].Events), (std::vector<std::string>{"Holiday", "Daily", "Eight", "Nine"}));
}

TEST_F(ManagerTest, QueryDaysFollowsEditsAndMovedOccurrences) {
    AddCal("A", Write("a.ics", Cal(Ev("s", ":20260302T090000", ":20260302T100000", "Single") +
                                   Ev("w", ":20260302T070000", ":20260302T073000", "Weekly",
                                      "RRULE:FREQ=WEEKLY;COUNT=3\r\n") +
                                   // The second week's occurrence moved to the Wednesday, earlier.
                                   Ev("w", ":20260311T060000", ":20260311T063000", "Moved",
                                      "RECURRENCE-ID:20260309T070000\r\n"))),
           true);
    auto& m = Manager();
    m.LoadAll();
    auto days = m.QueryDays(At(2026, 3, 2), At(2026, 3, 16));
    // Both ends are included: 2 to 16 March is 15 days.
    ASSERT_EQ(days.size(), 15u);
    EXPECT_EQ(Summaries(days[0].Events), (std::vector<std::string>{"Weekly", "Single"}));
    // Day 7 is 9 March, whose occurrence moved to 11 March (day 9). Day 14 is 16 March, the third
    // and last occurrence under COUNT=3.
    EXPECT_TRUE(days[7].Events.empty());
    EXPECT_EQ(Summaries(days[9].Events), std::vector<std::string>{"Moved"});
    EXPECT_EQ(Summaries(days[14].Events), std::vector<std::string>{"Weekly"});
    // An event changed in place, as the editor does, is found where it is now on the next query.
    auto single = m.Calendar(0)->Events().Item(1);
    // The event is changed without telling the manager; the next query still finds it on 4 March
    // (day 2).
    single->SetDTStartValue(At(2026, 3, 4, 5));
    single->SetDTEndValue(At(2026, 3, 4, 6));
    days = m.QueryDays(At(2026, 3, 2), At(2026, 3, 16));
    EXPECT_EQ(Summaries(days[0].Events), std::vector<std::string>{"Weekly"});
    EXPECT_EQ(Summaries(days[2].Events), std::vector<std::string>{"Single"});
    // And once it is given a rule, on every day the rule makes.
    quillet::RecurPtr rule = std::make_shared<quillet::Recur>();
    ASSERT_TRUE(rule->TryParse("FREQ=DAILY;COUNT=3"));
    single->RRule().Add(rule);
    // The daily rule with COUNT=3 from 4 March fills days 2, 3 and 4, and leaves day 5 empty.
    days = m.QueryDays(At(2026, 3, 2), At(2026, 3, 16));
    for (int d : {2, 3, 4}) EXPECT_EQ(Summaries(days[d].Events), std::vector<std::string>{"Single"}) << d;
    EXPECT_TRUE(days[5].Events.empty());
}

TEST_F(ManagerTest, Texts) {
    AddCal("A", Write("a.ics", Cal(Ev("1", ":20260302T090500", ":20260302T100000", "Morning") +
                                   Ev("2", ":20260302T000000", ":20260302T001500", "Midnight") +
                                   Ev("3", ":20260302T123000", ":20260302T130000", "Lunch") +
                                   Ev("4", ":20260302T230000", ":20260303T010000", "Late") +
                                   Ev("5", ";VALUE=DATE:20260302", ";VALUE=DATE:20260303", "Off"))),
           true);
    auto& m = Manager();
    m.LoadAll();
    // The times on the user's clock: 12-hour where the locale shows am/pm, else 24-hour.
    const struct {
        bool TwelveHour;
        std::vector<std::string> Labels;
    } clocks[] = {{true, {"09:05 am - Morning", "12:00 am - Midnight", "12:30 pm - Lunch", "Multiday - Late", "All day - Off"}},
                  {false, {"09:05 - Morning", "00:00 - Midnight", "12:30 - Lunch", "Multiday - Late", "All day - Off"}}};
    for (const auto& clock : clocks) {
        // Overrides the locale's clock style; passing nullopt later returns to the locale. An
        // event past midnight is labelled Multiday and a date-only one All day.
        platform::SetUserClockTwelveHour(clock.TwelveHour);
        std::vector<std::string> labels;
        for (int i = 0; i < m.EventCount(); ++i) labels.push_back(EventLabel(*m.EventAt(i)));
        EXPECT_EQ(labels, clock.Labels);
    }
    platform::SetUserClockTwelveHour(true);
    // Each label is followed by CRLF, the last one included.
    EXPECT_EQ(EventLabels({m.EventAt(0), m.EventAt(4)}), "09:05 am - Morning\r\nAll day - Off\r\n");
    platform::SetUserClockTwelveHour(std::nullopt);

    const DateValue today = At(2026, 3, 2, 15, 0);
    struct Case { DateValue date; bool relative; const char* caption; };
    // Relative captions compare dates, not times: 3 March at 12:00 is Tomorrow from 2 March at
    // 15:00. Without relative, or on any other day such as yesterday, the weekday is shown.
    for (const auto& c : std::vector<Case>{{At(2026, 3, 2), true, "Today  Mar 02"},
                                           {At(2026, 3, 3, 12), true, "Tomorrow  Mar 03"},
                                           {At(2026, 3, 3), false, "Tuesday  Mar 03"},
                                           {At(2026, 3, 1), true, "Sunday  Mar 01"},
                                           {At(2027, 12, 25), true, "Saturday  Dec 25"}})
        EXPECT_EQ(DayCaption(c.date, c.relative, today), c.caption);
}

TEST_F(ManagerTest, TodoStateAndOrder) {
    AddCal("A", Write("a.ics", Cal("BEGIN:VTODO\r\nUID:1\r\nSUMMARY:beta\r\nPRIORITY:1\r\nDUE:20260301T100000\r\n"
                                   "PERCENT-COMPLETE:100\r\nEND:VTODO\r\n"
                                   "BEGIN:VTODO\r\nUID:2\r\nSUMMARY:Alpha\r\nPRIORITY:5\r\nDUE:20260301T100000\r\nEND:VTODO\r\n"
                                   "BEGIN:VTODO\r\nUID:3\r\nSUMMARY:gamma\r\nPRIORITY:0\r\nDUE:20260302T230000\r\nEND:VTODO\r\n"
                                   "BEGIN:VTODO\r\nUID:4\r\nSUMMARY:Delta\r\nPRIORITY:5\r\nDUE:20260303T000000\r\nEND:VTODO\r\n"
                                   "BEGIN:VTODO\r\nUID:5\r\nSUMMARY:epsilon\r\nPRIORITY:1\r\nEND:VTODO\r\n")),
           true);
    auto& m = Manager();
    m.LoadAll();  // no calendar.ini: file order
    std::vector<std::string> names, expectNames{"beta", "Alpha", "gamma", "Delta", "epsilon"};
    std::vector<int> states;
    for (int i = 0; i < m.TodoCount(); ++i) {
        names.push_back(m.TodoAt(i)->Summary()->Value());
        states.push_back(TodoState(*m.TodoAt(i), Now));
    }
    EXPECT_EQ(names, expectNames);
    EXPECT_EQ(states, (std::vector<int>{0, 4, 3, 1, 3}));

    auto order = [&](TSortConditions c) {
        std::vector<quillet::TodoPtr> list;
        for (int i = 0; i < m.TodoCount(); ++i) list.push_back(m.TodoAt(i));
        SortTodos(list, c);
        std::string out;
        for (const auto& t : list) out += t->UID()->Value();
        return out;
    };
    // Priorities are 1:1, 2:5, 3:0, 4:5 and 5:1. Descending puts 5s first and ties keep file
    // order, giving 2,4,1,5,3. Ascending gives 3,1,5,2,4. Subject ignores letter case: Alpha,
    // beta, Delta, epsilon, gamma.
    EXPECT_EQ(order({{{"Priority", false}}}), "24153");
    EXPECT_EQ(order({{{"Priority", true}}}), "31524");
    EXPECT_EQ(order({{{"Subject", true}}}), "21453");
    EXPECT_EQ(order({{{"Priority", false}, {"Subject", true}}}), "24153");
    // Subject descending breaks priority ties: Delta before Alpha, epsilon before beta.
    EXPECT_EQ(order({{{"Priority", false}, {"Subject", false}}}), "42513");
    EXPECT_EQ(order({{{"(none)", false}, {"Due Date", true}}}), "51234");

    // The order is read once, from calendar.ini, and again only when asked.
    TSortConditions saved{{{"Subject", false}, {"(none)", false}, {"Priority", true}}};
    SaveSortConditions(Dir / "calendar.ini", saved);
    auto back = LoadSortConditions(Dir / "calendar.ini");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].FieldName, saved[i].FieldName);
        EXPECT_EQ(back[i].Ascending, saved[i].Ascending);
    }
    m.Rebuild();
    EXPECT_EQ(m.TodoAt(0)->UID()->Value(), "1");
    m.ReloadSortConditions();
    m.BuildTodos();
    EXPECT_EQ(m.TodoAt(0)->UID()->Value(), "3");
    // A missing order file still yields a first condition, "(none)".
    EXPECT_EQ(LoadSortConditions(Dir / "none.ini")[0].FieldName, "(none)");
}

TEST(Weekdays, AddAndCompare) {
    quillet::DaySpecifierCollection specs;
    AddWeekdays({"1", "3", "5"}, specs);
    ASSERT_EQ(specs.Count(), 3);
    EXPECT_EQ(specs.Item(2)->DayOfWeek(), 3);
    // The comparison ignores order but not count, and each day must match.
    EXPECT_TRUE(SameWeekdays({"5", "1", "3"}, specs));
    EXPECT_FALSE(SameWeekdays({"5", "1"}, specs));
    EXPECT_FALSE(SameWeekdays({"5", "1", "2"}, specs));
}

// ---- reminders

class ReminderTest : public ManagerTest {
protected:
    void Load(const std::string& body) {
        // The calendar is added inactive: reminders come from switched-off calendars too.
        AddCal("R", Write("r.ics", Cal(body)), false);
        Manager().LoadAll();
    }
    // Ticks once a second from Now through to inclusive and moves Now along, so the manager's
    // clock agrees. It records the time of each tick that added an alert.
    void RunTo(DateValue to) {  // one tick a second from Now
        TReminderClock& c = Clock();
        for (auto s = quillet::ToSeconds(Now); s <= quillet::ToSeconds(to); ++s) {
            Now = quillet::FromSeconds(s);
            c.Tick(Now);
            if (Alert.Shown.size() > ShownAt.size()) ShownAt.push_back(Now);
        }
    }
    TReminderClock& Clock() {
        if (!C) C = std::make_unique<TReminderClock>(Manager(), Alert);
        return *C;
    }
    Alerts Alert;
    std::vector<DateValue> ShownAt;
    std::unique_ptr<TReminderClock> C;
};

TEST_F(ReminderTest, AlarmDueIsTheAlarmsOwnMinuteOnItsDate) {
    Now = At(2026, 3, 2, 0, 0);
    Load(Ev("e", ":20260302T100000", ":20260302T110000", "Talk", Alarm("-PT15M", "Talk soon")));
    ASSERT_EQ(Manager().TodayAlarms().size(), 1u);
    auto& alarm = *Manager().TodayAlarms()[0];
    struct Case { DateValue now; bool due; };
    // 10:00 minus 15 minutes is 09:45. The alarm is due for the whole of that minute on 2 March
    // only; 09:44:59, 09:46 and the next day's 09:45 are not due.
    for (const auto& c : std::vector<Case>{{At(2026, 3, 2, 9, 45), true}, {At(2026, 3, 2, 9, 45, 59), true},
                                           {At(2026, 3, 2, 9, 44, 59), false}, {At(2026, 3, 2, 9, 46), false},
                                           {At(2026, 3, 2, 9, 30), false}, {At(2026, 3, 3, 9, 45), false}})
        EXPECT_EQ(AlarmDue(alarm, c.now), c.due) << quillet::FormatIsoDateTime(quillet::ValueToFields(c.now));
}

TEST_F(ReminderTest, FiresAtItsOwnTimeOnceOnThatDateOnly) {
    Now = At(2026, 3, 2, 9, 0);
    Load(Ev("e", ":20260302T100000", ":20260302T110000", "Talk", Alarm("-PT15M", "Talk soon")));
    RunTo(At(2026, 3, 2, 9, 50));
    ASSERT_EQ(ShownAt, std::vector<DateValue>{At(2026, 3, 2, 9, 45)});
    EXPECT_EQ(Alert.Shown[0], std::make_pair(std::string("Alarm"), std::string("Talk soon")));
    // A rebuild in the same minute brings the alarm back into the list, not onto the screen.
    Now = At(2026, 3, 2, 9, 45, 30);
    Manager().Rebuild();
    EXPECT_EQ(Manager().TodayAlarms().size(), 1u);
    RunTo(At(2026, 3, 2, 9, 47));
    EXPECT_EQ(Alert.Shown.size(), 1u);
}

TEST_F(ReminderTest, AnAlarmLeftFromAnEarlierDayDoesNotFireAgain) {
    Now = At(2026, 3, 2, 9, 0);
    Load(Ev("e", ":20260302T100000", ":20260302T110000", "Talk", Alarm("-PT15M", "Talk soon")));
    // A copy of 2 March's list is put back after a tick on 3 March. Its alarm is tied to its date,
    // so nothing fires at 09:45 on 3 March.
    auto alarms = Manager().TodayAlarms();  // yesterday's list, kept by hand
    Now = At(2026, 3, 3, 9, 44);
    Clock().Tick(Now);
    Manager().TodayAlarms() = alarms;
    RunTo(At(2026, 3, 3, 9, 47));
    EXPECT_TRUE(Alert.Shown.empty());
}

TEST_F(ReminderTest, RunningPastMidnightFindsTheNewDaysReminders) {
    Now = At(2026, 3, 2, 23, 59, 50);
    Load(Ev("e", ":20260303T001000", ":20260303T003000", "Early", Alarm("-PT5M", "Early soon")) +
         Ev("d", ":20260302T100000", ":20260302T110000", "Daily", "RRULE:FREQ=DAILY\r\n" + Alarm("-PT10M", "Daily soon")));
    EXPECT_EQ(Manager().TodayAlarms().size(), 1u);
    RunTo(At(2026, 3, 3, 9, 51));
    // Crossing midnight loads the new day's alarms: Early at 00:05 and the daily occurrence at
    // 09:50 on 3 March.
    EXPECT_EQ(ShownAt, (std::vector<DateValue>{At(2026, 3, 3, 0, 5), At(2026, 3, 3, 9, 50)}));
}

TEST_F(ReminderTest, AReminderMissedWhileAsleepIsShownOnceOnWaking) {
    Now = At(2026, 3, 2, 9, 0);
    Load(Ev("e", ":20260302T100000", ":20260302T110000", "Talk", Alarm("-PT15M", "Talk soon")) +
         Ev("f", ":20260302T090000", ":20260302T091000", "Before", Alarm("-PT30M", "Before start")));
    // The first tick at 09:00 starts the clock. Jumping to 11:20 stands for sleep, and the 09:45
    // reminder missed meanwhile shows on the first tick after waking.
    Clock().Tick(Now);
    Now = At(2026, 3, 2, 11, 20);  // asleep from 09:00 to 11:20
    RunTo(At(2026, 3, 2, 11, 25));
    EXPECT_EQ(ShownAt, std::vector<DateValue>{At(2026, 3, 2, 11, 20)});
    // The one due before the clock started (08:30) is not shown late.
    EXPECT_EQ(Alert.Shown, (std::vector<std::pair<std::string, std::string>>{{"Alarm", "Talk soon"}}));
}

TEST_F(ReminderTest, TwoAlarmsInOneMinuteComeOneTickApart) {
    Now = At(2026, 3, 2, 9, 0);
    Load(Ev("a", ":20260302T100000", ":20260302T110000", "A", Alarm("-PT15M", "First")) +
         Ev("b", ":20260302T100000", ":20260302T110000", "B", Alarm("-PT15M", "Second")));
    RunTo(At(2026, 3, 2, 9, 46));
    // Both alarms fall due at 09:45 but show one tick apart, in file order. Once shown they leave
    // TodayAlarms.
    EXPECT_EQ(ShownAt, (std::vector<DateValue>{At(2026, 3, 2, 9, 45), At(2026, 3, 2, 9, 45, 1)}));
    EXPECT_EQ(Alert.Shown, (std::vector<std::pair<std::string, std::string>>{{"Alarm", "First"}, {"Alarm", "Second"}}));
    EXPECT_TRUE(Manager().TodayAlarms().empty());
}

// Other programs write display alarms with a DESCRIPTION only, or with neither text.
TEST_F(ReminderTest, TheTextIsTheSummaryElseTheDescriptionElseTheEventsSummary) {
    Now = At(2026, 3, 2, 9, 0);
    const std::string described =
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Bring slides\r\nEND:VALARM\r\n";
    const std::string bare = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT20M\r\nEND:VALARM\r\n";
    // Review's alarm has only a DESCRIPTION, shown at 09:45. Standup's has no text, so the event's
    // summary shows at 10:40.
    Load(Ev("a", ":20260302T100000", ":20260302T110000", "Review", described) +
         Ev("b", ":20260302T110000", ":20260302T120000", "Standup", bare));
    RunTo(At(2026, 3, 2, 10, 41));
    EXPECT_EQ(Alert.Shown,
              (std::vector<std::pair<std::string, std::string>>{{"Alarm", "Bring slides"}, {"Alarm", "Standup"}}));
}

TEST_F(ReminderTest, AFailureDropsThatReminderAndTheClockRunsOn) {
    Now = At(2026, 3, 2, 9, 44);
    Load(Ev("a", ":20260302T100000", ":20260302T110000", "A", Alarm("-PT15M", "First")) +
         Ev("b", ":20260302T100100", ":20260302T110000", "B", Alarm("-PT15M", "Second")));
    Alert.Fail = true;
    // The 09:45 alert throws. It is dropped, not retried, and the clock stays enabled. The 09:46
    // alarm shows once alerts work again.
    RunTo(At(2026, 3, 2, 9, 45, 30));
    EXPECT_TRUE(Clock().Enabled());
    Alert.Fail = false;
    RunTo(At(2026, 3, 2, 9, 47));
    EXPECT_EQ(Alert.Shown, (std::vector<std::pair<std::string, std::string>>{{"Alarm", "Second"}}));
}

struct Player : ISoundPlayer {
    std::vector<std::string> Played;
    void PlayAsync(const std::string& path) override { Played.push_back(path); }
};

TEST(Chime, PlaysOncePerFullHourWhenSwitchedOn) {
    testenv::TempDir dir;
    std::string wav = dir / "chime.wav";
    // The chime file only has to exist. The missing file at the end plays nothing.
    std::ofstream(wav) << "RIFF";
    struct Step { DateValue now; bool on; int played; int lastHour; };
    Player p;
    TChimeClock chime(p);
    // Plays within minute 0 of an hour, and LastChimeHour stops a second play that hour. A tick
    // while switched off neither plays nor records the hour, so switching on at 14:00:30 still
    // chimes. It starts at -1.
    for (const auto& s : std::vector<Step>{{At(2026, 3, 2, 23, 30), true, 0, -1},
                                          {At(2026, 3, 3, 0, 0, 0), true, 1, 0},   // midnight chimes too
                                          {At(2026, 3, 3, 0, 0, 1), true, 1, 0},
                                          {At(2026, 3, 3, 0, 1), true, 1, 0},
                                          {At(2026, 3, 3, 14, 0, 10), false, 1, 0},
                                          {At(2026, 3, 3, 14, 0, 30), true, 2, 14},  // switched on within the minute
                                          {At(2026, 3, 3, 14, 0, 31), true, 2, 14},
                                          {At(2026, 3, 3, 15, 0), true, 3, 15}}) {
        chime.Tick(s.now, s.on, wav);
        EXPECT_EQ(static_cast<int>(p.Played.size()), s.played);
        EXPECT_EQ(chime.LastChimeHour(), s.lastHour);
    }
    Player silent;
    TChimeClock missing(silent);
    missing.Tick(At(2026, 3, 3, 16, 0), true, dir / "none.wav");
    EXPECT_TRUE(silent.Played.empty());
}

// ---- month grid

TEST(CalendarHelper, GridsAndNavigation) {
    DateValue today = At(2026, 2, 17, 10);
    // false puts Monday first; SetStartFromSunday(true) below changes that and redraws the grid.
    TCalendarHelper h(false, [&] { return today; });
    // March 2026 begins on a Sunday: alone in the first row when weeks start on Monday.
    h.SetMonth(At(2026, 3, 9));
    EXPECT_EQ(h.Grid()[0], (std::array<int, 7>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(h.Grid()[5][1], 31);
    EXPECT_EQ(h.RowCount(), 6);
    int row = 0, col = 0;
    EXPECT_TRUE(h.FindDay(9, row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(2, 1));
    EXPECT_FALSE(h.FindDay(32, row, col));
    EXPECT_EQ(h.CellDate(2, 1), At(2026, 3, 9));
    // A blank cell before the first of the month has date 0.
    EXPECT_EQ(h.CellDate(0, 1), 0);
    h.TodayCell(row, col);
    // Today is in February, outside the March grid shown, so there is no cell: -1, -1.
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(-1, -1));
    EXPECT_EQ(h.DayNames()[0], "Monday");
    EXPECT_EQ(h.DayNames()[6], "Sunday");
    h.SetStartFromSunday(true);
    EXPECT_EQ(h.Grid()[0][0], 1);
    // Starting on Sunday, March 2026 fits in five rows instead of six.
    EXPECT_EQ(h.RowCount(), 5);
    EXPECT_EQ(h.DayInitials()[0], "S");

    h.GoToday();
    EXPECT_TRUE(h.IsCurrentMonth());
    h.TodayCell(row, col);  // 17 Feb 2026 is a Tuesday; February starts on a Sunday
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(2, 2));
    h.PrevMonth(); h.PrevMonth();
    EXPECT_EQ(std::make_pair(h.Year(), h.Month()), std::make_pair(2025, 12));
    h.NextMonth();
    EXPECT_EQ(std::make_pair(h.Year(), h.Month()), std::make_pair(2026, 1));
    // Year 1 is the lower bound: PrevYear leaves it at 1.
    TCalendarHelper y(true, [] { return At(1, 5, 1); });
    y.PrevYear();
    EXPECT_EQ(y.Year(), 1);
    y.NextYear();
    EXPECT_EQ(y.Year(), 2);
}

}  // namespace
