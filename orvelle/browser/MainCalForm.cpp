/*
 * Builds and runs the calendar browser window: a menu and tool bar, a side splitter with the
 * calendar list and the small calendar, and the header above a scrollable grid. Navigation sets
 * FCurrentDate and FViewMode and goes through ApplyView, which pushes both to the grid and header,
 * reloads the items and lays out the panels. Edits come from grid drags and the event editor, go
 * through FHistory, and end with ReloadItems and UpdateEditActions. The manager's OnChange is
 * chained in the constructor and restored in the destructor, so reloads from elsewhere also
 * refresh the view.
 */
#include "orvelle/browser/MainCalForm.h"

#include "platform/TimeLocale.h"
#include "orvelle/browser/CalHeader.h"
#include "orvelle/browser/CalItems.h"
#include "orvelle/browser/CalPanel.h"
#include "orvelle/browser/FindForm.h"
#include "orvelle/browser/HourLabel.h"
#include "orvelle/browser/ListPanel.h"
#include "orvelle/browser/SmallCalendar.h"
#include "orvelle/desk/AppointmentRows.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"
#include "quillet/HostZone.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace orvelle {

using quillet::DateValue;
using quillet::Secs;

namespace {

// Returns a null image when no data folder is set. The parts are joined as they are, so the folder
// must end with a path separator.
QImage LoadPicture(const std::string& folder, const char* name) {
    if (folder.empty()) return {};
    return QImage(ToQString(folder + "img/" + name));
}

// Hours and minutes as the desktop lists show them.
std::string TimeOfDayText(Secs wall, bool twelveHour) {
    // The wall-clock seconds are split into fields, and only the hour and minute are passed on.
    const auto f = quillet::SecondsToFields(wall);
    return platform::ClockText(f.hour, f.minute, twelveHour);
}

// Steps a date by whole months, clamping the day to the length of the target month and dropping
// the time of day.
DateValue AddMonths(DateValue date, int months) {
    auto f = quillet::ValueToFields(date);
    // m counts months from January of f.year and may be negative. The year step below rounds down
    // and the double modulo keeps the month in 1..12. For example, March minus 4: m = -2, the year
    // step is (-2 - 11) / 12 = -1, and the month is ((-2 % 12) + 12) % 12 + 1 = 11, November of
    // the year before.
    int m = f.month - 1 + months;
    f.year += m >= 0 ? m / 12 : (m - 11) / 12;
    f.month = ((m % 12) + 12) % 12 + 1;
    // For example, 31 January plus one month becomes 28 or 29 February.
    f.day = std::min(f.day, quillet::DaysInMonth(f.year, f.month));
    f.hour = f.minute = f.second = 0;
    return quillet::FieldsToValue(f);
}

}  // namespace

// Shows a modal box with two accept buttons and Cancel. Only the two choice buttons map to an
// answer; Cancel or closing the box some other way yields Cancel.
TSeriesChoice AskSeriesChoice(QWidget* parent) {
    QMessageBox ask(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("This event repeats. Do you want to change only this occurrence or all occurrences?"),
                    QMessageBox::NoButton, parent);
    QPushButton* one = ask.addButton(QStringLiteral("Only this occurrence"), QMessageBox::AcceptRole);
    QPushButton* all = ask.addButton(QStringLiteral("All occurrences"), QMessageBox::AcceptRole);
    ask.addButton(QMessageBox::Cancel);
    ask.setDefaultButton(one);
    ask.exec();
    if (ask.clickedButton() == one) return TSeriesChoice::Occurrence;
    if (ask.clickedButton() == all) return TSeriesChoice::Series;
    return TSeriesChoice::Cancel;
}

