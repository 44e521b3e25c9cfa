/*
 * Exercises the event entry dialog against a calendar file in the test data folder. Each test
 * loads events through the list-window fixture, opens the form for a new or an existing event
 * through Edit or New and then Prepared, changes controls, presses OK and inspects the written
 * file line by line. Unedited gives what Quillet writes for the same events with no edit, and
 * Masked hides the stamp lines that change on every save, so comparisons see only the dialog's own
 * changes. Messages the form would show are collected in Shown rather than shown in a box.
 */
#include "orvelle/dialogs/AppointmentEntryFrm.h"

#include "ListWindowFixture.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/qt/QtText.h"
#include "quillet/iCalendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace orvelle;
using desktest::At;
using desktest::Cal;

namespace {

// This event carries many things the dialog has no control for: a named time zone, a last-Friday
// monthly rule, an attendee with a quoted CN, two CATEGORIES lines, a custom X- property with a
// parameter, and two alarms, one of them related to the end. The tests check that these survive
// edits.
const char* kRich =
    "BEGIN:VEVENT\r\n"
    "UID:rich-1\r\n"
    "DTSTAMP:20260101T120000Z\r\n"
    "CREATED:20260101T120000Z\r\n"
    "LAST-MODIFIED:20260101T120000Z\r\n"
    "DTSTART;TZID=America/New_York:20260102T170000\r\n"
    "DTEND;TZID=America/New_York:20260102T180000\r\n"
    "SUMMARY:Planning\r\n"
    "LOCATION:Room 4\r\n"
    "RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=10\r\n"
    "ATTENDEE;CN=\"Lee, Ann\";PARTSTAT=ACCEPTED;ROLE=REQ-PARTICIPANT:mailto:ann@example.com\r\n"
    "CATEGORIES:Work\r\n"
    "CATEGORIES:Travel\r\n"
    "X-CUSTOM;X-P=1:value\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT90M\r\nDESCRIPTION:Soon\r\nEND:VALARM\r\n"
    "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;RELATED=END:-PT5M\r\nEND:VALARM\r\n"
    "END:VEVENT\r\n";

// Splits on CRLF only, so a lone LF stays inside a line. A trailing CRLF adds no empty line,
// because the loop stops at the end: "A\r\nB\r\n" gives {"A","B"}, while "A\r\n\r\nB" gives
// {"A","","B"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t e = text.find("\r\n", at);
        // The last piece without a CRLF runs to the end of the text. Setting at to e + 2 then
        // moves past the size, which ends the loop.
        if (e == std::string::npos) e = text.size();
        out.push_back(text.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

// A written calendar with the times of writing and of the last change masked: they differ on
// every save, while whether a component carries them does not.
std::string Masked(const std::string& text) {
    std::string out;
    for (const auto& l : Lines(text)) {
        // The property name is everything before the first ';' or ':'. When the line has neither,
        // find returns npos and the whole line is taken.
        const std::string name = l.substr(0, l.find_first_of(";:"));
        // Each stamp line becomes "NAME:*" and lines are joined with LF, so two texts compare
        // equal when they carry the same stamp properties at the same places.
        out += (name == "DTSTAMP" || name == "LAST-MODIFIED" || name == "CREATED" ? name + ":*" : l) + "\n";
    }
    return out;
}

// Matches a whole line exactly, so a property with extra parameters or a longer value does not
// match.
bool Has(const std::string& text, const std::string& line) {
    auto l = Lines(text);
    return std::find(l.begin(), l.end(), line) != l.end();
}

class EventEntryTest : public desktest::ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        // Fixes the fixture's current day, so new events and their stamps do not depend on when
        // the test runs.
        Today = At(2026, 1, 10);
    }
    std::string Path() const { return Data("mine.ics"); }
    void LoadWith(const std::string& events, bool readOnly = false) {
        AddCalendar("mine", Cal(events), 0x0000FF, readOnly);
        Load();
    }
    // Returns the master event with this UID and skips overrides, which carry a RECURRENCE-ID. It
    // returns nullptr when no such event exists.
    quillet::EventPtr EventByUID(const std::string& uid) {
        for (const auto& e : Manager->Calendar(0)->Events())
            if (e->UID()->Value() == uid && !e->RecurID()->IsSet()) return e;
        return nullptr;
    }
    // IsEdit and TheEvent have to be set before Prepare, which fills the controls from the event.
    TEventEntryFrm& Edit(const std::string& uid) {
        Form = std::make_unique<TEventEntryFrm>(*Manager);
        Form->IsEdit = true;
        Form->TheEvent = EventByUID(uid);
        return Prepared();
    }
    // For a new event only the day is given, and Prepare supplies the remaining defaults.
    TEventEntryFrm& New(quillet::DateValue day) {
        Form = std::make_unique<TEventEntryFrm>(*Manager);
        Form->InitialDate = day;
        return Prepared();
    }
    TEventEntryFrm& Prepared() {
        // The hook is installed before Prepare, so messages raised while preparing are captured as
        // well. The bool argument is ignored.
        Form->ShowMessage = [this](const std::string& text, bool) { Shown.push_back(text); };
        Form->Prepare();
        return *Form;
    }
    // Checks whether the click accepted the dialog. A refused OK leaves the result as it was, so
    // it reads false.
    bool PressOK() {
        Form->btnOK->click();
        return Form->result() == QDialog::Accepted;
    }
    // The calendar as Quillet writes it without any edit.
    std::string Unedited(const std::string& events) {
        // Round-trips the events through Quillet, so the baseline has Quillet's own line layout
        // and order, not the literal input.
        const std::string src = Data("baseline-src.ics"), out = Data("baseline.ics");
        std::ofstream(src, std::ios::binary) << Cal(events);
        auto cal = quillet::iCalendar::Create();
        cal->LoadFromFile(src);
        cal->SaveToFile(out);
        return ReadFile(out);
    }

