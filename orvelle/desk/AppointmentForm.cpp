/*
 * Lists events in a desk window, from StartDate through Maxday more days. RefreshWindow asks the
 * manager for those days, turns them into rows, and lets PlaceRows lay them out and trim them to
 * the height limit before painting. Right-clicking or double-clicking records the row under the
 * pointer in FMenuTarget, and Open and Delete act on that row. The editor and Google sync come
 * from callbacks in the context, with a not-available message when one is unset. ShowInfo and
 * AskDeleteScope are replaceable callbacks that the constructor points at message boxes.
 */
#include "orvelle/desk/AppointmentForm.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace orvelle {

using quillet::DateValue;

namespace {

// Maxday as a number of days after the start day; an unreadable or negative value lists the
// start day alone.
int StoredMaxday() {
    // Any exception while reading the setting also gives 0.
    try {
        return std::max(0, Settings().Appointment().Maxday());
    } catch (const std::exception&) {
        return 0;
    }
}

// Returns Occurrence or Series for the two added buttons; Cancel, Escape or closing the box gives
// Cancel.
TDeleteScope AskScope(QWidget* parent, const std::string& summary, DateValue day) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("\"%1\" is a repeating event.\nDelete only the occurrence on %2, or every "
                                   "occurrence of it?")
                        .arg(ToQString(summary), ToQString(DayCaption(day, false, 0))),
                    QMessageBox::NoButton, parent);
    QPushButton* one = box.addButton(QStringLiteral("Only this occurrence"), QMessageBox::AcceptRole);
    QPushButton* all = box.addButton(QStringLiteral("All occurrences"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // The narrower choice is the default, so pressing Enter deletes only one occurrence.
    box.setDefaultButton(one);
    box.exec();
    if (box.clickedButton() == one) return TDeleteScope::Occurrence;
    if (box.clickedButton() == all) return TDeleteScope::Series;
    return TDeleteScope::Cancel;
}

}  // namespace

TAppointmentForm::TAppointmentForm(TDeskContext& context, std::function<DateValue()> now)
    : TCustomDeskForm("AppointmentForm", context), FNow(std::move(now)) {
    SetCaption("Events");
    // StartDate must be set before the RefreshWindow below, which queries from it.
    StartDate = Today();
    ShowInfo = [this](const std::string& text) { ShowInfoMessage(text, this); };
    AskDeleteScope = [this](const std::string& summary, DateValue day) { return AskScope(this, summary, day); };
    RowHoverEnabled = true;
    setCursor(Qt::PointingHandCursor);
    BuildMenu();
    MergePopupMenu(pm1);
    // The caption follows IsLocked here; MenuOpening later sets it from the Movable setting each
    // time the menu opens.
    FLockEntry->setText(IsLocked ? QStringLiteral("Unlock all") : QStringLiteral("Lock all"));
    if (TGUITools* tools = GUITools()) tools->Log("Begin to create appointmentform");
    RefreshWindow();
    BuildCalendarMenu(pm1, FCalendarEntry);
    if (TGUITools* tools = GUITools()) tools->Log("End to create appointmentform");
}

DateValue TAppointmentForm::Today() {
    // An injected clock wins over the manager; floor drops the time of day, e.g. 45678.75 becomes
    // 45678. With neither, the day is 0.
    if (FNow) return std::floor(FNow());
    return Context().Manager ? std::floor(Context().Manager->Now()) : 0;
}

void TAppointmentForm::BuildMenu() {
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> work) {
        return AddMenuEntry(menu, caption, std::move(work));
    };
    add(pm1, "New Event...", [this] { NewEvent(); });
    add(pm1, "Open...", [this] { OpenEvent(); });
    add(pm1, "Delete", [this] { DeleteEvent(); });
    pm1->addSeparator();
    // The lambda reads FLockEntry when clicked, by which time this assignment has stored it.
    FLockEntry = add(pm1, "Lock all", [this] { ToggleLock(FLockEntry); });
    add(pm1, "Sync with Google Calendar", [this] {
        if (Context().SyncWithGoogle) Context().SyncWithGoogle();
        else ShowNotAvailableYet("Synchronisation with Google Calendar", this);
    });
    add(pm1, "Refresh", [this] {
        RefreshWindow();
        if (TGUITools* tools = GUITools()) tools->Log("Finish to refresh appointment form");
    });
    pm1->addSeparator();
    // An empty submenu that BuildCalendarMenu fills, both here and each time the menu opens.
    FCalendarEntry = pm1->addMenu(new QMenu(QStringLiteral("Calendar"), pm1));
    pm1->addSeparator();
    add(pm1, "Close", [this] { CloseWindow(); });
    connect(pm1, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { MenuOpening(); }); });
}

