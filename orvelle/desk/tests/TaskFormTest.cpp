// The to-do list: its pages, filters, line styles and height, the sort dialog and the list
// following it, and "Set as done" and "Delete" with their refusals.
#include "ListWindowFixture.h"
#include "orvelle/desk/SortForm.h"
#include "orvelle/desk/TaskForm.h"
#include "orvelle/desk/TaskPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace orvelle;
using namespace desktest;

namespace {

// Builds one calendar of n to-dos with uids t1 to tn and summaries padded to two digits, so for n
// below 100 text order is number order: i = 7 gives "Item 07". extra is appended to every to-do's
// properties.
std::string Numbered(int n, const std::string& extra = {}) {
    std::string body;
    for (int i = 1; i <= n; ++i) {
        char summary[16];
        std::snprintf(summary, sizeof summary, "Item %02d", i);
        body += Todo("t" + std::to_string(i), summary, extra);
    }
    return Cal(body);
}

// Keeps only each row's text, in row order, so a whole list can be compared at once. Row texts
// carry two leading spaces, as the expected values show.
std::vector<std::string> Texts(const std::vector<TDeskListRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Text);
    return out;
}

class DeskTaskListTest : public ListWindowTest {
protected:
    // Each call builds a fresh form over the fixture's Context and routes ShowInfo into Infos, so
    // refusals are recorded rather than shown.
    std::unique_ptr<TTaskForm> Form() {
        auto form = std::make_unique<TTaskForm>(Context);
        form->ShowInfo = [this](const std::string& text) { Infos.push_back(text); };
        return form;
    }
    // Finds the centre of row i in window coordinates: the list's top is the skin background's Y
    // offset, then come the heights of rows 0 to i-1, then half of row i. With a top of 28 and
    // rows of 18 and 31, row 1 gives y = 28 + 18 + 15 = 61; x is a fixed 40.
    static QPoint RowPoint(const TTaskForm& form, int i) {
        int y = form.WindowSkin.Background().Offset().Y();
        for (int k = 0; k < i; ++k) y += form.List.Height(k);
        return {40, y + form.List.Height(i) / 2};
    }
    // Returns the index of the row whose text is the summary with the two-space prefix, or -1 when
    // no row matches.
    static int RowOf(const TTaskForm& form, const std::string& text) {
        for (std::size_t i = 0; i < form.List.Rows().size(); ++i)
            if (form.List.Rows()[i].Text == "  " + text) return static_cast<int>(i);
        return -1;
    }
    // Holds the messages passed to ShowInfo by any form from Form(), in the order they were shown.
    std::vector<std::string> Infos;
};

// One to-do per state: overdue, due today, undated, due later, finished.
std::string StateTodos() {
    // The completed to-do carries the same past due time as Overdue, so only its completion keeps
    // it out of the overdue filter below.
    return Cal(Todo("o", "Overdue", "DUE:20260227T120000\r\n") + Todo("d", "Today", "DUE:20260302T170000\r\n") +
               Todo("u", "Undated") + Todo("f", "Future", "DUE:20260310T120000\r\n") +
               Todo("c", "Completed", "DUE:20260227T120000\r\nPERCENT-COMPLETE:100\r\n"));
}