    std::unique_ptr<TEventEntryFrm> Form;
    std::vector<std::string> Shown;
};

TEST_F(EventEntryTest, ASummaryChangeChangesNothingElse) {
    LoadWith(kRich);
    TEventEntryFrm& f = Edit("rich-1");
    // What the dialog cannot show is shown as such, on the event's own clock.
    EXPECT_EQ(f.dptStartTime->time(), QTime(17, 0));
    // A rule the page cannot show appears as "Custom", an alarm with no preset shows its raw
    // trigger, and only the first category is shown.
    EXPECT_EQ(f.cbRepeatMode->currentText(), "Custom");
    EXPECT_EQ(f.cbAlarmTime->currentText(), "-PT90M");
    EXPECT_EQ(f.cbCategory->currentText(), "Work");
    // The calendar cannot be changed while editing an existing event.
    EXPECT_FALSE(f.cbCalendars->isEnabled());

    f.edtSummary->setText("Planning, moved");
    ASSERT_TRUE(PressOK()) << (Shown.empty() ? "" : Shown.front());

    const auto before = Lines(Unedited(kRich)), after = Lines(ReadFile(Path()));
    // These are the lines an edit of the summary is allowed to change.
    auto allowed = [](const std::string& l) {
        return l.starts_with("SUMMARY:") || l.starts_with("LAST-MODIFIED:") || l.starts_with("DTSTAMP:") ||
               l.starts_with("X-VOD-ISMODIFIED:");
    };
    // Multisets ignore line order but still count duplicates, such as the two CATEGORIES lines.
    std::multiset<std::string> a, b;
    for (const auto& l : before) if (!allowed(l)) a.insert(l);
    for (const auto& l : after) if (!allowed(l)) b.insert(l);
    EXPECT_EQ(a, b);
    const std::string text = ReadFile(Path());
    // The comma in the new summary is written escaped, as "\,".
    EXPECT_TRUE(Has(text, "SUMMARY:Planning\\, moved"));
    EXPECT_TRUE(Has(text, "X-VOD-ISMODIFIED:1"));
    // The old LAST-MODIFIED value is replaced on save.
    EXPECT_FALSE(Has(text, "LAST-MODIFIED:20260101T120000Z"));
}

