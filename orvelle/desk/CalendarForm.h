#pragma once
// The main window: the skinned month calendar on the desktop and the main menu, which the tray
// icon shows too. The calendar manager is lent to it; TDesktopApp owns it, the tray icon and the
// synchronisation runs.
#include "orvelle/core/CalendarHelper.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/desk/CalendarLayout.h"
#include "orvelle/desk/DeskForm.h"

#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIcon;
class QMenu;
class QString;

namespace orvelle {

class TCalendarForm : public TCustomDeskForm {
    Q_OBJECT
public:
    TCalendarForm(TDeskContext& context, TQuilletManager& manager);
    ~TCalendarForm() override;

    void RefreshWindow() override;
    int ContentHeight() override;
    // Repaints every desktop window, in order: month, to-do, event list.
    void RefreshAll();
    // The window's part of taking the settings again (TDesktopApp::ApplySettings calls it).
    void ApplySettings();
    void ArrangeWindows();

    // The companion windows, null while they do not exist.
    void SetCompanions(TCustomDeskForm* appointment, TCustomDeskForm* task, TCustomDeskForm* weather);

    TQuilletManager& Manager() { return FManager; }
    TCalendarHelper& MonthGrid() { return FMonthGrid; }
    const TCalendarLayout& Layout() const { return FLayout; }
    // The hint of day n of the shown month: its events' labels, empty when it has none. Made when
    // first asked for, as most days are never hovered.
    const std::string& DayHint(int n);
    QMenu* PopupMenu() const { return FPopupMenu; }
    // Brings the desktop windows into view (a double click on the tray icon).
    void RaiseWindows();
    // Draws the icon with today's number (the window's, and through OnIconChanged the tray's).
    void UpdateIcon();
    // Told the icon with today's number and the date's hint whenever they change (the tray shows them).
    std::function<void(const QIcon& icon, const QString& hint)> OnIconChanged;
    QRect NextRect() const { return FNextRect; }
    QRect PrevRect() const { return FPrevRect; }

    quillet::DateValue SelectedDate = 0;
    quillet::DateValue LastDate = 0;
    int LastHintDay = -1;
    // Set by the event-list window; called after a click on a day and after the day changed.
    std::function<void(quillet::DateValue)> OnDateSelected;
    // The weather window's summary of the day with that date (midnight); empty when its forecast
    // has no such day.
    std::function<std::string(quillet::DateValue)> WeatherSummary;

    // The day-change check: moves the shown month by as many months as the day moved.
    void CheckDayChange();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    void MenuOpening();
    void SelectAt(QPoint p);
    void HighlightCell(int row, int column);
    void ToggleWindow(int which);
    // A window that stood one pixel under the one above it stays there when that one's height
    // changes, and so do those under it in turn: a growing event list never covers the to-do list.
    void KeepDocked(TCustomDeskForm& resized, int oldHeight);
    quillet::DateValue Today() const;

    TQuilletManager& FManager;
    TCalendarHelper FMonthGrid;
    TCalendarLayout FLayout;
    std::vector<TEventDay> FDays;  // the shown month's days, as the last refresh queried them
    std::array<std::optional<std::string>, 32> FDayHints;
    QRect FNextRect, FPrevRect;
    bool FMenuAtWindow = false;  // the menu opens over the window, not from the tray
    QMenu* FPopupMenu = nullptr;
    QAction* FLockEntry = nullptr;
    QAction* FCalendarsEntry = nullptr;
    std::array<QAction*, 3> FWindowEntries{};
    std::array<TCustomDeskForm*, 3> FCompanions{};  // event list, to-do, weather
};

}  // namespace orvelle
