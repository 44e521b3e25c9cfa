/*
 * The to-do desk window takes the manager's to-dos, filters and pages them, and draws each line in
 * a style chosen by the skin. RefreshWindow rebuilds FTodoList from the manager and calls Repaint,
 * which runs PlaceRows (page building and row layout) and then paints the background, the rows and
 * the header. The context menu acts on the row under the pointer, which MenuOpenedAt records
 * before the menu pops up. Changes go through CheckTodoEdit and are refused while a sync runs or
 * for read-only items. The filter and page size come from the settings, and a filter change is
 * saved back.
 */
#include "orvelle/desk/TaskForm.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/core/CalendarEdit.h"
#include "orvelle/desk/SortForm.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtText.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

namespace orvelle {

namespace {

// MaxTask as a page size: an empty, unreadable or non-positive value gives the default page.
int StoredPageSize() {
    // Any exception from reading or converting the setting gives kDefaultPageSize.
    try {
        return PageSizeFrom(Settings().Task().MaxTask());
    } catch (const std::exception&) {
        return kDefaultPageSize;
    }
}

// Each Value goes into its menu entry's data and into SetFilter; -1 is the entry checked at first.
const struct {
    const char* Caption;
    int Value;
} kFilters[] = {{"None", -1}, {"Outdated task", 4}, {"Today's task", 3}, {"Future task", 1}, {"Task completed", 0}};

}  // namespace

TTaskForm::TTaskForm(TDeskContext& context, std::function<quillet::DateValue()> now)
    : TCustomDeskForm("TaskForm", context), FNow(std::move(now)) {
    SetCaption("To-do");
    if (TGUITools* tools = GUITools()) tools->Log("Task form create");
    // Both are replaceable hooks: by default a message box and a modal run of the dialog.
    ShowInfo = [this](const std::string& text) { ShowInfoMessage(text, this); };
    RunSortDialog = [](TSortForm& dialog) { return dialog.exec() == QDialog::Accepted; };
    RowHoverEnabled = true;
    setCursor(Qt::PointingHandCursor);
    Page = 0;
    Filter = Settings().Task().ShowTaskLevel();
    // A stored level that is not a known filter falls back to kFilterAll.
    if (!IsTaskFilter(Filter)) Filter = kFilterAll;
    PageSize = StoredPageSize();
    BuildMenu();
    MergePopupMenu(pm1);
    // Set from IsLocked at creation; MenuOpening sets it again from Movable each time the menu
    // opens.
    FLockEntry->setText(IsLocked ? QStringLiteral("Unlock all") : QStringLiteral("Lock all"));
    RefreshWindow();
    BuildCalendarMenu(pm1, FCalendarsEntry);
    if (TGUITools* tools = GUITools()) tools->Log("Finish to create task form");
}

quillet::DateValue TTaskForm::Today() {
    // floor drops the time of day, e.g. 45000.75 gives 45000.
    if (FNow) return std::floor(FNow());
    // Without a manager the day is 0.
    return Context().Manager ? std::floor(Context().Manager->Now()) : 0;
}

void TTaskForm::BuildMenu() {
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> work) {
        return AddMenuEntry(menu, caption, std::move(work));
    };
    add(pm1, "New Item", [this] { NewItem(); });
    add(pm1, "Open", [this] { OpenItem(); });
    add(pm1, "Set as done", [this] { SetAsDone(); });
    add(pm1, "Delete", [this] { DeleteItem(); });
    pm1->addSeparator();
    add(pm1, "Sync with Google Calendar", [this] {
        if (Context().SyncWithGoogle) Context().SyncWithGoogle();
        else ShowNotAvailableYet("Synchronisation with Google Calendar", this);
    });
    pm1->addSeparator();
    add(pm1, "Goto First Page", [this] { GotoFirstPage(); });
    add(pm1, "Goto Next Page", [this] { GotoNextPage(); });
    add(pm1, "Goto Previous Page", [this] { GotoPreviousPage(); });
    pm1->addSeparator();
    add(pm1, "Sort...", [this] { SortItems(); });
    QMenu* filter = pm1->addMenu(QStringLiteral("Filter"));
    FFilterGroup = new QActionGroup(this);
    FFilterGroup->setExclusive(true);
    for (const auto& f : kFilters) {
        // The value is captured by copy, so each entry sets its own filter.
        QAction* a = add(filter, f.Caption, [this, v = f.Value] { SetFilter(v); });
        a->setCheckable(true);
        a->setData(f.Value);
        // MenuOpening later moves the check to the stored level.
        a->setChecked(f.Value == -1);
        FFilterGroup->addAction(a);
    }
    pm1->addSeparator();
    FLockEntry = add(pm1, "Lock all", [this] { ToggleLock(FLockEntry); });
    add(pm1, "Refresh", [this] { RefreshWindow(); });
    pm1->addSeparator();
    FCalendarsEntry = pm1->addMenu(new QMenu(QStringLiteral("Calendars"), pm1));
    pm1->addSeparator();
    add(pm1, "Close", [this] { CloseWindow(); });
    connect(pm1, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { MenuOpening(); }); });
}

