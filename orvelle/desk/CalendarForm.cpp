/*
 * Runs the month window: it builds the main menu, asks the manager for the shown month's days,
 * paints them through TCalendarPainter, and answers clicks, hover hints and the change of day. The
 * constructor wires the manager's OnChange to RefreshAll, and the destructor clears it again.
 * FLayout is rebuilt on each RefreshWindow, and every hit test goes through it, so clicks match
 * the month last painted. The chosen day leaves through OnDateSelected, weather text comes in
 * through WeatherSummary, and the three companion windows are stacked and kept docked under this
 * one.
 */
#include "orvelle/desk/CalendarForm.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/Startup.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/CalendarPainter.h"
#include "orvelle/desk/X11Desktop.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace orvelle {

using quillet::DateValue;

namespace {

// Shown once the click that asked for it has been handled, so the month window is not held in
// the middle of a mouse press while the browser is open.
void OpenBrowserSoon(TDeskContext& context, QWidget* window) {
    // A zero delay runs the lambda after the current event returns, and using the window as
    // context drops it if the window is destroyed first. The context is captured by reference, so
    // it must outlive the window.
    QTimer::singleShot(0, window, [&context, window] {
        RunGuarded([&] {
            if (context.OpenBrowser) context.OpenBrowser();
            else ShowNotAvailableYet("The calendar browser", window);
        });
    });
}

// Counts months across year ends: year 9 month 12 gives 119 and year 10 month 1 gives 120, so the
// difference is one month step.
int MonthIndex(DateValue d) {
    const quillet::DateFields f = quillet::ValueToFields(d);
    return f.year * 12 + f.month - 1;
}

// "Monday" becomes "MON".
QString UpperThree(const std::string& name) { return ToQString(name).left(3).toUpper(); }

// A day hint stays up for 20 seconds unless the cursor leaves the window first.
constexpr int kHintMs = 20000;

}  // namespace

TCalendarForm::TCalendarForm(TDeskContext& context, TQuilletManager& manager)
    : TCustomDeskForm("CalendarForm", context), FManager(manager) {
    SetCaption("Calendar");
    GUITools()->Log("Begin to create calendar form");
    // Captures this; the destructor resets it, so the manager never calls into a destroyed window.
    FManager.OnChange = [this](TQuilletManager&) { RefreshAll(); };

    BuildMenu();
    // This caption comes from IsLocked; MenuOpening later replaces it from the Movable setting
    // each time the menu opens.
    FLockEntry->setText(IsLocked ? QStringLiteral("Unlock all") : QStringLiteral("Lock all"));
    // LastDate is the base that CheckDayChange compares against.
    LastDate = Today();
    SelectedDate = LastDate;

    // The grid reads the manager's clock, so its "today" agrees with Today().
    FMonthGrid = TCalendarHelper(Settings().GeneralSetting().IsStartFromSunday(), [this] { return FManager.Now(); });
    FMonthGrid.GoToday();

    GUITools()->StartMonitor();
    Tool->SetConstantAlpha(Settings().AppearenceSetting().ConstantAlpha());
    RefreshWindow();
    GUITools()->LogMonitor("refresh is done");
    // A first start puts the windows where they would be arranged: the top right corner.
    if (!HasStoredPlacement()) ArrangeWindows();

    UpdateIcon();
}

TCalendarForm::~TCalendarForm() {
    FManager.OnChange = nullptr;
}

// The manager's Now carries the time of day as a fraction; floor leaves the day's midnight value.
DateValue TCalendarForm::Today() const { return std::floor(FManager.Now()); }

void TCalendarForm::SetCompanions(TCustomDeskForm* appointment, TCustomDeskForm* task, TCustomDeskForm* weather) {
    FCompanions = {appointment, task, weather};
    // One handler for all four windows: any of them changing height calls KeepDocked with the one
    // that changed.
    auto keep = [this](TCustomDeskForm& w, int oldHeight) { KeepDocked(w, oldHeight); };
    OnHeightChanged = keep;
    for (TCustomDeskForm* w : FCompanions)
        if (w) w->OnHeightChanged = keep;
}