// FManager and FHistory are bound from FContext after it has been moved in. This relies on
// FContext being declared before both in the class, and Manager must be non-null because it is
// dereferenced here.
TMainCalForm::TMainCalForm(TBrowserContext context, QWidget* parent)
    : QDialog(parent),
      FContext(std::move(context)),
      FManager(*FContext.Manager),
      FHistory(FManager, FContext.Syncing) {
    setObjectName(QStringLiteral("MainCalForm"));
    setWindowTitle(QStringLiteral("Calendar"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Without a supplied clock, Now reads the UTC clock and converts it to host-local time. Today
    // and the shared today callback below depend on this.
    if (!FContext.Now) FContext.Now = [] { return quillet::FromSeconds(quillet::UTCToLocalSeconds(quillet::ToSeconds(quillet::NowUTC()))); };
    AskSeries = [this] { return AskSeriesChoice(this); };
    ShowError = [this](const std::string& text) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(), ToQString(text));
    };
    FCurrentDate = Today();
    // Holds one flag per calendar, in the manager's order, taken from each calendar's active
    // state. The list rows, the item loader and the find form all index it by that position.
    for (int i = 0; i < FManager.CalendarCount(); ++i) FShownCalendars.push_back(FManager.Calendar(i)->IsActive());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    BuildMenu();
    BuildToolBar(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    auto* side = new QSplitter(Qt::Vertical, split);
    side->setObjectName(QStringLiteral("Panel2"));
    side->setHandleWidth(3);
    auto* listHost = new QScrollArea(side);
    listHost->setObjectName(QStringLiteral("Panel4"));
    listHost->setFrameShape(QFrame::NoFrame);
    listHost->setWidgetResizable(true);
    listHost->setStyleSheet(QStringLiteral("background: white"));
    // The list, small calendar and grid are made without a parent; setWidget on their scroll areas
    // makes them the areas' children.
    FList = new TListPanel;
    listHost->setWidget(FList);
    auto* smallHost = new QScrollArea(side);
    smallHost->setObjectName(QStringLiteral("Panel5"));
    smallHost->setFrameShape(QFrame::NoFrame);
    smallHost->setWidgetResizable(true);
    // The small calendar and the grid share this callback, so both mark the same day as the form,
    // including under an injected clock.
    const auto today = [this] { return Today(); };
    FSmall = new TSmallCalendar(FContext.StartFromSunday, today);
    smallHost->setWidget(FSmall);

    auto* main = new QWidget(split);
    main->setObjectName(QStringLiteral("Panel1"));
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(3);
    FHeader = new TCalHeader(FContext.StartFromSunday, main);
    FHeader->Strip = LoadPicture(FContext.DataFolder, "headerbk.png");
    mainLayout->addWidget(FHeader, 0, Qt::AlignLeft);
    FScroll = new QScrollArea(main);
    FScroll->setObjectName(QStringLiteral("ScrollBox1"));
    FScroll->setFrameShape(QFrame::NoFrame);
    // Not resizable, because LayoutPanels sizes the grid itself; this lets the grid grow taller
    // than the viewport and scroll.
    FScroll->setWidgetResizable(false);
    FGrid = new TCalPanel(FContext.StartFromSunday, today);
    FScroll->setWidget(FGrid);
    mainLayout->addWidget(FScroll, 1);
    split->addWidget(side);
    split->addWidget(main);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 820});
    outer->addWidget(split, 1);
    FStatus = new QStatusBar(this);
    FStatus->setObjectName(QStringLiteral("StatusBar"));
    outer->addWidget(FStatus);
    // Moving the splitter changes the viewport width, so the grid and header are laid out again.
    connect(split, &QSplitter::splitterMoved, this, [this] { RunGuarded([this] { LayoutPanels(); }); });

    // The list of calendars: the manager's, in its order.
    FList->Strip = FHeader->Strip;
    FList->CheckedIcon = LoadPicture(FContext.DataFolder, "checked.png");
    FList->BallIcon = LoadPicture(FContext.DataFolder, "ball.png");
    for (int i = 0; i < FManager.CalendarCount(); ++i) {
        auto cal = FManager.Calendar(i);
        FList->Rows.push_back({cal->Name(), CalendarDotColor(cal->Color()), FShownCalendars[i]});
    }
    // The list's minimum height follows its row count, fixed once here from the rows just added.
    FList->setMinimumHeight(FList->NeededHeight());
    // The chosen row becomes the calendar that a create drag adds its event to, see DragEnded.
    FList->OnChosen = [this](int row) {
        FGrid->SelectedCalendar = row;
        FGrid->Redraw();
    };
    // The flag changes before the reload, so the loader leaves out or takes in that calendar's
    // events at once.
    FList->OnToggled = [this](int row, bool on) {
        FShownCalendars[row] = on;
        ReloadItems();
    };
    FSmall->setMinimumHeight(FSmall->NeededHeight());

    FGrid->TwelveHour = platform::UserClockTwelveHour();
    // The clock setting is captured by value once here, so later changes to FGrid->TwelveHour do
    // not reach this text.
    FGrid->TimeText = [twelve = FGrid->TwelveHour](Secs wall) { return TimeOfDayText(wall, twelve); };
    FGrid->Loader = [this](DateValue first, DateValue last) { return LoadCalItems(FManager, FShownCalendars, first, last); };
    FGrid->Refusal = [this](int calendar) { return Refusal(calendar); };
    // The refusal stays in the status bar for ten seconds.
    FGrid->OnRefused = [this](const std::string& reason) { FStatus->showMessage(ToQString(reason), 10000); };
    FGrid->OnDragEnd = [this](int item, TGridDrag::TKind kind, Secs start, Secs end) {
        DragEnded(item, static_cast<int>(kind), start, end);
    };
    FGrid->OnCalendarClicked = [this](int calendar) { FList->SelectRow(calendar); };
    FGrid->OnOpen = [this](int item, DateValue day) { OpenItem(item, day); };
    // A day too full for its month cell opens in the day view, where every event of it shows.
    FGrid->OnMore = [this](DateValue day) {
        FCurrentDate = quillet::DateOnly(day);
        SetViewMode(TViewMode::DayView);
    };
    FSmall->OnDateClicked = [this](DateValue day) { GoToDate(day); };

    // With at least one calendar, the first one is selected in both the grid and the list; with
    // none, both are left as they are.
    if (FManager.CalendarCount() > 0) {
        FGrid->SelectedCalendar = 0;
        FList->SelectRow(0);
    }
    // Reloads and rebuilds of the manager (a sync, an editor, our own saves) show here at once.
    FPreviousOnChange = FManager.OnChange;
    // The previous handler runs first, then the view reloads; RunGuarded keeps a failing reload
    // inside this callback.
    FManager.OnChange = [this](TQuilletManager& m) {
        if (FPreviousOnChange) FPreviousOnChange(m);
        RunGuarded([this] { ReloadItems(); });
    };

    // Falls back to a 1280x800 area when there is no primary screen.
    QRect available = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1280, 800);
    // For example, a 1366x768 area gives min(1040, 1326) = 1040 by min(740, 708) = 708.
    resize(std::min(1040, available.width() - 40), std::min(740, available.height() - 60));
    // Centred, so the window manager's frame and title are on the screen as well.
    move(available.center() - rect().center());
    // UpdateEditActions needs FUndo and FRedo, which BuildMenu created above.
    ApplyView();
    UpdateEditActions();
    FGrid->setFocus();
}