TEST_F(DeskTaskListTest, PagesHoldMaxTaskLinesAndAShrunkenListShowsItsLastPage) {
    // Each case gives how many to-dos, the MaxTask value written, and the row count expected on
    // each page. By these cases, a MaxTask of 0, empty, non-numeric or negative falls back to 10
    // rows, and 3 to-dos at 2 a page give pages of 2 and 1.
    const struct {
        int todos;
        std::string maxTask;
        std::vector<int> pages;
    } cases[] = {
        {25, "10", {10, 10, 5}}, {20, "10", {10, 10}}, {3, "2", {2, 1}},
        {12, "0", {10, 2}},      {12, "", {10, 2}},    {12, "ten", {10, 2}}, {12, "-3", {10, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.todos) + " to-dos, MaxTask '" + c.maxTask + "'");
        ClearCalendars();
        // The calendar name carries the count and the setting, so each case loads under a name of
        // its own.
        AddCalendar("List" + std::to_string(c.todos) + c.maxTask, Numbered(c.todos));
        Load();
        SetSetting("Task", "MaxTask", c.maxTask);
        auto form = Form();
        std::vector<int> seen;
        // Makes one pass more than there are pages; the extra pass only checks where "Goto Next
        // Page" from the last page has left the form.
        for (std::size_t p = 0; p < c.pages.size() + 1; ++p) {
            if (p == c.pages.size()) {
                // "Goto Next Page" on the last page stays there.
                EXPECT_EQ(form->Page, static_cast<int>(c.pages.size()) - 1);
                break;
            }
            seen.push_back(static_cast<int>(form->List.Rows().size()));
            // Page p starts with item p * PageSize + 1, zero-padded like Numbered. With 10 a page,
            // p = 2 expects "  Item 21"; with 2 a page, p = 1 expects "  Item 03".
            EXPECT_EQ(form->List.Rows().front().Text, "  Item " + std::string(p * form->PageSize + 1 < 10 ? "0" : "") +
                                                   std::to_string(p * form->PageSize + 1));
            form->MenuEntry("Goto Next Page")->trigger();
        }
        EXPECT_EQ(seen, c.pages);
        EXPECT_EQ(form->PageCount, static_cast<int>(c.pages.size()));
    }
}

TEST_F(DeskTaskListTest, APagePastTheEndOfAShrunkenListMovesBackToTheLastPage) {
    const std::string path = AddCalendar("List", Numbered(25));
    TQuilletManager& m = Load();
    auto form = Form();
    // Two steps from page 0 reach page 2, which holds items 21 to 25.
    form->GotoNextPage();
    form->GotoNextPage();
    ASSERT_EQ(form->Page, 2);
    // The temporary stream closes at the end of the statement, so the rewritten file is complete
    // before FileChanged is called.
    std::ofstream(path, std::ios::binary) << Numbered(15);
    m.FileChanged(path);
    form->RefreshWindow();
    // Fifteen items at 10 a page make two pages, so page 2 no longer exists and the form falls
    // back to page 1, items 11 to 15.
    EXPECT_EQ(form->Page, 1);
    EXPECT_EQ(Texts(form->List.Rows()).front(), "  Item 11");
    EXPECT_EQ(form->List.Rows().size(), 5u);
    // And an empty list has no pages and no lines; the window keeps the skin's frame.
    std::ofstream(path, std::ios::binary) << Cal("");
    m.FileChanged(path);
    form->RefreshWindow();
    EXPECT_EQ(form->PageCount, 0);
    EXPECT_EQ(form->Page, 0);
    EXPECT_TRUE(form->List.Rows().empty());
    // The skin's frame alone: 28 above the list, 10 below it.
    EXPECT_EQ(form->height(), 38);
}

TEST_F(DeskTaskListTest, EachFilterListsItsStateAndTheChoiceIsSaved) {
    AddCalendar("Work", StateTodos());
    Load();
    // Each case sets ShowTask, picks a filter by its menu caption, and expects that caption's
    // stored value and rows. By these cases, -1 lists every open to-do and adds finished ones only
    // when ShowTask is True, and the today filter, 3, also lists the undated to-do.
    const struct {
        const char* caption;
        int value;
        bool showFinished;
        std::vector<std::string> shown;
    } cases[] = {
        {"None", -1, false, {"  Overdue", "  Today", "  Undated", "  Future"}},
        {"None", -1, true, {"  Overdue", "  Today", "  Undated", "  Future", "  Completed"}},
        {"Outdated task", 4, false, {"  Overdue"}},
        {"Today's task", 3, false, {"  Today", "  Undated"}},
        {"Future task", 1, false, {"  Future"}},
        {"Task completed", 0, false, {"  Completed"}},
    };
    auto form = Form();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        SetSetting("Task", "ShowTask", c.showFinished ? "True" : "False");
        form->MenuEntry(c.caption)->trigger();
        EXPECT_EQ(Texts(form->List.Rows()), c.shown);
        EXPECT_EQ(form->Filter, c.value);
        EXPECT_TRUE(form->MenuEntry(c.caption)->isChecked());
        // Saved at once: a new window starts with it.
        LoadSettings();
        EXPECT_EQ(Settings().Task().ShowTaskLevel(), c.value);
    }
}