void TCalendarForm::KeepDocked(TCustomDeskForm& resized, int oldHeight) {
    // The stacking order is month, event list, to-do, weather; only windows after the resized one
    // can move.
    const std::array<TCustomDeskForm*, 4> order{this, FCompanions[0], FCompanions[1], FCompanions[2]};
    auto at = std::find(order.begin(), order.end(), &resized);
    if (at == order.end()) return;
    const QWidget* above = &resized;
    // Example: the resized window sits at y 0 with an old height of 200, so a window at y 201
    // counts as docked; if the new height is 250, that window moves to 251.
    int oldBottom = resized.y() + oldHeight;  // where the next one's top stood, less the gap
    for (++at; at != order.end(); ++at) {
        TCustomDeskForm* w = *at;
        // A null companion is skipped without ending the chain, and the next window is measured
        // against the last one moved.
        if (!w) continue;
        // The first window the user has moved away (other x, or not exactly one pixel below) ends
        // the chain, so it and those after it stay put.
        if (w->x() != above->x() || w->y() != oldBottom + 1) break;
        // Taken before the move, so the next window is compared with where this one stood.
        oldBottom = w->y() + w->height();
        w->move(above->x(), above->y() + above->height() + 1);
        above = w;
    }
}

void TCalendarForm::BuildMenu() {
    FPopupMenu = new QMenu(this);
    QMenu* m = FPopupMenu;
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> work) {
        return AddMenuEntry(menu, caption, std::move(work));
    };
    // Makes a menu action from a TCalendarHelper step, such as NextMonth: it runs the step, then
    // repaints with the new month.
    auto refreshMonth = [this](void (TCalendarHelper::*op)()) {
        return [this, op] {
            (FMonthGrid.*op)();
            RefreshWindow();
        };
    };
    add(m, "Goto today", refreshMonth(&TCalendarHelper::GoToday));
    QMenu* go = m->addMenu(QStringLiteral("Goto"));
    add(go, "Next Month", refreshMonth(&TCalendarHelper::NextMonth));
    add(go, "Previous Month", refreshMonth(&TCalendarHelper::PrevMonth));
    add(go, "Next Year", refreshMonth(&TCalendarHelper::NextYear));
    add(go, "Previous Year", refreshMonth(&TCalendarHelper::PrevYear));
    m->addSeparator();
    add(m, "New event...", [this] {
        TEditRequest request;
        // SelectAt or MenuOpening sets SelectedDate before the menu shows; 0 falls back to today.
        request.Day = SelectedDate > 0 ? SelectedDate : Today();
        if (Context().OpenEventEditor) Context().OpenEventEditor(request);
        else ShowNotAvailableYet("The event editor", this);
    });
    add(m, "Calendar browser...", [this] { OpenBrowserSoon(Context(), this); });
    add(m, "Sync with Google Calendar", [this] {
        if (Context().SyncWithGoogle) Context().SyncWithGoogle();
        else ShowNotAvailableYet("Synchronisation with Google Calendar", this);
    });
    m->addSeparator();
    // The lambda reads FLockEntry only when it is triggered, after add has returned and the member
    // is set.
    FLockEntry = add(m, "Lock all", [this] { ToggleLock(FLockEntry); });
    add(m, "Refresh", [this] { RefreshWindow(); });
    m->addSeparator();
    // BuildCalendarMenu fills this submenu here and fills it again each time the menu opens.
    FCalendarsEntry = m->addMenu(new QMenu(QStringLiteral("Calendars"), m));
    m->addSeparator();
    QAction* setting = add(m, "Setting...", [this] {
        SaveSettings();
        SettingAction()->trigger();
    });
    (void)setting;
    m->addAction(EditSkinAction());
    m->addSeparator();
    QMenu* windows = m->addMenu(QStringLiteral("Windows"));
    // The index matches FCompanions and FWindowEntries: 0 event list, 1 to-do, 2 weather.
    const char* names[] = {"Event", "To-do", "Weather"};
    for (int i = 0; i < 3; ++i) {
        FWindowEntries[i] = add(windows, names[i], [this, i] { ToggleWindow(i); });
        FWindowEntries[i]->setCheckable(true);
    }
    add(m, "Arrange windows", [this] { ArrangeWindows(); });
    m->addSeparator();
    add(m, "&Help", [this] {
        if (Context().OpenHelp) Context().OpenHelp();
        else ShowNotAvailableYet("The help", this);
    });
    add(m, "&About...", [this] {
        if (Context().OpenAbout) Context().OpenAbout();
        else ShowNotAvailableYet("The about box", this);
    });
    m->addSeparator();
    add(m, "Exit", [this] { close(); });
    // Fires whether the menu pops up over the window or from the tray.
    connect(m, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { MenuOpening(); }); });
    BuildCalendarMenu(m, FCalendarsEntry);
}