TEST_F(EventEntryTest, TimesAreEditedOnTheEventsOwnClock) {
    LoadWith(kRich);
    // Moving the start keeps the event one hour long, so 17:00 to 18:00 becomes 18:00 to 19:00,
    // still in the event's zone.
    Edit("rich-1").dptStartTime->setTime(QTime(18, 0));  // the end follows, an hour on
    ASSERT_TRUE(PressOK());
    const std::string text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "DTSTART;TZID=America/New_York:20260102T180000")) << text;
    EXPECT_TRUE(Has(text, "DTEND;TZID=America/New_York:20260102T190000")) << text;
}

TEST_F(EventEntryTest, RulesThePagesCanShowLoadAndStayUnlessTouched) {
    LoadWith(desktest::Ev("m", ":20260313T090000Z", ":20260313T100000Z", "Monthly", "RRULE:FREQ=MONTHLY\r\n") +
             desktest::Ev("y", ":20260313T090000Z", ":20260313T100000Z", "Yearly", "RRULE:FREQ=YEARLY\r\n") +
             desktest::Ev("l", ":20260327T090000Z", ":20260327T100000Z", "Last", "RRULE:FREQ=MONTHLY;BYDAY=-1FR\r\n"));
    TEventEntryFrm& m = Edit("m");
    EXPECT_EQ(m.cbRepeatMode->currentText(), "Monthly");
    EXPECT_TRUE(m.rdMonthDay->isChecked());
    EXPECT_EQ(m.edtMonthDate->value(), 13);
    m.edtSummary->setText("Monthly!");
    ASSERT_TRUE(PressOK());
    // Returns the first RRULE found between the UID line and the END:VEVENT of that component, or
    // an empty string if there is none.
    const auto rule = [](const std::string& text, const std::string& uid) {
        auto lines = Lines(text);
        auto at = std::find(lines.begin(), lines.end(), "UID:" + uid);
        for (; at != lines.end() && *at != "END:VEVENT"; ++at)
            if (at->starts_with("RRULE:")) return *at;
        return std::string();
    };
    const std::string unedited = Unedited(desktest::Ev("m", ":20260313T090000Z", ":20260313T100000Z", "Monthly", "RRULE:FREQ=MONTHLY\r\n"));
    // An edit of the summary alone leaves the rule exactly as Quillet writes it unedited.
    EXPECT_EQ(rule(ReadFile(Path()), "m"), rule(unedited, "m"));

    TEventEntryFrm& y = Edit("y");
    EXPECT_EQ(y.cbRepeatMode->currentText(), "Yearly");
    EXPECT_EQ(y.cbMonthNameYearly->currentText(), "March");
    EXPECT_EQ(y.edtMonthDayYearly->value(), 13);

    TEventEntryFrm& l = Edit("l");
    EXPECT_TRUE(l.rdWeekDay->isChecked());
    EXPECT_EQ(l.cbNthOfMonth->currentText(), "Last");
    EXPECT_EQ(l.cbNthWeekdayOfMonth->currentText(), "Friday");
    // Touching the page writes the rule the page shows.
    l.cbNthOfMonth->setCurrentIndex(1);
    ASSERT_TRUE(PressOK());
    EXPECT_NE(rule(ReadFile(Path()), "l").find("BYDAY=2FR"), std::string::npos) << ReadFile(Path());
}