TEST_F(DeskTaskListTest, LineStylesFollowPriorityDueDateAndCompletion) {
    const TColor list = 0xFF30343A;
    // By these cases, priorities 1 and 4 get the high dot and bold, 5 and 0 get the normal dot
    // with bold only for 5, and 9 gets no dot. A past due date colours the text kOverdueText,
    // while completion strikes it out and lightens the list colour by 150 even with a past due
    // date.
    const struct {
        const char* extra;
        bool dot;
        TColor dotColor;
        bool bold, strike;
        TColor text;
    } cases[] = {
        {"PRIORITY:1\r\nDUE:20260303T120000\r\n", true, kHighPriorityDot, true, false, list},
        {"PRIORITY:4\r\nDUE:20260303T120000\r\n", true, kHighPriorityDot, true, false, list},
        {"PRIORITY:5\r\nDUE:20260302T120000\r\n", true, kNormalPriorityDot, true, false, list},
        {"PRIORITY:0\r\nDUE:20260303T120000\r\n", true, kNormalPriorityDot, false, false, list},
        {"PRIORITY:9\r\nDUE:20260303T120000\r\n", false, 0, false, false, list},
        {"PRIORITY:7\r\nDUE:20260227T120000\r\n", false, 0, false, false, kOverdueText},
        {"PRIORITY:9\r\nPERCENT-COMPLETE:100\r\nDUE:20260227T120000\r\n", false, 0, false, true, Lighten(list, 150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        auto todo = quillet::Todo::Create();
        // Only the case's properties are parsed into a bare to-do, with a fixed uid and summary.
        todo->TryParse("UID:x\r\nSUMMARY:x\r\n" + std::string(c.extra));
        const TTaskLineStyle s = TaskLineStyle(*todo, list, Today);
        EXPECT_EQ(s.Dot, c.dot);
        // The dot colour is compared only where a dot is expected.
        if (c.dot) {
            EXPECT_EQ(s.DotColor, c.dotColor);
        }
        EXPECT_EQ(s.Bold, c.bold);
        EXPECT_EQ(s.StrikeOut, c.strike);
        EXPECT_EQ(s.TextColor, c.text);
    }
}

TEST_F(DeskTaskListTest, TheWindowIsAsTallAsItsLinesAreDrawnAndShowsTheirDots) {
    // A summary that wraps onto more lines in bold than in the plain face.
    std::string longText;
    {
        AddCalendar("Probe", Cal(""));
        Load();
        auto probe = Form();
        TXMLFontType f = probe->WindowSkin.EventList().Font();
        const int width = probe->WindowSkin.Background().TextMaxWidth();
        const QFont regular = SkinFont(f, 0), bold = SkinFont(f, 1);
        // The small canvas serves only to measure text.
        auto tool = TGdiTool::CreateCanvas(10, 10);
        // Tries 1 to 59 repeats of "wide" until the bold face needs more height than the regular
        // one at the background's widest text. The two leading spaces match the rows' prefix and
        // are cut off again, since the to-do summary must not carry them.
        for (int words = 1; words < 60 && longText.empty(); ++words) {
            std::string t = "  ";
            for (int w = 0; w < words; ++w) t += (w ? " " : "") + std::string("wide");
            tool->SetCurrentFont(&regular);
            const int h1 = tool->MeasureTextHeight(t, width);
            tool->SetCurrentFont(&bold);
            if (tool->MeasureTextHeight(t, width) > h1) longText = t.substr(2);
        }
        ASSERT_FALSE(longText.empty());
    }
    ClearCalendars();
    AddCalendar("Work", Cal(Todo("a", "Normal one", "PRIORITY:5\r\nDUE:20260310T120000\r\n") +
                            Todo("b", longText, "PRIORITY:1\r\nDUE:20260310T120000\r\n")));
    Load();
    SetSetting("Task", "ShowTask", "False");
    auto form = Form();
    // The heights below take row 0 to be the normal to-do and row 1 the wrapped high-priority one.
    ASSERT_EQ(form->List.Rows().size(), 2u);
    // With the skin and the bundled face of the tests: 28 above the list, a line of 18 pixels, the
    // bold one wrapped onto a second line of 13, and 10 below.
    EXPECT_EQ(std::vector<int>({form->List.Height(0), form->List.Height(1)}), std::vector<int>({18, 31}));
    EXPECT_EQ(form->height(), 28 + 18 + 31 + 10);

    // The dots, 6 pixels below the top of each line: blue before the normal one, orange before the
    // high one, a pixel further right: the bold face's blanks are wider.
    const QImage& shown = form->PresentedImage();
    EXPECT_EQ(shown.pixelColor(14, 28 + 6).rgba(), kNormalPriorityDot);
    EXPECT_EQ(shown.pixelColor(15, 28 + 18 + 6).rgba(), kHighPriorityDot);
}

TEST_F(DeskTaskListTest, SortDialogWritesCalendarIniAndTheListFollows) {
    AddCalendar("Work", Cal(Todo("a", "Bravo", "PRIORITY:5\r\n") + Todo("b", "alpha", "PRIORITY:1\r\n") +
                            Todo("c", "Charlie", "PRIORITY:9\r\n")));
    Load();
    auto form = Form();
    // Before any sort, the rows follow the file order.
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"  Bravo", "  alpha", "  Charlie"}));

    // Cancel writes nothing.
    form->RunSortDialog = [](TSortForm& dialog) {
        dialog.findChild<QComboBox*>("cbField0")->setCurrentText("Subject");
        return false;
    };
    form->MenuEntry("Sort...")->trigger();
    EXPECT_FALSE(std::filesystem::exists(Data("calendar.ini")));

    // Walks the dialog as a user would: the second group is enabled only once the first field is
    // set, and the third is still disabled at that point. Subject ascending and then Priority are
    // chosen, and OK is pressed.
    form->RunSortDialog = [](TSortForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Sort");
        auto* first = dialog.findChild<QComboBox*>("cbField0");
        auto* second = dialog.findChild<QComboBox*>("cbField1");
        EXPECT_EQ(first->currentText(), "(none)");
        EXPECT_FALSE(dialog.findChild<QGroupBox*>("gbSort1")->isEnabled());
        first->setCurrentText("Subject");
        EXPECT_TRUE(dialog.findChild<QGroupBox*>("gbSort1")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QGroupBox*>("gbSort2")->isEnabled());
        dialog.findChild<QRadioButton*>("rbAscending0")->setChecked(true);
        second->setCurrentText("Priority");
        dialog.btnOKClick();
        return dialog.result() == QDialog::Accepted;
    };
    form->MenuEntry("Sort...")->trigger();
    // alpha comes before Bravo, so the Subject sort ignores case; by byte value "B" would sort
    // before "a".
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"  alpha", "  Bravo", "  Charlie"}));
    const TSortConditions stored = LoadSortConditions(Data("calendar.ini"));
    EXPECT_EQ(stored[0].FieldName, "Subject");
    EXPECT_TRUE(stored[0].Ascending);
    EXPECT_EQ(stored[1].FieldName, "Priority");
    // The second field's direction was never touched in the dialog, so this is the value stored
    // for it by default.
    EXPECT_FALSE(stored[1].Ascending);
    EXPECT_EQ(stored[2].FieldName, "(none)");

    // Reopened, the dialog shows what is stored; "(none)" first resets and disables the rest.
    TSortForm again(Data("calendar.ini"));
    EXPECT_EQ(again.findChild<QComboBox*>("cbField1")->currentText(), "Priority");
    EXPECT_TRUE(again.findChild<QRadioButton*>("rbDescending1")->isChecked());
    again.findChild<QComboBox*>("cbField0")->setCurrentText("(none)");
    EXPECT_EQ(again.findChild<QComboBox*>("cbField1")->currentText(), "(none)");
    EXPECT_FALSE(again.findChild<QGroupBox*>("gbSort1")->isEnabled());
    EXPECT_FALSE(again.findChild<QGroupBox*>("gbSort2")->isEnabled());
}