// Matches the exact caption text among pm1's own actions, not those in submenus; returns nullptr
// if none matches.
QAction* TAppointmentForm::MenuEntry(const QString& caption) const {
    for (QAction* a : pm1->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

void TAppointmentForm::MenuOpening() {
    // A movable window offers "Lock all", and an unmovable one "Unlock all".
    FLockEntry->setText(Settings().AppearenceSetting().Movable() ? QStringLiteral("Lock all")
                                                                 : QStringLiteral("Unlock all"));
    BuildCalendarMenu(pm1, FCalendarEntry);
}

void TAppointmentForm::DateSelected(DateValue day) {
    StartDate = std::floor(day);
    if (GUITools()) {
        const quillet::DateFields f = quillet::ValueToFields(StartDate);
        GUITools()->LogFmt("Event list from %04d-%02d-%02d", f.year, f.month, f.day);
    }
    RefreshWindow();
}

void TAppointmentForm::RefreshWindow() {
    TCustomDeskForm::RefreshWindow();
    std::vector<TDeskListRow> rows;
    if (TQuilletManager* m = Context().Manager) {
        const std::vector<TEventDay> days = m->QueryDays(StartDate, StartDate + StoredMaxday());
        // MaxRowsOnScreen passes an estimate of how many rows could fit on screen to
        // BuildAppointmentRows.
        rows = BuildAppointmentRows(days, Today(), MaxRowsOnScreen());
    }
    PlaceRows(std::move(rows));
    // The hover state referred to the old rows, so it is reset before painting.
    LastHoverRow = -1;
    HighlightShown = false;
    PaintBackground();
    PaintRows();
    PaintHeader();
    Present();
}

TDeskListRowStyle TAppointmentForm::StyleOf(const TDeskListRow& row) const {
    TXMLFontType listFont = WindowSkin.EventList().Font();
    // Day headers use the EventDay font; other rows use the EventList font, with a dot in the
    // calendar's colour when the event has one.
    if (row.Kind == TDeskListRowKind::DayHeader) {
        TXMLFontType dayFont = WindowSkin.EventDay().Font();
        return {SkinFont(dayFont, 0), dayFont.Color()};
    }
    TDeskListRowStyle style{SkinFont(listFont, 0), listFont.Color()};
    if (row.Event)
        if (auto cal = row.Event->Quillet()) {
            style.Dot = true;
            style.DotColor = CalendarDotColor(cal->Color());
            style.DotTop = 4;
        }
    return style;
}

void TAppointmentForm::PlaceRows(std::vector<TDeskListRow> rows) {
    if (!WindowSkin.Assigned()) {
        // Without a skin, rows are placed unstyled, with zero offsets and width, and no trimming.
        List.Place(std::move(rows), {}, *Tool, 0, 0, 0);
        return;
    }
    TXMLBackgroundType bg = WindowSkin.Background();
    auto place = [&](std::vector<TDeskListRow> r) {
        std::vector<TDeskListRowStyle> styles;
        for (const TDeskListRow& row : r) styles.push_back(StyleOf(row));
        List.Place(std::move(r), std::move(styles), *Tool, bg.Offset().X(), bg.Offset().Y(), bg.TextMaxWidth());
    };
    place(std::move(rows));
    // The closing row is kept; the rows before it while the window stays within its limit.
    const std::size_t n = List.Rows().size();
    if (n == 0) return;
    const int limit = HeightLimit();
    // Starts from the top offset, the bottom margin, 10 pixels and the closing row, then adds rows
    // from the top. Example: limit 300, offset 20, margin 10, closing row 15 gives 55; with rows
    // of 20, the 13th row reaches 315, so keep is 12.
    int h = bg.Offset().Y() + bg.Margin().Bottom() + 10 + List.Height(static_cast<int>(n) - 1);
    std::size_t keep = 0;
    for (; keep + 1 < n; ++keep) {
        h += List.Height(static_cast<int>(keep));
        if (h > limit) break;
    }
    // Everything fits, so the first placement stands.
    if (keep + 1 >= n) return;
    // A day header alone at the bottom says nothing.
    if (keep > 0 && List.Rows()[keep - 1].Kind == TDeskListRowKind::DayHeader) --keep;
    std::vector<TDeskListRow> kept(List.Rows().begin(), List.Rows().begin() + static_cast<std::ptrdiff_t>(keep));
    kept.push_back(List.Rows().back());
    // Places again with only the kept rows, so List's heights and rows match what is shown.
    place(std::move(kept));
}

int TAppointmentForm::HeightLimit() const {
    // A positive MaxHeight wins; otherwise the screen's available height is used, or 4000 when
    // there is no screen.
    if (MaxHeight > 0) return MaxHeight;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().height() : 4000;
}

std::size_t TAppointmentForm::MaxRowsOnScreen() {
    if (!WindowSkin.Assigned()) return 0;
    const QFont list = SkinFont(WindowSkin.EventList().Font(), 0);
    const QFont day = SkinFont(WindowSkin.EventDay().Font(), 0);
    const int width = WindowSkin.Background().TextMaxWidth();
    Tool->SetCurrentFont(&list);
    int line = Tool->MeasureTextHeight("X", width);
    Tool->SetCurrentFont(&day);
    line = std::min(line, Tool->MeasureTextHeight("X", width));
    // Clears the current font so later drawing does not keep the measuring font.
    Tool->SetCurrentFont(nullptr);
    // Dividing by the smaller line height gives the larger count, e.g. a limit of 1000 with lines
    // of 14 and 16 gives 72; max guards against a zero height. Without a skin the result is 0.
    return static_cast<std::size_t>(HeightLimit() / std::max(1, line) + 1);
}

void TAppointmentForm::MenuOpenedAt(QPoint point) {
    MenuPoint = point;
    // Cleared first, so a click below every row leaves no target and Open and Delete do nothing.
    FMenuTarget = {};
    const int row = RowAt(point.y());
    if (row >= 0) FMenuTarget = List.Rows()[static_cast<std::size_t>(row)];
}

void TAppointmentForm::contextMenuEvent(QContextMenuEvent* event) {
    RunGuarded([&] {
        MenuOpenedAt(event->pos());
        pm1->popup(event->globalPos());
    });
}

void TAppointmentForm::mouseDoubleClickEvent(QMouseEvent* event) {
    RunGuarded([&] {
        if (event->button() != Qt::LeftButton) return;
        MenuOpenedAt(event->position().toPoint());
        OpenEvent();
    });
}

void TAppointmentForm::NewEvent() {
    // On the day chosen in the month window (the editor starts a new event at 08:00); a day that
    // cannot be a real choice gives today.
    static const DateValue kEarliest = quillet::FieldsToValue({1979, 1, 1, 0, 0, 0});
    // SelectedDay, when set, gives the month window's day; otherwise the list's start day is used.
    // Days before kEarliest fall back to today.
    const DateValue chosen = SelectedDay ? std::floor(SelectedDay()) : StartDate;
    TEditRequest request;
    request.Day = chosen >= kEarliest ? chosen : Today();
    if (Context().OpenEventEditor) Context().OpenEventEditor(request);
    else ShowNotAvailableYet("The event editor", this);
}

void TAppointmentForm::OpenEvent() {
    // Without a target row there is nothing to open.
    if (!FMenuTarget.Event) return;
    TEditRequest request;
    request.Event = FMenuTarget.Event;
    request.Day = FMenuTarget.Day;
    request.HasOccurrence = FMenuTarget.HasOccurrence;
    request.OccurrenceStart = FMenuTarget.OccurrenceStart;
    if (Context().OpenEventEditor) Context().OpenEventEditor(request);
    else ShowNotAvailableYet("The event editor", this);
}

void TAppointmentForm::DeleteEvent() {
    const quillet::EventPtr ev = FMenuTarget.Event;
    quillet::iCalendarPtr cal;
    switch (CheckEventEdit(ev, Syncing(), cal)) {
        case TEditRefusal::Gone: return;
        case TEditRefusal::Syncing:
            if (ShowInfo) ShowInfo(kSyncingMessage);
            return;
        case TEditRefusal::ReadOnly:
            if (ShowInfo) ShowInfo("The event is readonly and cannot be deleted.");
            return;
        case TEditRefusal::None: break;
    }
    TDeleteScope scope = TDeleteScope::Series;
    // Asks only for a recurring event opened at a specific occurrence; otherwise the whole series
    // is deleted.
    if (IsRecurring(*ev) && FMenuTarget.HasOccurrence) {
        const std::string summary = ev->Summary() ? ev->Summary()->Value() : std::string();
        // Without an AskDeleteScope callback the delete is cancelled rather than done without
        // asking.
        scope = AskDeleteScope ? AskDeleteScope(summary, FMenuTarget.Day) : TDeleteScope::Cancel;
        if (scope == TDeleteScope::Cancel) return;
    }
    const quillet::Secs occurrenceStart = FMenuTarget.OccurrenceStart;
    // The target is cleared before deleting so the removed row cannot be acted on again; ev and
    // occurrenceStart keep what the delete needs.
    FMenuTarget = {};
    TCalendarEdit(*Context().Manager).DeleteEvent(ev, scope, occurrenceStart);
    if (TGUITools* tools = GUITools())
        tools->LogFmt("event count is %d(deleted), item native index is %d", cal->Events().Count(), ev->NativeIndex());
    RefreshWindow();
}

void TAppointmentForm::CloseWindow() {
    // Records in the settings that the window is no longer displayed, then closes it.
    Settings().GeneralSetting().SetDisplayAppointment(false);
    close();
}

}  // namespace orvelle