void TCalendarForm::MenuOpening() {
    // The tray shows this menu too, with no day under the cursor: its "New event..." is for today.
    if (!FMenuAtWindow) SelectedDate = Today();
    FMenuAtWindow = false;
    // A movable layout offers "Lock all"; a fixed one offers "Unlock all".
    FLockEntry->setText(Settings().AppearenceSetting().Movable() ? QStringLiteral("Lock all")
                                                                 : QStringLiteral("Unlock all"));
    BuildCalendarMenu(FPopupMenu, FCalendarsEntry);
    TXMLGeneralSettingType g = Settings().GeneralSetting();
    FWindowEntries[0]->setChecked(g.DisplayAppointment());
    FWindowEntries[1]->setChecked(g.DisplayTask());
    FWindowEntries[2]->setChecked(g.DisplayWeather());
}

void TCalendarForm::ToggleWindow(int which) {
    TXMLGeneralSettingType g = Settings().GeneralSetting();
    bool on = false;
    // Only the branch that matches `which` runs, and `on` receives the new state.
    if (which == 0) g.SetDisplayAppointment(on = !g.DisplayAppointment());
    if (which == 1) g.SetDisplayTask(on = !g.DisplayTask());
    if (which == 2) g.SetDisplayWeather(on = !g.DisplayWeather());
    FWindowEntries[which]->setChecked(on);
    TCustomDeskForm* w = FCompanions[which];
    // With no window the setting is still flipped, and a message shows only when the window is
    // turned on.
    if (!w) {
        const char* what[] = {"The event list window", "The to-do window", "The weather window"};
        if (on) ShowNotAvailableYet(what[which], this);
        return;
    }
    if (on) {
        w->ShowWindow();
        w->RefreshWindow();
    } else {
        w->hide();
    }
}

int TCalendarForm::ContentHeight() {
    // Without a skin there are no metrics, and 1 keeps the height above zero.
    if (!WindowSkin.Assigned()) return 1;
    return FLayout.ContentHeight();
}

