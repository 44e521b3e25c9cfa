// The event list: its rows for a fixture calendar, its dots, its height, and what "Delete" does
// to single events, to one occurrence of a series, to a header row and while it must not write.
#include "ListWindowFixture.h"
#include "orvelle/desk/AppointmentForm.h"
#include "orvelle/desk/AppointmentRows.h"
#include "orvelle/desk/ListDot.h"

#include <gtest/gtest.h>

using namespace orvelle;
using namespace desktest;

namespace {

// Only the texts, so whole lists of rows compare as one vector.
std::vector<std::string> Texts(const std::vector<TDeskListRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Text);
    return out;
}

class DeskEventListTest : public ListWindowTest {
protected:
    // Each form records messages in Infos and delete-scope questions in Asked, and answers every
    // question with Answer, so a test sets Answer before it triggers "Delete".
    std::unique_ptr<TAppointmentForm> Form() {
        auto form = std::make_unique<TAppointmentForm>(Context);
        form->ShowInfo = [this](const std::string& text) { Infos.push_back(text); };
        form->AskDeleteScope = [this](const std::string& summary, quillet::DateValue day) {
            Asked.emplace_back(summary, day);
            return Answer;
        };
        return form;
    }
    // The window point in the middle of row i.
    static QPoint RowPoint(const TAppointmentForm& form, int i) {
        // Rows start at the background's top offset and stack by each row's own height, so headers
        // and event rows need not be equally tall.
        int y = form.WindowSkin.Background().Offset().Y();
        for (int k = 0; k < i; ++k) y += form.List.Height(k);
        return {40, y + form.List.Height(i) / 2};
    }
    // A substring match on the first row that holds the text, or -1 when none does; "Weekly Utc"
    // finds "  09:00 am - Weekly Utc".
    static int RowOf(const TAppointmentForm& form, const std::string& text) {
        for (std::size_t i = 0; i < form.List.Rows().size(); ++i)
            if (form.List.Rows()[i].Text.find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> Infos;
    std::vector<std::pair<std::string, quillet::DateValue>> Asked;
    // Occurrence by default, so a series loses one occurrence unless a test changes this.
    TDeleteScope Answer = TDeleteScope::Occurrence;
};

TEST_F(DeskEventListTest, RowsListEachDayWithEventsUnderItsHeader) {
    // Timed events out of order, an all-day event, one across midnight, and one on the 20th beyond
    // the days listed.
    AddCalendar("Work",
                Cal(Ev("t9", ":20260302T090000", ":20260302T100000", "Standup") +
                    Ev("t8", ":20260302T080000", ":20260302T083000", "Coffee") +
                    Ev("ad", ";VALUE=DATE:20260302", ";VALUE=DATE:20260303", "Holiday") +
                    Ev("md", ":20260303T230000", ":20260304T010000", "Night shift") +
                    Ev("pm", ":20260305T143000", ":20260305T150000", "Dentist") +
                    Ev("far", ":20260320T090000", ":20260320T100000", "Later")),
                0x2C34D0);
    TQuilletManager& m = Load();
    // Set before the form is made, so its first fill already uses seven days and the event on the
    // 20th stays out.
    SetSetting("Appointment", "Maxday", "7");
    auto form = Form();
    // All-day rows come first, then timed ones by start time, whatever their order in the file.
    // The night shift shows as Multiday on both days it touches, days without events get no
    // header, and an empty closing row ends the list.
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"Today  Mar 02", "  All day - Holiday",
                                                           "  08:00 am - Coffee", "  09:00 am - Standup",
                                                           "Tomorrow  Mar 03", "  Multiday - Night shift",
                                                           "Wednesday  Mar 04", "  Multiday - Night shift",
                                                           "Thursday  Mar 05", "  02:30 pm - Dentist", ""}));
    // Headers are marked; event rows refer to the events of the manager's list, the closing row to nothing.
    for (const TDeskListRow& row : form->List.Rows()) {
        // A header is any non-empty row that does not start with the two blanks every event row
        // has.
        const bool header = row.Text.rfind("  ", 0) != 0 && !row.Text.empty();
        const TDeskListRowKind kind = header ? TDeskListRowKind::DayHeader
                                  : row.Text.empty() ? TDeskListRowKind::Closing
                                                     : TDeskListRowKind::Event;
        EXPECT_EQ(row.Kind, kind) << row.Text;
        if (kind != TDeskListRowKind::Event) {
            EXPECT_EQ(row.Event, nullptr) << row.Text;
            continue;
        }
        // The row's event must be found among the manager's events.
        ASSERT_GE(m.IndexOfEvent(row.Event), 0) << row.Text;
        EXPECT_EQ("  " + EventLabel(*row.Event), row.Text);
    }

    // Maxday 0 lists the start day alone; a click on a day in the month window moves the start.
    SetSetting("Appointment", "Maxday", "0");
    form->RefreshWindow();
    EXPECT_EQ(Texts(form->List.Rows()).front(), "Today  Mar 02");
    // Maxday 0: one header, three events and the closing row make 5.
    EXPECT_EQ(form->List.Rows().size(), 5u);
    form->DateSelected(At(2026, 3, 20));
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"Friday  Mar 20", "  09:00 am - Later", ""}));
    form->DateSelected(At(2026, 3, 21));
    // A day without events leaves only the closing row.
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{""}));
}