// Puts back the handler chained in the constructor so the manager no longer calls into this form.
TMainCalForm::~TMainCalForm() { FManager.OnChange = FPreviousOnChange; }

DateValue TMainCalForm::Today() const { return quillet::DateOnly(FContext.Now()); }

void TMainCalForm::BuildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Uses the QVBoxLayout set up at the start of the constructor, so this must run after it.
    layout()->setMenuBar(bar);
    // Every action runs its work through RunGuarded; an empty key sequence leaves the action
    // without a shortcut.
    auto add = [this](QMenu* menu, const QString& text, const char* name, QKeySequence key, std::function<void()> work) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [work = std::move(work)] { RunGuarded(work); });
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Print..."), "actPrint", QKeySequence::Print, [this] { ShowPrint(); });
    file->addSeparator();
    add(file, QStringLiteral("E&xit"), "actExit", {}, [this] { close(); });
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // Undo and repeat: a failure is said, and the view shows the calendars as they are either way.
    auto step = [this](void (TEditHistory::*op)(), const char* failure) {
        return [this, op, failure] {
            try {
                (FHistory.*op)();
            } catch (const std::exception& e) {
                ShowError(std::string(failure) + e.what());
            }
            // Reloading and refreshing the action texts happen after a failure too, since the
            // history or calendars may be partly changed.
            ReloadItems();
            UpdateEditActions();
        };
    };
    FUndo = add(edit, QStringLiteral("&Undo"), "actUndo", QKeySequence(Qt::CTRL | Qt::Key_Z),
                step(&TEditHistory::Undo, "The change could not be undone: "));
    FRedo = add(edit, QStringLiteral("&Repeat"), "actRepeat", QKeySequence(Qt::CTRL | Qt::Key_Y),
                step(&TEditHistory::Redo, "The change could not be repeated: "));
    edit->addSeparator();
    add(edit, QStringLiteral("&Find..."), "actFind", QKeySequence::Find, [this] { ShowFind(); });
    add(edit, QStringLiteral("&Go To..."), "actGoTo", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { ShowGoTo(); });
}