TEST_F(DeskTaskListTest, SetAsDoneAndDeleteWriteTheCalendarAndActOnTheRowUnderTheClick) {
    const std::string path = AddCalendar("Work", StateTodos());
    Load();
    auto form = Form();
    // Filter 4 is the overdue filter, so Overdue is the only row.
    form->SetFilter(4);
    ASSERT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"  Overdue"}));
    // The row is taken when the menu opens, and the refresh in between must not change which to-do
    // the entry acts on.
    form->MenuOpenedAt(RowPoint(*form, 0));
    form->RefreshWindow();  // a refresh while the menu is open
    form->MenuEntry("Set as done")->trigger();
    EXPECT_TRUE(form->List.Rows().empty());
    form->SetFilter(0);
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"  Overdue", "  Completed"}));
    std::string text = ReadFile(path);
    const std::size_t overdue = text.find("SUMMARY:Overdue");
    // Cuts out the one VTODO block holding the Overdue summary, from the last BEGIN:VTODO before
    // it to the first END:VTODO after it, so the checks cannot match another to-do's properties.
    const std::string block = text.substr(text.rfind("BEGIN:VTODO", overdue), text.find("END:VTODO", overdue) -
                                                                                 text.rfind("BEGIN:VTODO", overdue));
    EXPECT_NE(block.find("PERCENT-COMPLETE:100"), std::string::npos) << block;
    EXPECT_NE(block.find("STATUS:COMPLETED"), std::string::npos) << block;
    EXPECT_NE(block.find("X-VOD-ISMODIFIED:1"), std::string::npos) << block;

    // Filter 0 is still set, so the Completed row is found among Overdue and Completed.
    form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Completed")));
    form->MenuEntry("Delete")->trigger();
    EXPECT_EQ(Texts(form->List.Rows()), (std::vector<std::string>{"  Overdue"}));
    text = ReadFile(path);
    EXPECT_EQ(text.find("SUMMARY:Completed"), std::string::npos);
    // Only the chosen to-do is gone; Undated, hidden by the filter, is still in the file.
    EXPECT_NE(text.find("SUMMARY:Undated"), std::string::npos);
    EXPECT_TRUE(Infos.empty());
}