TEST_F(EventEntryTest, ANewEventGetsItsIdentityZoneAndMark) {
    // Sets TZ for this test only, so the new event takes the host zone Europe/Berlin.
    testenv::ScopedEnv tz("TZ", "Europe/Berlin");
    LoadWith("");
    TEventEntryFrm& f = New(At(2026, 3, 23));  // a Monday, six days before summer time
    f.edtSummary->setText("Standup");
    f.dptStartTime->setTime(QTime(9, 0));
    // Repeat-mode index 2 gives a weekly rule, with BYDAY taken from the start day's weekday,
    // Monday.
    f.cbRepeatMode->setCurrentIndex(2);
    ASSERT_TRUE(PressOK());
    const std::string text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "DTSTART;TZID=Europe/Berlin:20260323T090000")) << text;
    // The default length is 30 minutes: a 09:00 start ends at 09:30.
    EXPECT_TRUE(Has(text, "DTEND;TZID=Europe/Berlin:20260323T093000")) << text;
    EXPECT_NE(text.find("\r\nUID:"), std::string::npos);
    EXPECT_NE(text.find("\r\nDTSTAMP:"), std::string::npos);
    EXPECT_TRUE(Has(text, "X-VOD-ISMODIFIED:1"));
    EXPECT_NE(text.find("RRULE:FREQ=WEEKLY"), std::string::npos);
    EXPECT_NE(text.find("BYDAY=MO"), std::string::npos);

    // After the change to summer time the meeting is still at nine on Mondays.
    auto cal = quillet::iCalendar::Create();
    cal->LoadFromFile(Path());
    // Queries the Monday one week later, after the clock change. Count and Item are one-based
    // here.
    auto found = cal->QueryEvent(At(2026, 3, 30), At(2026, 3, 31));
    ASSERT_EQ(found.Count(), 1);
    found.Item(1)->ComputePeriods(At(2026, 3, 30), At(2026, 3, 31));
    ASSERT_GE(found.Item(1)->Periods().Count(), 1);
    const auto start = found.Item(1)->Periods().Item(1)->StartTime();
    // Periods are on the event's own clock.
    EXPECT_EQ(quillet::FromSeconds(start->ValueSeconds()), At(2026, 3, 30, 9, 0)) << start->ToString();
}

TEST_F(EventEntryTest, AllDayAndMidnightKeepTheirValueTypes) {
    struct Case {
        const char* name;
        bool allDay;
        QTime start, end;
        const char* dtstart;
        const char* dtend;
    } cases[] = {
        {"all day", true, QTime(8, 0), QTime(8, 30), "DTSTART;VALUE=DATE:20260303", "DTEND;VALUE=DATE:20260304"},
        {"midnight to midnight", false, QTime(0, 0), QTime(0, 0), "DTSTART:20260303T000000Z", "DTEND:20260304T000000Z"},
        {"from midnight", false, QTime(0, 0), QTime(1, 0), "DTSTART:20260303T000000Z", "DTEND:20260303T010000Z"},
    };
    for (const Case& c : cases) {
        LoadWith("");
        TEventEntryFrm& f = New(At(2026, 3, 3));
        f.edtSummary->setText(c.name);
        f.chkIsAllDay->setChecked(c.allDay);
        f.dptStartTime->setTime(c.start);
        f.dptEndTime->setTime(c.end);
        f.dptDtend->setDate(QDate(2026, 3, 3));
        ASSERT_TRUE(PressOK()) << c.name;
        std::string text = ReadFile(Path());
        // The host zone of these tests is UTC, named so or not.
        for (const char* zone : {";TZID=UTC", ";TZID=Etc/UTC"})
            for (size_t p; (p = text.find(zone)) != std::string::npos;) {
                text.erase(p, std::strlen(zone));
                const size_t eol = text.find("\r\n", p);
                text.insert(eol, "Z");
            }
        EXPECT_TRUE(Has(text, c.dtstart)) << c.name << "\n" << text;
        EXPECT_TRUE(Has(text, c.dtend)) << c.name << "\n" << text;
        // Each case starts from an empty calendar, because LoadWith adds the calendar again.
        ClearCalendars();
    }
    // The stored day after is shown as the last day again.
    LoadWith(desktest::Ev("a", ";VALUE=DATE:20260303", ";VALUE=DATE:20260304", "All day"));
    TEventEntryFrm& f = Edit("a");
    EXPECT_TRUE(f.chkIsAllDay->isChecked());
    // The exclusive stored end is shown as the inclusive last day.
    EXPECT_EQ(f.dptDtend->date(), QDate(2026, 3, 3));
    // An all-day event given times becomes a timed one, at the times given.
    f.chkIsAllDay->setChecked(false);
    f.dptStartTime->setTime(QTime(0, 0));
    f.dptEndTime->setTime(QTime(2, 0));
    ASSERT_TRUE(PressOK());
    const std::string text = ReadFile(Path());
    EXPECT_EQ(text.find("VALUE=DATE"), std::string::npos) << text;
    EXPECT_NE(text.find("T020000"), std::string::npos) << text;
}