void TCalendarForm::RefreshWindow() {
    TCustomDeskForm::RefreshWindow();
    GUITools()->LogFmt("%s", "Begin to refresh calendar form");

    TCalendarMetrics metrics;
    if (WindowSkin.Assigned()) {
        TXMLDayType day = WindowSkin.Day();
        metrics.DayOffsetX = day.Offset().X();
        metrics.DayOffsetY = day.Offset().Y();
        metrics.Dayspace = day.Dayspace();
        metrics.DayFontSize = day.Font().Size();
        metrics.WeekDayFontSize = WindowSkin.WeekDay().Font().Size();
        metrics.WeekNumberX = WindowSkin.WeekNumber().Offset().X();
        metrics.WeekNumberY = WindowSkin.WeekNumber().Offset().Y();
    }
    // Skin metrics, or the defaults when there is no skin, are combined with the grid's current
    // month.
    FLayout = TCalendarLayout(metrics, FMonthGrid);

    const DateValue first = quillet::FieldsToValue({FMonthGrid.Year(), FMonthGrid.Month(), 1, 0, 0, 0});
    // The month's length is the first of the next month minus the first of this one. Month 12
    // wraps: the year goes up by one and 12 % 12 + 1 gives 1.
    const int daysInMonth = static_cast<int>(quillet::FieldsToValue({FMonthGrid.Year() + (FMonthGrid.Month() == 12),
                                                                      FMonthGrid.Month() % 12 + 1, 1, 0, 0, 0}) -
                                             first);
    TCalendarPicture picture;
    // FDays is replaced below, so every cached hint is dropped; DayHint rebuilds them one at a
    // time when asked.
    FDayHints.fill(std::nullopt);
    GUITools()->StartMonitor();
    FDays = FManager.QueryDays(first, first + daysInMonth);
    GUITools()->LogMonitor("End Query date");
    // The query reaches one day past the month; that day is not this month's.
    if (static_cast<int>(FDays.size()) > daysInMonth) FDays.resize(daysInMonth);
    // HasEvents is indexed by day number: FDays[0] is day 1.
    for (std::size_t k = 0; k < FDays.size(); ++k) picture.HasEvents[k + 1] = !FDays[k].Events.empty();

    PaintBackground();

    picture.Year = FMonthGrid.Year();
    picture.MonthName = MonthNamesList[FMonthGrid.Month() - 1];
    const auto names = FMonthGrid.DayNames();
    for (int c = 0; c < 7; ++c) picture.WeekdayNames[c] = FromQString(UpperThree(names[c]));
    // Today is marked only while the grid shows the current month.
    if (FMonthGrid.IsCurrentMonth()) picture.Today = quillet::ValueToFields(Today()).day;
    if (WindowSkin.Assigned()) {
        const std::string next = WindowSkin.NextButton().Img();
        // The previous-button image is looked up only when the next button has one.
        if (!next.empty()) {
            picture.NextButtonImage = SkinImagePath(next);
            const std::string prev = WindowSkin.PreButton().Img();
            if (!prev.empty()) picture.PrevButtonImage = SkinImagePath(prev);
        }
    }
    const TCalendarButtons buttons = TCalendarPainter::Paint(*Tool, WindowSkin, FLayout, picture, width(), height());
    // An empty rect from the painter keeps the button area from an earlier paint.
    if (!buttons.NextRect.isEmpty()) FNextRect = buttons.NextRect;
    if (!buttons.PrevRect.isEmpty()) FPrevRect = buttons.PrevRect;

    Present();
    GUITools()->LogFmt("%s", "Finish to refresh calendar form");
}

const std::string& TCalendarForm::DayHint(int n) {
    // A static empty string lets an out-of-range day still return a reference.
    static const std::string none;
    // n is a 1-based day: FDays is read at n - 1, while FDayHints uses slot n and leaves slot 0
    // unused.
    if (n < 1 || n > static_cast<int>(FDays.size())) return none;
    if (!FDayHints[n]) FDayHints[n] = EventLabels(FDays[n - 1].Events);
    return *FDayHints[n];
}

// The qualified name calls the namespace function; an unqualified call would call this member
// again.
void TCalendarForm::RefreshAll() { ::orvelle::RefreshAll(); }

void TCalendarForm::ApplySettings() {
    LoadSettings();
    Tool->SetConstantAlpha(Settings().AppearenceSetting().ConstantAlpha());
    FMonthGrid.SetStartFromSunday(Settings().GeneralSetting().IsStartFromSunday());
    RefreshAll();
    // The weather window's transparency is set on its own tool.
    if (TCustomDeskForm* weather = FCompanions[2]) weather->Tool->SetConstantAlpha(Settings().AppearenceSetting().ConstantAlpha());
    // The companion windows come and go as the settings now say; RefreshAll has drawn the two lists.
    TXMLGeneralSettingType g = Settings().GeneralSetting();
    const bool wanted[] = {g.DisplayAppointment(), g.DisplayTask(), g.DisplayWeather()};
    for (int i = 0; i < 3; ++i) {
        TCustomDeskForm* w = FCompanions[i];
        if (!w) continue;
        if (!wanted[i]) {
            w->hide();
            continue;
        }
        if (!w->isVisible()) w->ShowWindow();
        // Only the weather window is refreshed here; the two lists were drawn by RefreshAll.
        if (i == 2) w->RefreshWindow();
    }
}

