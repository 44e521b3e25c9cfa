#pragma once
// The calendar browser: day, week and month views of every calendar, the list of calendars and a
// small two-month calendar beside them, drag editing in the day and week views, undo and repeat,
// print, go to and find.
#include "orvelle/browser/BrowserEdits.h"
#include "orvelle/browser/EditHistory.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/desk/DeskForm.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QPagedPaintDevice;
class QPainter;
class QRect;
class QScrollArea;
class QStatusBar;

namespace orvelle {

class TCalHeader;
class TCalPanel;
class TListPanel;
class TSmallCalendar;

// What the browser is handed.
struct TBrowserContext {
    TQuilletManager* Manager = nullptr;
    bool StartFromSunday = true;
    std::string DataFolder;  // where img/ lies; its pictures are left out when empty
    std::function<bool(const TEditRequest&)> OpenEventEditor;  // true when the user saved
    std::function<bool()> Syncing;                             // a sync run may rewrite the files
    std::function<quillet::DateValue()> Now;                   // host-local; the clock when empty
};

class TMainCalForm : public QDialog {
    Q_OBJECT
public:
    explicit TMainCalForm(TBrowserContext context, QWidget* parent = nullptr);
    ~TMainCalForm() override;

    TViewMode ViewMode() const { return FViewMode; }
    quillet::DateValue CurrentDate() const { return FCurrentDate; }
    void SetViewMode(TViewMode mode);
    void GoToDate(quillet::DateValue date);
    void NextPeriod();
    void PrevPeriod();
    // The shown period onto pages (a printer or a PDF file).
    void PrintTo(QPagedPaintDevice& device);
    // The shown period drawn into the rectangle of a painter's device.
    void PaintPeriod(QPainter& painter, const QRect& page);

    TCalPanel& Grid() { return *FGrid; }
    TCalHeader& Header() { return *FHeader; }
    TListPanel& CalendarList() { return *FList; }
    TSmallCalendar& SmallMonths() { return *FSmall; }
    TEditHistory& History() { return FHistory; }
    QStatusBar& Status() { return *FStatus; }
    QAction* UndoAction() const { return FUndo; }
    QAction* RedoAction() const { return FRedo; }

    // Asked when a drag changed an occurrence of a repeating event; a box by default.
    std::function<TSeriesChoice()> AskSeries;
    // Where errors go; a message box by default.
    std::function<void(const std::string&)> ShowError;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar(QWidget* host);
    void ApplyView();
    void LayoutPanels();
    void ReloadItems();
    void DragEnded(int item, int kind, quillet::Secs start, quillet::Secs end);
    void OpenItem(int item, quillet::DateValue day);
    void UpdateEditActions();
    void ShowGoTo();
    void ShowFind();
    void ShowPrint();
    std::string Refusal(int calendar) const;
    quillet::DateValue Today() const;

    TBrowserContext FContext;
    TQuilletManager& FManager;
    std::function<void(TQuilletManager&)> FPreviousOnChange;
    TEditHistory FHistory;
    TViewMode FViewMode = TViewMode::MonthView;
    quillet::DateValue FCurrentDate = 0;
    std::vector<bool> FShownCalendars;
    TCalPanel* FGrid = nullptr;
    TCalHeader* FHeader = nullptr;
    TListPanel* FList = nullptr;
    TSmallCalendar* FSmall = nullptr;
    QScrollArea* FScroll = nullptr;
    QStatusBar* FStatus = nullptr;
    QAction* FUndo = nullptr;
    QAction* FRedo = nullptr;
    QActionGroup* FViews = nullptr;
    QAction* FMonthAction = nullptr;
    QAction* FWeekAction = nullptr;
    QAction* FDayAction = nullptr;
};

// The box that asks whether a drag changes one occurrence or the whole series.
TSeriesChoice AskSeriesChoice(QWidget* parent);

}  // namespace orvelle