TEST_F(DeskTaskListTest, WritesAreRefusedWhileSyncingAndOnAReadOnlyCalendar) {
    const std::string work = AddCalendar("Work", Cal(Todo("w", "Mine")));
    // Shared is the calendar that the read-only refusals below come from.
    const std::string shared = AddCalendar("Shared", Cal(Todo("s", "Theirs")), 0xFF, true);
    Load();
    auto form = Form();
    const std::string workBefore = ReadFile(work), sharedBefore = ReadFile(shared);

    std::vector<std::string> opened;
    // Records each to-do the editor is asked to open and reports no change.
    Context.OpenTodoEditor = [&](const TEditRequest& r) {
        opened.push_back(r.Todo->Summary()->Value());
        return false;
    };
    SetSyncing(true);
    // The three entries act on Mine while syncing: both writes are refused with kSyncingMessage,
    // and only Open reaches the editor.
    for (const char* entry : {"Set as done", "Delete", "Open"}) {
        form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Mine")));
        form->MenuEntry(entry)->trigger();
    }
    SetSyncing(false);
    // "Open" is not refused: the editor opens read-only while syncing.
    EXPECT_EQ(opened, std::vector<std::string>{"Mine"});
    // After syncing, the writes on Theirs are refused because its calendar is read-only, with one
    // message for each entry.
    for (const char* entry : {"Set as done", "Delete"}) {
        form->MenuOpenedAt(RowPoint(*form, RowOf(*form, "Theirs")));
        form->MenuEntry(entry)->trigger();
    }
    EXPECT_EQ(Infos, (std::vector<std::string>{kSyncingMessage, kSyncingMessage,
                                                "The item is read-only and cannot be changed.",
                                                "The item is read-only and cannot be deleted."}));
    // Nothing was written and nothing was marked done: both files are unchanged, both rows remain,
    // and every to-do stays under 100 percent.
    EXPECT_EQ(ReadFile(work), workBefore);
    EXPECT_EQ(ReadFile(shared), sharedBefore);
    EXPECT_EQ(form->List.Rows().size(), 2u);
    for (int i = 0; i < Manager->TodoCount(); ++i) EXPECT_LT(Manager->TodoAt(i)->Percent(), 100);
}

}  // namespace