TEST_F(DeskEventListTest, EachEventRowHasADotInItsCalendarsColourAndTheWindowFitsItsRows) {
    AddCalendar("Work", Cal(Ev("w", ":20260302T090000", ":20260302T100000", "Standup")), 0x2C34D0);  // red D0
    AddCalendar("Home", Cal(Ev("h", ":20260302T180000", ":20260302T190000", "Dinner")), 0xB97455);
    Load();
    auto form = Form();
    // The dot's left edge is derived from the list font and the background's left offset plus 5.
    const QFont list = SkinFont(form->WindowSkin.EventList().Font(), 0);
    const int x = ListDotLeft(form->WindowSkin.Background().Offset().X() + 5, &list);
    const QImage& shown = form->PresentedImage();
    ASSERT_FALSE(shown.isNull());
    const struct {
        const char* text;
        QRgb rgb;
    } cases[] = {{"Standup", qRgb(0xD0, 0x34, 0x2C)}, {"Dinner", qRgb(0x55, 0x74, 0xB9)}};
    for (const auto& c : cases) {
        const int row = RowOf(*form, c.text);
        ASSERT_GE(row, 0);
        const QPoint p = RowPoint(*form, row);
        const int top = p.y() - form->List.Height(row) / 2;
        // Samples 3 pixels in and 4 + 3 down from the row's top; a tolerance of 1 allows for
        // rounding in the drawing.
        const QColor centre = shown.pixelColor(x + 3, top + 4 + 3);
        EXPECT_NEAR(centre.red(), qRed(c.rgb), 1) << c.text;
        EXPECT_NEAR(centre.green(), qGreen(c.rgb), 1) << c.text;
        EXPECT_NEAR(centre.blue(), qBlue(c.rgb), 1) << c.text;
        EXPECT_EQ(centre.alpha(), 255) << c.text;
    }
    // The header row has no dot.
    EXPECT_NE(shown.pixelColor(x + 3, RowPoint(*form, 0).y()).rgb(), QColor(qRgb(0xD0, 0x34, 0x2C)).rgb());
    int sum = 0;
    for (int i = 0; i < form->List.Count(); ++i) sum += form->List.Height(i);
    TXMLBackgroundType bg = form->WindowSkin.Background();
    // The window height is the top offset, the rows, the bottom margin and 10 more.
    EXPECT_EQ(form->height(), bg.Offset().Y() + sum + bg.Margin().Bottom() + 10);
}

TEST_F(DeskEventListTest, AListTallerThanTheScreenEndsWithTheLastDayThatFits) {
    std::string body;
    for (int day = 2; day <= 4; ++day)
        for (int i = 0; i < 6; ++i) {
            char start[32], end[32];
            // Starts from 08:00 to 13:00, half an hour each, such as ":20260302T080000" to
            // ":20260302T083000".
            std::snprintf(start, sizeof start, ":202603%02dT%02d0000", day, 8 + i);
            std::snprintf(end, sizeof end, ":202603%02dT%02d3000", day, 8 + i);
            body += Ev("e" + std::to_string(day * 10 + i), start, end, "Meeting " + std::to_string(i));
        }
    AddCalendar("Work", Cal(body));
    Load();
    auto form = Form();
    // Three days of six events make 3 × 7 rows with their headers, plus the closing row: 22.
    ASSERT_EQ(form->List.Rows().size(), 3u * 7 + 1);
    const int full = form->height();
    // Room for the first day and part of the second: the list stops at the last line that fits,
    // never with a header alone, and still ends with its empty row.
    form->MaxHeight = full / 2;
    form->RefreshWindow();
    EXPECT_LE(form->height(), full / 2);
    // More than 8 rows means part of the second day fits after the first day's 7.
    EXPECT_GT(form->List.Rows().size(), 8u);
    EXPECT_LT(form->List.Rows().size(), 3u * 7 + 1);
    EXPECT_EQ(form->List.Rows().back().Text, "");
    EXPECT_NE(form->List.Rows()[form->List.Rows().size() - 2].Kind, TDeskListRowKind::DayHeader);
    EXPECT_EQ(form->List.Rows()[0].Text, "Today  Mar 02");
}