QAction* TTaskForm::MenuEntry(const QString& caption) const {
    // Held in a std::function so the lambda can call itself; depth-first through submenus, the
    // first entry whose text matches wins.
    std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->text() == caption) return a;
            if (a->menu())
                if (QAction* inner = find(a->menu())) return inner;
        }
        return nullptr;
    };
    return find(pm1);
}

void TTaskForm::MenuOpening() {
    FLockEntry->setText(Settings().AppearenceSetting().Movable() ? QStringLiteral("Lock all")
                                                                 : QStringLiteral("Unlock all"));
    const int stored = Settings().Task().ShowTaskLevel();
    // A stored level that matches no entry leaves the current check in place.
    for (QAction* a : FFilterGroup->actions())
        if (a->data().toInt() == stored) a->setChecked(true);
    BuildCalendarMenu(pm1, FCalendarsEntry);
}

void TTaskForm::MenuOpenedAt(QPoint point) {
    MenuPoint = point;
    FMenuTarget = nullptr;
    const int row = RowAt(point.y());
    // FMenuTarget stays null off the rows or without a manager, so OpenItem does nothing.
    if (row < 0 || !Context().Manager) return;
    // Note rows have no to-do, so a click on one leaves the target null.
    FMenuTarget = List.Rows()[static_cast<std::size_t>(row)].Todo;
}

void TTaskForm::contextMenuEvent(QContextMenuEvent* event) {
    RunGuarded([&] {
        // The target is recorded before the menu shows, so the entries act on the row that was
        // clicked.
        MenuOpenedAt(event->pos());
        pm1->popup(event->globalPos());
    });
}

void TTaskForm::mouseDoubleClickEvent(QMouseEvent* event) {
    RunGuarded([&] {
        if (event->button() != Qt::LeftButton) return;
        MenuOpenedAt(event->position().toPoint());
        // A double click opens an item only when it lands on a to-do row.
        if (FMenuTarget) OpenItem();
    });
}

void TTaskForm::Refused(const std::string& text) {
    if (ShowInfo) ShowInfo(text);
}

void TTaskForm::NewItem() {
    TEditRequest request;
    request.Day = Today();
    if (Context().OpenTodoEditor) Context().OpenTodoEditor(request);
    else ShowNotAvailableYet("The to-do editor", this);
}

void TTaskForm::OpenItem() {
    // While a sync runs the editor itself opens read-only; looking at an item is never refused.
    if (!FMenuTarget) return;
    TEditRequest request;
    request.Todo = FMenuTarget;
    if (Context().OpenTodoEditor) Context().OpenTodoEditor(request);
    else ShowNotAvailableYet("The to-do editor", this);
}

void TTaskForm::SetAsDone() {
    quillet::iCalendarPtr cal;
    // Each refusal leaves the item as it is; Gone returns without any message.
    switch (CheckTodoEdit(FMenuTarget, Syncing(), cal)) {
        case TEditRefusal::Gone: return;
        case TEditRefusal::Syncing: return Refused(kSyncingMessage);
        case TEditRefusal::ReadOnly: return Refused("The item is read-only and cannot be changed.");
        case TEditRefusal::None: break;
    }
    TCalendarEdit(*Context().Manager).SetTodoDone(FMenuTarget);
    RefreshWindow();
}

void TTaskForm::DeleteItem() {
    quillet::iCalendarPtr cal;
    switch (CheckTodoEdit(FMenuTarget, Syncing(), cal)) {
        case TEditRefusal::Gone: return;
        case TEditRefusal::Syncing: return Refused(kSyncingMessage);
        case TEditRefusal::ReadOnly: return Refused("The item is read-only and cannot be deleted.");
        case TEditRefusal::None: break;
    }
    // The target is cleared first, so FMenuTarget no longer refers to the deleted item.
    const quillet::TodoPtr doomed = std::exchange(FMenuTarget, nullptr);
    TCalendarEdit(*Context().Manager).DeleteTodo(doomed);
    RefreshWindow();
}

void TTaskForm::GotoFirstPage() {
    Page = 0;
    Repaint();
}

void TTaskForm::GotoNextPage() {
    // Clamped at the last page; PageCount comes from the last PlaceRows.
    if (Page < PageCount - 1) ++Page;
    Repaint();
}

void TTaskForm::GotoPreviousPage() {
    if (Page > 0) --Page;
    Repaint();
}

void TTaskForm::SortItems() {
    // Without a manager the dialog gets an empty path.
    TSortForm dialog(Context().Manager ? Context().Manager->SortFile() : std::string(), this);
    // If the dialog is cancelled or there is no hook, nothing is reloaded.
    if (!RunSortDialog || !RunSortDialog(dialog)) return;
    // The manager rereads the file the dialog just wrote before the list is rebuilt.
    if (TQuilletManager* m = Context().Manager) m->ReloadSortConditions();
    RefreshWindow();
}