void TCalendarForm::ArrangeWindows() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
    // The window is flush with the screen's right edge: on a screen 1024 wide, right() is 1023, so
    // a window 200 wide goes to x 824.
    move(area.right() + 1 - width(), area.top());
    QWidget* previous = this;
    for (TCustomDeskForm* w : FCompanions) {
        if (!w) continue;
        // Placed under the one before in this order, whether that one is shown or not.
        if (w->isVisible()) w->move(previous->x(), previous->y() + previous->height() + 1);
        previous = w;
    }
}

void TCalendarForm::CheckDayChange() {
    const DateValue today = Today();
    if (today == LastDate) return;
    // After a suspend the day may have moved by months (or back, when the clock was set back).
    const int months = MonthIndex(today) - MonthIndex(LastDate);
    LastDate = today;
    if (months != 0) {
        for (int i = 0; i < months; ++i) FMonthGrid.NextMonth();
        for (int i = 0; i > months; --i) FMonthGrid.PrevMonth();
        RefreshWindow();
    }
    // The selection moves to the new today even if the user had picked another day.
    SelectedDate = today;
    UpdateIcon();
    RefreshAll();
    if (OnDateSelected) OnDateSelected(SelectedDate);
}

void TCalendarForm::RaiseWindows() {
    // The desktop itself is not shown, as that would hide these windows too.
    for (QWidget* w : std::initializer_list<QWidget*>{this, FCompanions[0], FCompanions[1], FCompanions[2]})
        if (w && w->isVisible()) w->raise();
}

void TCalendarForm::UpdateIcon() {
    const quillet::DateFields f = quillet::ValueToFields(Today());
    const QDate date(f.year, f.month, f.day);
    const QString hint = QLocale(QLocale::English).toString(date, QStringLiteral("MMM dd yyyy dddd")) +
                         QStringLiteral("\r\n") + QApplication::applicationDisplayName();
    GUITools()->Log("Begin to create trayicon");
    // A 16 by 16 image, transparent until drawn on.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        auto tool = TGdiTool::CreateForBitmap(icon);
        // Without an image folder, the icon is only the number on a transparent background.
        if (!Context().ImageFolder.empty()) tool->DrawImageFile(Context().ImageFolder + "tray.bmp", {0, 0, 16, 16});
        tool->SetFont("Tahoma", 10, 1);
        // One-digit days are moved 2 pixels right.
        tool->DrawText(std::to_string(f.day), f.day < 10 ? 2 : 0, 2, 0xFF000000);
    }
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    if (OnIconChanged) OnIconChanged(windowIcon(), hint);
    GUITools()->Log("Finish to create trayicon");
}

void TCalendarForm::HighlightCell(int row, int column) {
    const TRectLTRB& cell = FLayout.CellRect(row, column);
    // The cell saved last time is restored before the new one is saved and tinted, so only one
    // cell is highlighted at a time.
    Tool->RestoreArea();
    Tool->SaveArea(cell.ToQRect());
    Tool->FillRect(0x37E5A74B, cell);  // ARGB (55, 229, 167, 75)
    Present();
}

void TCalendarForm::SelectAt(QPoint p) {
    int row = 0, column = 0;
    if (FLayout.CellAt(p, row, column)) {
        SelectedDate = FMonthGrid.CellDate(row, column);
        HighlightCell(row, column);
    } else {
        // A point outside every day cell, such as a month button or an empty cell, selects today.
        SelectedDate = Today();
    }
}