TEST_F(DeskEventListTest, DeleteOnAHeaderRowOrNothingChangesNothing) {
    const std::string path = AddCalendar("Work", Cal(Ev("w", ":20260302T090000", ":20260302T100000", "Standup")));
    TQuilletManager& m = Load();
    auto form = Form();
    const std::string before = ReadFile(path);
    // The header row, a point above the list and one far below it; none of them falls on an event
    // row.
    for (QPoint p : {RowPoint(*form, 0), QPoint(40, 2), QPoint(40, 5000)}) {
        form->MenuOpenedAt(p);
        form->MenuEntry("Delete")->trigger();
    }
    EXPECT_EQ(m.EventCount(), 1);
    EXPECT_EQ(ReadFile(path), before);
    // Neither a message nor a question: with no event targeted, the entry does nothing at all.
    EXPECT_TRUE(Infos.empty());
    EXPECT_TRUE(Asked.empty());
}

TEST_F(DeskEventListTest, DeleteActsOnTheRowUnderTheRightClickEvenAfterARefresh) {
    const std::string path = AddCalendar("Work", Cal(Ev("a", ":20260302T090000", ":20260302T100000", "Alpha") +
                                                     Ev("b", ":20260302T110000", ":20260302T120000", "Beta")));
    TQuilletManager& m = Load();
    auto form = Form();
    const QPoint beta = RowPoint(*form, RowOf(*form, "Beta"));
    form->MenuOpenedAt(beta);
    // While the menu is open the file changes outside: an earlier event moves every row down.
    std::ofstream(path, std::ios::binary) << Cal(Ev("z", ":20260302T070000", ":20260302T080000", "Zulu") +
                                                 Ev("a", ":20260302T090000", ":20260302T100000", "Alpha") +
                                                 Ev("b", ":20260302T110000", ":20260302T120000", "Beta"));
    // Reloads the calendar from its file, so the manager holds new event objects.
    m.FileChanged(path);
    form->RefreshWindow();
    // Zulu now leads, so row 2, where Beta was, holds Alpha under the old point.
    ASSERT_EQ(RowOf(*form, "Alpha"), RowOf(*form, "Beta") - 1);
    // The old Beta object left with the reload: the delete does nothing rather than hit another.
    form->MenuEntry("Delete")->trigger();
    // Still three events: neither Alpha, now under that point, nor the reloaded Beta is deleted.
    EXPECT_EQ(m.EventCount(), 3);

    // Taken fresh and then refreshed: a refresh that reloads nothing keeps the target valid.
    form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Beta")));
    form->RefreshWindow();
    form->MenuEntry("Delete")->trigger();
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"Today  Mar 02", "  07:00 am - Zulu",
                                                           "  09:00 am - Alpha", ""}));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("Beta"), std::string::npos);
    EXPECT_NE(text.find("Alpha"), std::string::npos);
    EXPECT_TRUE(Asked.empty());  // a single event is deleted without a question
}