void TTaskForm::SetFilter(int filter) {
    Filter = filter;
    // Saved at once, so the choice survives a restart.
    Settings().Task().SetShowTaskLevel(filter);
    SaveSettings();
    for (QAction* a : FFilterGroup->actions())
        if (a->data().toInt() == filter) a->setChecked(true);
    RefreshWindow();
}

void TTaskForm::CloseWindow() {
    // Records that the to-do window is hidden before it closes.
    Settings().GeneralSetting().SetDisplayTask(false);
    close();
}

void TTaskForm::PlaceRows() {
    // Read again at each placement, so a changed MaxTask takes effect on the next repaint.
    PageSize = StoredPageSize();
    bool showFinished = false;
    try {
        showFinished = Settings().Task().ShowTask();
    } catch (const std::exception&) {
    }
    const quillet::DateValue today = Today();
    // BuildTaskPage may correct Page, e.g. after a deletion leaves fewer pages, so its values are
    // taken back.
    const TTaskPage page = BuildTaskPage(FTodoList, Filter, showFinished, PageSize, Page, today);
    Page = page.Page;
    PageCount = page.PageCount;
    std::vector<TDeskListRow> rows;
    // Calendars still being read are named above the to-dos, which do not hold theirs yet.
    const std::string loading = Context().Manager ? Context().Manager->LoadingNote() : std::string();
    if (!loading.empty()) {
        TDeskListRow note;
        note.Kind = TDeskListRowKind::DayHeader;
        note.Text = loading;
        rows.push_back(std::move(note));
    }
    for (const quillet::TodoPtr& todo : page.Todos) {
        TDeskListRow row;
        row.Kind = TDeskListRowKind::Todo;
        row.Text = TaskLineText(*todo);
        row.Todo = todo;
        rows.push_back(std::move(row));
    }
    // Without a skin, rows are placed with no styles and zero offsets.
    if (!WindowSkin.Assigned()) {
        List.Place(std::move(rows), {}, *Tool, 0, 0, 0);
        return;
    }
    TXMLBackgroundType bg = WindowSkin.Background();
    const TColor color = WindowSkin.EventList().Font().Color();
    // The dot stands in the middle of a line of the plain face, whatever the line's own face.
    const QFont plain = SkinFont(WindowSkin.EventList().Font(), 0);
    Tool->SetCurrentFont(&plain);
    // e.g. a text height of 21 gives (21 - 5) / 2 - 3 = 5 pixels from the line top.
    const int dotTop = (Tool->MeasureTextHeight("1", 100) - 5) / 2 - 3;
    // Clears the current font so later measuring uses its own font.
    Tool->SetCurrentFont(nullptr);
    std::vector<TDeskListRowStyle> styles;
    for (const TDeskListRow& row : rows) {
        if (!row.Todo) {
            // Note rows use the plain face in the skin's colour.
            styles.push_back({plain, color});
            continue;
        }
        const TTaskLineStyle line = TaskLineStyle(*row.Todo, color, today);
        styles.push_back({LineFont(line), line.TextColor, line.Dot, line.DotColor, dotTop});
    }
    // Rows start at the background's offset and wrap at its text width.
    List.Place(std::move(rows), std::move(styles), *Tool, bg.Offset().X(), bg.Offset().Y(), bg.TextMaxWidth());
}

void TTaskForm::RefreshWindow() {
    TCustomDeskForm::RefreshWindow();
    if (TGUITools* tools = GUITools()) tools->Log("Begin to refresh task form");
    // Cleared first, so without a manager the list is empty.
    FTodoList.clear();
    if (TQuilletManager* m = Context().Manager) {
        m->BuildTodos();
        FTodoList.reserve(m->TodoCount());
        for (int i = 0; i < m->TodoCount(); ++i) FTodoList.push_back(m->TodoAt(i));
    }
    Repaint();
    if (TGUITools* tools = GUITools()) tools->Log("Finish to refresh task form");
}

void TTaskForm::Repaint() {
    PlaceRows();
    // Rows may have moved, so any hover highlight is dropped.
    LastHoverRow = -1;
    HighlightShown = false;
    PaintBackground();
    PaintRows();
    PaintHeader();
    Present();
}

QFont TTaskForm::LineFont(const TTaskLineStyle& style) const {
    // The style bits are combined: a bold, struck-out line gives 9.
    return SkinFont(WindowSkin.EventList().Font(), (style.StrikeOut ? 8 : 0) | (style.Bold ? 1 : 0));
}

int TTaskForm::ContentHeight() {
    // Without a skin the content is given a height of 1.
    if (!WindowSkin.Assigned()) return 1;
    // Top offset, plus the rows, plus the bottom margin.
    return WindowSkin.Background().Offset().Y() + List.TotalHeight() + WindowSkin.Background().Margin().Bottom();
}

}  // namespace orvelle