void TCalendarForm::mouseMoveEvent(QMouseEvent* event) {
    RunGuarded([&] {
        // A drag with the left button moves the window and shows no hint.
        if (event->buttons() & Qt::LeftButton) {
            StartDrag();
            return;
        }
        setCursor(Qt::PointingHandCursor);
        const QPoint p = event->position().toPoint();
        const int n = FLayout.DayAt(p);
        // DayAt returns 0 outside a day cell.
        if (n < 1 || n > 31) return;
        const DateValue d = quillet::FieldsToValue({FMonthGrid.Year(), FMonthGrid.Month(), n, 0, 0, 0});
        std::string text = DayHint(n);
        // Matched by date: a forecast fetched yesterday has no "today" of its own.
        if (WeatherSummary && d >= Today()) {
            const std::string weather = WeatherSummary(d);
            if (!weather.empty()) text = text.empty() ? "Weather:" + weather : text + "\r" + "Weather:" + weather;
            // Logged only when the cursor reaches a new day; the summary itself is still fetched
            // on every move.
            if (!weather.empty() && n != LastHintDay)
                GUITools()->LogFmt("Weather hint for %s: Weather:%s", quillet::FormatIsoDate(quillet::ValueToFields(d)).c_str(), weather.c_str());
        }
        // The same day's tip is already showing, so the tip is not shown again.
        if (n == LastHintDay) return;
        QToolTip::hideText();
        LastHintDay = n;
        // The hint's lines end in CR LF, and the weather line is joined with a CR: one line break each.
        QString shown = ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n').trimmed();
        // Summaries and forecast texts are shown as written, never read as markup.
        if (Qt::mightBeRichText(shown))
            shown = QStringLiteral("<p style='white-space:pre-wrap'>") + shown.toHtmlEscaped() + QStringLiteral("</p>");
        // Passing rect() hides the tip once the cursor leaves the window.
        if (!shown.isEmpty()) QToolTip::showText(event->globalPosition().toPoint(), shown, this, rect(), kHintMs);
    });
}

void TCalendarForm::mousePressEvent(QMouseEvent* event) {
    RunGuarded([&] {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton) {
            // A Shift-click opens the browser and still goes on to check the month buttons.
            if (event->modifiers() & Qt::ShiftModifier) OpenBrowserSoon(Context(), this);
            // The button rects come from the last paint.
            if (FPrevRect.contains(p)) {
                FMonthGrid.PrevMonth();
                RefreshWindow();
                GUITools()->LogFmt("Month shown: %04d-%02d", FMonthGrid.Year(), FMonthGrid.Month());
            } else if (FNextRect.contains(p)) {
                FMonthGrid.NextMonth();
                RefreshWindow();
                GUITools()->LogFmt("Month shown: %04d-%02d", FMonthGrid.Year(), FMonthGrid.Month());
            }
        }
    });
}

void TCalendarForm::mouseReleaseEvent(QMouseEvent* event) {
    RunGuarded([&] {
        if (event->button() == Qt::LeftButton) {
            // A click on a month button is not on a day: the event list goes back to today.
            SelectAt(event->position().toPoint());
            if (OnDateSelected) OnDateSelected(SelectedDate);
        }
    });
    // Called outside the guard, so the base class always sees the release.
    TCustomDeskForm::mouseReleaseEvent(event);
}

void TCalendarForm::contextMenuEvent(QContextMenuEvent* event) {
    RunGuarded([&] {
        // The day under the cursor is selected before the menu opens, so "New event..." starts
        // there. The flag tells MenuOpening to keep that day.
        SelectAt(event->pos());
        FMenuAtWindow = true;
        FPopupMenu->popup(event->globalPos());
    });
}

void TCalendarForm::leaveEvent(QEvent* event) {
    // Reset so that coming back to the same day shows its hint again.
    LastHintDay = -1;
    TCustomDeskForm::leaveEvent(event);
}

void TCalendarForm::closeEvent(QCloseEvent* event) {
    TCustomDeskForm::closeEvent(event);
    // The log is saved, then the application quits: closing the month window ends the program.
    GUITools()->SaveLog();
    QApplication::quit();
}

}  // namespace orvelle