TEST_F(EventEntryTest, RemindersChangeOnlyWhatTheUserChanged) {
    LoadWith(kRich);
    // Only the first alarm's trigger is rewritten. Its description stays, and the end-related
    // second alarm is untouched.
    Edit("rich-1").cbAlarmTime->setCurrentText("1 day");
    ASSERT_TRUE(PressOK());
    std::string text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "TRIGGER:-P1D")) << text;
    EXPECT_TRUE(Has(text, "DESCRIPTION:Soon"));
    EXPECT_TRUE(Has(text, "TRIGGER;RELATED=END:-PT5M"));

    ClearCalendars();
    LoadWith(kRich);
    // "None" removes only the alarm the dialog shows, so the second alarm remains.
    Edit("rich-1").cbReminder->setCurrentText("None");
    ASSERT_TRUE(PressOK());
    text = ReadFile(Path());
    EXPECT_EQ(text.find("DESCRIPTION:Soon"), std::string::npos);
    EXPECT_TRUE(Has(text, "TRIGGER;RELATED=END:-PT5M")) << text;

    ClearCalendars();
    LoadWith("");
    // A new event with a popup reminder gets a DISPLAY alarm whose description is the event's
    // summary.
    TEventEntryFrm& f = New(At(2026, 3, 3));
    f.edtSummary->setText("Dentist");
    f.cbReminder->setCurrentText("Popup");
    f.cbAlarmTime->setCurrentText("15 minutes");
    ASSERT_TRUE(PressOK());
    text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "ACTION:DISPLAY"));
    EXPECT_TRUE(Has(text, "TRIGGER:-PT15M"));
    EXPECT_TRUE(Has(text, "DESCRIPTION:Dentist")) << text;
}

TEST_F(EventEntryTest, CategoriesChangeOnlyWhenTheFieldChanges) {
    LoadWith(std::string(kRich) + desktest::Ev("plain", ":20260105T100000Z", ":20260105T110000Z", "Plain"));
    // Editing the category replaces only the shown first value, Work. The second line, Travel, is
    // kept.
    Edit("rich-1").cbCategory->setEditText("Home");
    ASSERT_TRUE(PressOK());
    std::string text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "CATEGORIES:Home"));
    EXPECT_TRUE(Has(text, "CATEGORIES:Travel"));
    EXPECT_FALSE(Has(text, "CATEGORIES:Work"));

    // An event with no categories gains no CATEGORIES line when the field is left alone.
    Edit("plain").edtSummary->setText("Plain too");
    ASSERT_TRUE(PressOK());
    text = ReadFile(Path());
    auto lines = Lines(text);
    const auto at = std::find(lines.begin(), lines.end(), "UID:plain");
    ASSERT_NE(at, lines.end());
    for (auto it = at; it != lines.end() && *it != "END:VEVENT"; ++it) EXPECT_FALSE(it->starts_with("CATEGORIES")) << *it;
}