void TMainCalForm::BuildToolBar(QWidget* host) {
    auto* tools = new QToolBar(host);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The tool bar goes into the same vertical layout, below the menu bar set in BuildMenu.
    static_cast<QVBoxLayout*>(layout())->addWidget(tools);
    auto add = [this, tools](const QString& text, const char* name, std::function<void()> work) {
        QAction* a = tools->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [work = std::move(work)] { RunGuarded(work); });
        return a;
    };
    QAction* prev = add(QStringLiteral("◀ Previous Period"), "actPrePeriod", [this] { PrevPeriod(); });
    prev->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    QAction* today = add(QStringLiteral("Today"), "actToday", [this] { GoToDate(Today()); });
    (void)today;
    QAction* next = add(QStringLiteral("Next Period ▶"), "actNextPeriod", [this] { NextPeriod(); });
    next->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    tools->addSeparator();
    // A QActionGroup is exclusive by default, so checking one view action unchecks the other two.
    FViews = new QActionGroup(this);
    FMonthAction = add(QStringLiteral("Month View"), "actMonthView", [this] { SetViewMode(TViewMode::MonthView); });
    FWeekAction = add(QStringLiteral("Week View"), "actWeekView", [this] { SetViewMode(TViewMode::WeekView); });
    FDayAction = add(QStringLiteral("Day View"), "actDayView", [this] { SetViewMode(TViewMode::DayView); });
    // Ctrl+1, 2 and 3 go from the narrowest view to the widest.
    FDayAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    FWeekAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    FMonthAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    for (QAction* a : {FMonthAction, FWeekAction, FDayAction}) {
        a->setCheckable(true);
        // The tooltip names the shortcut in the platform's own form, for example "Day View
        // (Ctrl+1)".
        a->setToolTip(a->text() + QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(")"));
        FViews->addAction(a);
    }
    // Matches the month view that FViewMode starts in.
    FMonthAction->setChecked(true);
}

void TMainCalForm::SetViewMode(TViewMode mode) {
    // Worked out before FViewMode is overwritten, so the scroll below only jumps when the view
    // actually changes.
    const bool changed = mode != FViewMode;
    FViewMode = mode;
    (mode == TViewMode::MonthView ? FMonthAction : mode == TViewMode::WeekView ? FWeekAction : FDayAction)->setChecked(true);
    ApplyView();
    // The working day is in sight when a time grid opens.
    if (changed && mode != TViewMode::MonthView) FScroll->verticalScrollBar()->setValue(FGrid->height() * 7 / 24);
}

void TMainCalForm::GoToDate(DateValue date) {
    FCurrentDate = quillet::DateOnly(date);
    ApplyView();
}

void TMainCalForm::NextPeriod() {
    // Months step through AddMonths so the day is clamped; the week and day views add 7 or 1 to
    // the date value.
    if (FViewMode == TViewMode::MonthView) FCurrentDate = AddMonths(FCurrentDate, 1);
    else FCurrentDate += FViewMode == TViewMode::WeekView ? 7 : 1;
    ApplyView();
}

void TMainCalForm::PrevPeriod() {
    if (FViewMode == TViewMode::MonthView) FCurrentDate = AddMonths(FCurrentDate, -1);
    else FCurrentDate -= FViewMode == TViewMode::WeekView ? 7 : 1;
    ApplyView();
}

void TMainCalForm::ApplyView() {
    // Date and mode go to the grid before LoadItems so it loads the new period. The header then
    // takes its days and items from the grid, so both show the same range.
    FGrid->CurrentDate = FCurrentDate;
    FGrid->Mode = FViewMode;
    FHeader->CurrentDate = FCurrentDate;
    FHeader->Mode = FViewMode;
    FGrid->LoadItems();
    FHeader->Days = FGrid->Days();
    FHeader->SetItems(FGrid->Items());
    LayoutPanels();
}

void TMainCalForm::ReloadItems() {
    // The selected calendar is saved and put back around LoadItems, so the calendar for new events
    // stays the same after a reload.
    const int selected = FGrid->SelectedCalendar;
    FGrid->LoadItems();
    FGrid->SelectedCalendar = selected;
    FHeader->SetItems(FGrid->Items());
    LayoutPanels();
}