TEST_F(DeskEventListTest, DeletingOneOccurrenceWritesAnExdateOfTheSeriesOwnKind) {
    const struct {
        const char* name;
        std::string start, end;
        const char* exdate;  // written for the occurrence of Tuesday 10 March
    } cases[] = {
        {"Zoned", ";TZID=Europe/Berlin:20260303T090000", ";TZID=Europe/Berlin:20260303T100000",
         "EXDATE;TZID=Europe/Berlin:20260310T090000"},
        {"Utc", ":20260303T090000Z", ":20260303T100000Z", "EXDATE:20260310T090000Z"},
        {"Dates", ";VALUE=DATE:20260303", ";VALUE=DATE:20260304", "EXDATE;VALUE=DATE:20260310"},
    };
    // One weekly series per calendar, each starting in a different form: a zone, UTC, or a plain
    // date.
    for (const auto& c : cases)
        AddCalendar(c.name, Cal(Ev(c.name, c.start, c.end, std::string("Weekly ") + c.name, "RRULE:FREQ=WEEKLY\r\n")));
    TQuilletManager& m = Load();
    SetSetting("Appointment", "Maxday", "0");
    auto form = Form();
    // With Maxday 0 the list shows only 10 March, with one occurrence of each series.
    form->DateSelected(At(2026, 3, 10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = RowOf(*form, std::string("Weekly ") + c.name);
        ASSERT_GE(row, 0);
        form->MenuOpenedAt(RowPoint(*form, row));
        form->MenuEntry("Delete")->trigger();
        ASSERT_FALSE(Asked.empty());
        EXPECT_EQ(Asked.back().first, std::string("Weekly ") + c.name);
        // The question carries the occurrence's day, not the series' first day, 3 March.
        EXPECT_EQ(Asked.back().second, At(2026, 3, 10));
        const std::string text = ReadFile(Data(std::string(c.name) + ".ics"));
        // The exdate keeps the series' own form: TZID with local time, a Z time, or VALUE=DATE.
        EXPECT_NE(text.find(std::string(c.exdate) + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("X-VOD-ISMODIFIED:1"), std::string::npos);
        EXPECT_EQ(RowOf(*form, std::string("Weekly ") + c.name), -1);
    }
    // Read back, the series still has its other Tuesdays and lacks the 10th.
    m.LoadAll();
    for (quillet::DateValue day : {At(2026, 3, 3), At(2026, 3, 10), At(2026, 3, 17)}) {
        const auto days = m.QueryDays(day, day);
        // Each of the three series appears on the 3rd and the 17th, and none on the 10th.
        EXPECT_EQ(days[0].Events.size(), day == At(2026, 3, 10) ? 0u : 3u) << day;
    }

    // "All occurrences" deletes the series; "Cancel" keeps everything.
    form->DateSelected(At(2026, 3, 17));
    Answer = TDeleteScope::Cancel;
    form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Weekly Utc")));
    form->MenuEntry("Delete")->trigger();
    // Cancel leaves the row in the list.
    EXPECT_NE(RowOf(*form, "Weekly Utc"), -1);
    Answer = TDeleteScope::Series;
    form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Weekly Utc")));
    form->MenuEntry("Delete")->trigger();
    EXPECT_EQ(RowOf(*form, "Weekly Utc"), -1);
    // Deleting the series removes the only VEVENT in Utc.ics.
    EXPECT_EQ(ReadFile(Data("Utc.ics")).find("BEGIN:VEVENT"), std::string::npos);
}

TEST_F(DeskEventListTest, AMovedOccurrenceIsDeletedWithoutItsOriginalComingBack) {
    // Weekly at 09:00 from Tuesday 3 March; the 10th moved to 15:00 on the 11th.
    const std::string path = AddCalendar(
        "Work", Cal(Ev("s", ":20260303T090000Z", ":20260303T100000Z", "Weekly", "RRULE:FREQ=WEEKLY\r\n") +
                    Ev("s", ":20260311T150000Z", ":20260311T160000Z", "Weekly moved",
                       "RECURRENCE-ID:20260310T090000Z\r\n")));
    TQuilletManager& m = Load();
    auto form = Form();
    // 10 March itself has no row: its occurrence moved to the 11th, which now lists first.
    form->DateSelected(At(2026, 3, 10));
    ASSERT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"Wednesday  Mar 11", "  03:00 pm - Weekly moved",
                                                           "Tuesday  Mar 17", "  09:00 am - Weekly", ""}));
    form->MenuOpenedAt(RowPoint(*form, 1));
    form->MenuEntry("Delete")->trigger();
    // A moved occurrence belongs to a series, so the scope is asked here too.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"Tuesday  Mar 17", "  09:00 am - Weekly", ""}));
    std::string text = ReadFile(path);
    // Its own VEVENT goes, and an exdate for the original 09:00 time keeps the series from showing
    // the 10th again.
    EXPECT_EQ(text.find("Weekly moved"), std::string::npos);
    EXPECT_NE(text.find("EXDATE:20260310T090000Z\r\n"), std::string::npos) << text;
    m.LoadAll();
    form->RefreshWindow();
    // Even after a full reload, the list still starts on the 17th.
    EXPECT_EQ(Texts(form->List.Rows()).front(), "Tuesday  Mar 17");

    // "All occurrences" on a moved one takes the series and every moved occurrence.
    std::ofstream(path, std::ios::binary)
        << Cal(Ev("s", ":20260303T090000Z", ":20260303T100000Z", "Weekly", "RRULE:FREQ=WEEKLY\r\n") +
               Ev("s", ":20260311T150000Z", ":20260311T160000Z", "Weekly moved", "RECURRENCE-ID:20260310T090000Z\r\n") +
               Ev("o", ":20260312T150000Z", ":20260312T160000Z", "Other"));
    m.FileChanged(path);
    // The rewritten file adds the unrelated "Other", which the series delete must keep.
    form->RefreshWindow();
    Answer = TDeleteScope::Series;
    form->MenuOpenedAt(RowPoint(*form, 1));
    form->MenuEntry("Delete")->trigger();
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"Thursday  Mar 12", "  03:00 pm - Other", ""}));
    text = ReadFile(path);
    EXPECT_EQ(text.find("Weekly"), std::string::npos);
    EXPECT_NE(text.find("Other"), std::string::npos);
}