TEST_F(EventEntryTest, MovingASeriesMovesItsExceptionsAndOverrides) {
    LoadWith(desktest::Ev("s", ":20260105T100000Z", ":20260105T110000Z", "Series",
                          "RRULE:FREQ=WEEKLY\r\nEXDATE:20260112T100000Z\r\n") +
             desktest::Ev("s", ":20260119T150000Z", ":20260119T160000Z", "Moved one", "RECURRENCE-ID:20260119T100000Z\r\n"));
    TEventEntryFrm& f = Edit("s");
    // The start moves one day and one hour later. The excluded occurrence and the override's
    // RECURRENCE-ID move by the same amount, while the override keeps its own 15:00 time.
    f.dptDtStart->setDate(QDate(2026, 1, 6));
    f.dptStartTime->setTime(QTime(11, 0));
    ASSERT_TRUE(PressOK());
    // The whole series moves a day and an hour: its end too, the excluded date, and the id of the
    // changed occurrence, which keeps its own time and is marked for the next sync; nothing doubles.
    const std::string expected = Unedited(
        "BEGIN:VEVENT\r\nUID:s\r\nLAST-MODIFIED:20260110T000000Z\r\nDTSTAMP:20260110T000000Z\r\n"
        "DTSTART:20260106T110000Z\r\nDTEND:20260106T120000Z\r\nSUMMARY:Series\r\nRRULE:FREQ=WEEKLY\r\n"
        "EXDATE:20260113T110000Z\r\nX-VOD-ISMODIFIED:1\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:s\r\nLAST-MODIFIED:20260110T000000Z\r\nDTSTAMP:20260110T000000Z\r\n"
        "DTSTART:20260119T150000Z\r\n"
        "DTEND:20260119T160000Z\r\nSUMMARY:Moved one\r\nRECURRENCE-ID:20260120T110000Z\r\n"
        "X-VOD-ISMODIFIED:1\r\nEND:VEVENT\r\n");
    // Stamps are masked, and the expected text goes through Quillet too, so only structure and
    // values are compared.
    EXPECT_EQ(Masked(expected), Masked(ReadFile(Path())));
}

TEST_F(EventEntryTest, OneOccurrenceIsChangedAsAnOverride) {
    LoadWith(desktest::Ev("s", ":20260105T100000Z", ":20260105T110000Z", "Series", "RRULE:FREQ=WEEKLY\r\n"));
    auto master = EventByUID("s");
    Form = std::make_unique<TEventEntryFrm>(*Manager);
    Form->IsEdit = true;
    // Builds an override for the occurrence that starts at these seconds. OccurrenceCalendar tells
    // the form which calendar the new component joins.
    Form->TheEvent = MakeOccurrenceOverride(*master, quillet::ToSeconds(At(2026, 1, 12, 10, 0)));
    Form->OccurrenceCalendar = master->Quillet();
    TEventEntryFrm& f = Prepared();
    // The form shows the occurrence's own day, not the series start.
    EXPECT_EQ(f.dptDtStart->date(), QDate(2026, 1, 12));
    f.edtSummary->setText("Just this once");
    f.dptStartTime->setTime(QTime(14, 0));
    ASSERT_TRUE(PressOK()) << (Shown.empty() ? "" : Shown[0]);
    // The series stays as it was; one override joins it, moved with its end, without a rule.
    const std::string expected = Unedited(
        desktest::Ev("s", ":20260105T100000Z", ":20260105T110000Z", "Series", "RRULE:FREQ=WEEKLY\r\n") +
        "BEGIN:VEVENT\r\nUID:s\r\nCREATED:20260110T000000Z\r\nLAST-MODIFIED:20260110T000000Z\r\n"
        "DTSTAMP:20260110T000000Z\r\nDTSTART:20260112T140000Z\r\nDTEND:20260112T150000Z\r\n"
        "SUMMARY:Just this once\r\nRECURRENCE-ID:20260112T100000Z\r\nX-VOD-ISMODIFIED:1\r\nEND:VEVENT\r\n");
    // The master keeps its rule. The override's RECURRENCE-ID is the original 10:00 slot, and its
    // end moves with its new start.
    EXPECT_EQ(Masked(expected), Masked(ReadFile(Path())));
}

TEST_F(EventEntryTest, AFailedSaveLeavesNothingBehind) {
    LoadWith("");
    auto cal = Manager->Calendar(0);
    const std::string before = ReadFile(Path());
    // The file name is pointed into a folder that does not exist, so saving has to fail.
    cal->Setfilename(Data("missing/folder/mine.ics"));
    TEventEntryFrm& f = New(At(2026, 3, 3));
    f.edtSummary->setText("Once");
    EXPECT_FALSE(PressOK());
    ASSERT_EQ(Shown.size(), 1u);
    // After the failed save the new event is not left in the calendar in memory, and the file is
    // unchanged.
    EXPECT_EQ(cal->Events().Count(), 0);
    EXPECT_EQ(ReadFile(Path()), before);
    // A second OK once the file can be written saves one event, not two.
    cal->Setfilename(Path());
    // Pressing OK again after the path is restored saves the event exactly once.
    EXPECT_TRUE(PressOK());
    EXPECT_EQ(cal->Events().Count(), 1);
    const std::string text = ReadFile(Path());
    const auto lines = Lines(text);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("SUMMARY:Once")), 1);
}