void TMainCalForm::LayoutPanels() {
    const QSize viewport = FScroll->maximumViewportSize();
    // The grid is first constrained to the full viewport, scroll bar excluded.
    QSize size = FGrid->Constrain(viewport);
    // A grid taller than its box gets a scroll bar, and the day columns make room for it.
    if (size.height() > viewport.height() && size.width() <= viewport.width())
        size = FGrid->Constrain(QSize(viewport.width() - FScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent), viewport.height()));
    if (FGrid->size() != size) FGrid->resize(size);  // a resize redraws
    else FGrid->Redraw();
    // The header is no wider than the viewport, even when the grid is, and its height follows the
    // grid's width.
    FHeader->setFixedSize(std::min(size.width(), viewport.width()), FHeader->HeightFor(size.width()));
    FHeader->Redraw();
    // The list and the small calendar paint themselves when their size or content changes.
}

void TMainCalForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The base class handles the resize first; relayout then uses the new viewport size.
    RunGuarded([this] { LayoutPanels(); });
}

void TMainCalForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A relayout on show picks up the viewport size only known once the window is on screen.
    RunGuarded([this] { LayoutPanels(); });
}

void TMainCalForm::keyPressEvent(QKeyEvent* event) {
    // Escape takes back a drag under way; it does not close the whole window as a dialog's would.
    if (event->key() == Qt::Key_Escape) {
        FGrid->CancelDrag();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::string TMainCalForm::Refusal(int calendar) const {
    // A calendar index out of range is passed to EditRefusal as no calendar. An empty string from
    // Refusal means the edit may go ahead.
    if (calendar < 0 || calendar >= FManager.CalendarCount()) return EditRefusal(nullptr, false);
    // An empty Syncing callback counts as not syncing.
    return EditRefusal(FManager.Calendar(calendar), FContext.Syncing && FContext.Syncing());
}

void TMainCalForm::DragEnded(int item, int kind, Secs start, Secs end) {
    const auto dragKind = static_cast<TGridDrag::TKind>(kind);
    std::function<void()> edit;
    // A create drag adds to the calendar selected in the grid, not to the calendar of any item.
    if (dragKind == TGridDrag::TKind::Create) {
        const int calendar = FGrid->SelectedCalendar;
        const std::string refusal = Refusal(calendar);
        // Each save is wrapped in a closure so that every kind of drag goes through the single try
        // block below.
        if (refusal.empty()) edit = [this, calendar, start, end] { FHistory.AddEvent(FManager.Calendar(calendar), start, end); };
        else FStatus->showMessage(ToQString(refusal), 10000);
    } else if (item >= 0 && item < static_cast<int>(FGrid->Items().size())) {
        // A copy, because the edit closure captures it by value and ReloadItems at the end
        // rebuilds the grid's items.
        const TCalItem it = FGrid->Items()[item];
        auto cal = it.Event->Quillet();
        // Compares pointers, so an event object that its calendar no longer holds counts as gone.
        const bool present = cal && std::any_of(cal->Events().begin(), cal->Events().end(), [&](const quillet::EventPtr& e) { return e == it.Event; });
        const std::string refusal = Refusal(it.Calendar);
        if (!present) {
            ShowError("The event was changed or reloaded meanwhile; the view shows it as it is now.");
        } else if (!refusal.empty()) {
            FStatus->showMessage(ToQString(refusal), 10000);
        } else {
            TSeriesChoice choice = TSeriesChoice::Series;
            // Only a repeating item whose event has no set RecurID asks the user; every other item
            // is changed as the whole series.
            if (it.Recurring && !it.Event->RecurID()->IsSet()) choice = AskSeries();
            const std::string caption = dragKind == TGridDrag::TKind::Move ? "Move" : "Resize";
            // Cancel leaves edit empty, so nothing is saved, but the reload below still runs.
            if (choice != TSeriesChoice::Cancel) edit = [this, it, start, end, choice, caption] { FHistory.Move(it, start, end, choice, caption); };
        }
    }
    // On success any refusal message is cleared; a failed save is reported through ShowError.
    if (edit) {
        try {
            edit();
            FStatus->clearMessage();
        } catch (const std::exception& e) {
            ShowError(std::string("The calendar could not be saved: ") + e.what());
        }
    }
    // Runs after every drag, saved or not, so the grid redraws its items from the calendars'
    // current state.
    ReloadItems();
    UpdateEditActions();
}

void TMainCalForm::OpenItem(int item, DateValue day) {
    // Without an editor callback, opening does nothing.
    if (!FContext.OpenEventEditor) return;
    TEditRequest request;
    request.Day = day;
    // An item index out of range, such as -1, sends a request carrying only the day.
    if (item >= 0 && item < static_cast<int>(FGrid->Items().size())) {
        const TCalItem& it = FGrid->Items()[item];
        request.Event = it.Event;
        request.HasOccurrence = it.HasOccurrence;
        request.OccurrenceStart = it.OccurrenceStart;
    }
    if (FContext.OpenEventEditor(request)) {
        // The editor saved on its own path: undoing an older edit could now undo the editor's too.
        FHistory.Clear();
        ReloadItems();
        UpdateEditActions();
    }
}

void TMainCalForm::UpdateEditActions() {
    FUndo->setEnabled(FHistory.CanUndo());
    // The history's caption follows the action name, for example "&Undo Move".
    FUndo->setText(FHistory.CanUndo() ? QStringLiteral("&Undo ") + ToQString(FHistory.UndoCaption()) : QStringLiteral("&Undo"));
    FRedo->setEnabled(FHistory.CanRedo());
    FRedo->setText(FHistory.CanRedo() ? QStringLiteral("&Repeat ") + ToQString(FHistory.RedoCaption()) : QStringLiteral("&Repeat"));
}

void TMainCalForm::ShowGoTo() {
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("GoToForm"));
    ask.setWindowTitle(QStringLiteral("Go To"));
    auto* form = new QFormLayout(&ask);
    auto* date = new QDateEdit(&ask);
    date->setObjectName(QStringLiteral("dtpGoTo"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    const auto f = quillet::ValueToFields(FCurrentDate);
    // The picker starts at the date currently shown.
    date->setDate(QDate(f.year, f.month, f.day));
    form->addRow(QStringLiteral("&Date:"), date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    date->setFocus();
    if (ask.exec() != QDialog::Accepted) return;
    const QDate d = date->date();
    // The picked date becomes a date value with the time set to midnight.
    GoToDate(quillet::FieldsToValue({d.year(), d.month(), d.day(), 0, 0, 0}));
}

void TMainCalForm::ShowFind() {
    TFindForm find(FManager, FShownCalendars, this);
    // A jump selects the event's calendar in both the grid and the list before moving to its date.
    find.OnJump = [this](const TFoundEvent& found) {
        FGrid->SelectedCalendar = found.Calendar;
        FList->SelectRow(found.Calendar);
        GoToDate(found.Date);
    };
    find.exec();
}

void TMainCalForm::ShowPrint() {
    QPrinter printer(QPrinter::HighResolution);
    // Month pages print in landscape, the time views in portrait.
    printer.setPageOrientation(FViewMode == TViewMode::MonthView ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Calendar"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTo(printer);
}

void TMainCalForm::PrintTo(QPagedPaintDevice& device) {
    QPainter p(&device);
    // The painter's viewport covers the whole device in its own pixels.
    PaintPeriod(p, p.viewport());
}

void TMainCalForm::PaintPeriod(QPainter& p, const QRect& page) {
    // Any drag in progress is dropped before the grid paints itself onto the page.
    FGrid->CancelDrag();
    // The header above the grid, as on screen, scaled to the page: the painters draw their lines and
    // text onto the device itself, at its resolution.
    const int w = std::max(FHeader->width(), FGrid->width()), h = FHeader->height() + FGrid->height();
    // Nothing is drawn while the panels have no size, which also avoids a division by zero below.
    if (w <= 0 || h <= 0) return;
    // One scale fits both width and height and keeps the aspect ratio. For example, a 4800x6600
    // page with w 1000 and h 1100 gives min(4.8, 6.0) = 4.8.
    const double scale = std::min(page.width() / static_cast<double>(w), page.height() / static_cast<double>(h));
    // Save and restore keep the translate and scale from leaking to later users of the painter.
    p.save();
    p.translate(page.topLeft());
    p.scale(scale, scale);
    FHeader->PaintOn(p);
    // The grid is drawn directly below the header, at the header's on-screen height.
    p.translate(0, FHeader->height());
    FGrid->PaintOn(p);
    p.restore();
}

}  // namespace orvelle