TEST_F(DeskEventListTest, DeleteIsRefusedWhileSyncingAndOnAReadOnlyCalendar) {
    const std::string work = AddCalendar("Work", Cal(Ev("w", ":20260302T090000", ":20260302T100000", "Standup")));
    const std::string shared =
        AddCalendar("Shared", Cal(Ev("s", ":20260302T110000", ":20260302T120000", "Review")), 0xFF, true);
    TQuilletManager& m = Load();
    auto form = Form();
    const std::string workBefore = ReadFile(work), sharedBefore = ReadFile(shared);

    // While syncing, the delete is refused with kSyncingMessage. Syncing ends before the second
    // try, so only the read-only rule refuses Review.
    SetSyncing(true);
    form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Standup")));
    form->MenuEntry("Delete")->trigger();
    SetSyncing(false);
    form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Review")));
    form->MenuEntry("Delete")->trigger();

    // One message per refusal, in order, and both files stay byte for byte the same.
    EXPECT_EQ(Infos, (std::vector<std::string>{kSyncingMessage, "The event is readonly and cannot be deleted."}));
    EXPECT_EQ(m.EventCount(), 2);
    EXPECT_EQ(ReadFile(work), workBefore);
    EXPECT_EQ(ReadFile(shared), sharedBefore);
}

}  // namespace

// "New Event..." starts on the day chosen in the month window, whatever row the menu opened on;
// a day that cannot be a real choice gives today.
TEST_F(DeskEventListTest, NewEventStartsOnTheMonthWindowsSelectedDay) {
    AddCalendar("Work", Cal(Ev("w", ":20260302T090000", ":20260302T100000", "Standup")));
    Load();
    std::vector<quillet::DateValue> asked;
    // Records the day each request asks for and returns false.
    Context.OpenEventEditor = [&](const TEditRequest& r) {
        asked.push_back(r.Day);
        return false;
    };
    auto form = Form();
    const struct {
        quillet::DateValue Selected;
        quillet::DateValue Expected;
    } cases[] = {{At(2026, 3, 12), At(2026, 3, 12)}, {At(2026, 4, 30, 15, 0), At(2026, 4, 30)}, {0, At(2026, 3, 2)},
                 {At(1978, 12, 31), At(2026, 3, 2)}};
    // A plain day, a day with a time that is cut to its date, 0, and a day in 1978; the last two
    // fall back to today, 2 March.
    for (const auto& c : cases) {
        // Only the month window's choice changes between cases; the menu always opens on row 1, so
        // the row never decides the day.
        form->SelectedDay = [&] { return c.Selected; };
        form->MenuOpenedAt(RowPoint(*form, 1));
        form->MenuEntry("New Event...")->trigger();
    }
    // Exactly one editor request per case.
    ASSERT_EQ(asked.size(), std::size(cases));
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], cases[i].Expected) << i;
}