TEST_F(EventEntryTest, AReloadWhileOpenFindsTheEventByItsUid) {
    LoadWith(kRich);
    Edit("rich-1").edtSummary->setText("After reload");
    // The reload replaces the event objects. OK looks the event up again by its UID, so the edit
    // still lands.
    Manager->FileChanged(Path());  // a sync wrote the file meanwhile
    ASSERT_TRUE(PressOK());
    EXPECT_TRUE(Has(ReadFile(Path()), "SUMMARY:After reload"));

    // Gone from the file: the user is told, and nothing is written.
    Edit("rich-1").edtSummary->setText("Lost");
    // With the event gone from the file, OK is refused with a message and the file keeps what the
    // reload found.
    std::ofstream(Path(), std::ios::binary) << Cal("");
    Manager->FileChanged(Path());
    EXPECT_FALSE(PressOK());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Calendar is modified while syncing with Google calendar,please edit this entry again.");
    EXPECT_EQ(ReadFile(Path()), Cal(""));
}

TEST_F(EventEntryTest, InvalidInputAndCancelLeaveTheFileAsItWas) {
    LoadWith(kRich);
    const std::string before = ReadFile(Path());
    TEventEntryFrm& f = Edit("rich-1");
    f.edtSummary->setText("");
    // The summary is empty and the end is before the start, yet only the date message appears, and
    // the error control is the start date.
    f.dptDtend->setDate(QDate(2026, 1, 1));
    EXPECT_FALSE(PressOK());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Date of start should be earlier than the end");
    EXPECT_EQ(f.ErrorControl, f.dptDtStart);
    EXPECT_EQ(ReadFile(Path()), before);

    f.dptDtend->setDate(QDate(2026, 1, 2));
    // Index 1 selects a repeating mode. A range end earlier than the start is then refused with
    // its own message.
    f.cbRepeatMode->setCurrentIndex(1);
    f.rdUntil->setChecked(true);
    f.dptRangeEnd->setDate(QDate(2026, 1, 1));
    f.edtSummary->setText("x");
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(Shown.back(), "Date of start should be earlier than the recurrence end date");

    // Cancel after the refused attempts still writes nothing.
    f.btnCancel->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(ReadFile(Path()), before);
}

TEST_F(EventEntryTest, TheDialogComesBackWhereItWasLeft) {
    LoadWith("");
    TEventEntryFrm& f = New(At(2026, 3, 3));
    // Closing the form, even by cancel, saves its position under its class name in formpos.ini,
    // and the next form opens there.
    f.move(130, 140);
    f.btnCancel->click();
    EXPECT_NE(ReadFile(Data("formpos.ini")).find("[TEventEntryFrm]"), std::string::npos);
    EXPECT_EQ(New(At(2026, 3, 3)).pos(), QPoint(130, 140));
}

TEST_F(EventEntryTest, SyncingAndReadOnlyCalendarsDisableOK) {
    // A read-only calendar disables OK and adds a suffix to the title.
    LoadWith(kRich, true);
    TEventEntryFrm& r = Edit("rich-1");
    EXPECT_FALSE(r.btnOK->isEnabled());
    EXPECT_TRUE(r.windowTitle().endsWith(" (Read Only)"));

    ClearCalendars();
    LoadWith(kRich);
    // While syncing, OK is disabled and the title says why. The editor also counts as open once
    // the form is prepared.
    orvelle::SetSyncing(true);
    TEventEntryFrm& s = Edit("rich-1");
    EXPECT_FALSE(s.btnOK->isEnabled());
    EXPECT_EQ(s.windowTitle(), "Event (Read only while syncing)");
    EXPECT_TRUE(orvelle::EditorOpen());
}

}  // namespace
