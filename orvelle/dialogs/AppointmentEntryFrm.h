#pragma once
// The event editor: a modal dialog over one event of a calendar. It edits a copy and puts the copy
// in the calendar only once the calendar's file has been saved, and it changes only the lines
// whose controls the user changed.
#include "orvelle/core/EventClock.h"
#include "orvelle/core/EventSeries.h"
#include "orvelle/dialogs/RecurChoice.h"
#include "quillet/Event.h"
#include "quillet/iCalendar.h"

#include "orvelle/dialogs/EditorDialog.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;

namespace orvelle {

class TQuilletManager;

class TEventEntryFrm : public TEditorDialog {
    Q_OBJECT
public:
    explicit TEventEntryFrm(TQuilletManager& manager, QWidget* parent = nullptr);

    bool IsEdit = false;
    quillet::DateValue InitialDate = 0;
    quillet::EventPtr TheEvent;
    // Set when TheEvent is a new override of one occurrence (see MakeOccurrenceOverride), to be
    // added to this calendar beside its series.
    quillet::iCalendarPtr OccurrenceCalendar;

    // Fills the controls; call after setting the fields above and before showing.
    void Prepare();
    // What OK does; true when the event was saved and the dialog accepted.
    bool SaveEvent();

    std::vector<QCheckBox*> WeekdayBoxes;  // Sunday to Saturday

protected:

private:
    void BuildEventTab(QTabWidget* tabs);
    void BuildRecurrenceTab(QTabWidget* tabs);
    void LoadEvent();
    void LoadReminder();
    void ShowChoice(const TRecurChoice& c);
    TRecurChoice ReadChoice() const;
    void UpdateCalendarInfo();
    void StartTimeChanged();
    void StartDateChanged();
    bool Validate() override;
    // The event's times from the controls, as wall times on the event's clock.
    quillet::Secs StartWall() const;
    quillet::Secs EndWall() const;
    void ApplyTimes(quillet::Event& ev);
    void ApplyReminder(quillet::Event& ev);
    void ApplyRule(quillet::Event& ev);

    TQuilletManager& FManager;
    TEventClock FClock;
    quillet::Secs FSpan = 30 * 60;
    // What was loaded, to tell the user's changes from the rest.
    struct TLoaded {
        std::string Summary, Location, Description, Category;
        quillet::Secs StartWall = 0, EndWall = 0;  // as the controls show them
        bool AllDay = false;
        int Reminder = 0, AlarmTime = 0;
    } FLoaded;
    bool FRuleTouched = false;
    bool FHasCustomReminder = false;
    bool FHasOtherAction = false;

public:
    // Controls, named as the tests find them.
    QTabWidget* Tabs = nullptr;
    QLineEdit* edtSummary = nullptr;
    QDateEdit* dptDtStart = nullptr;
    QTimeEdit* dptStartTime = nullptr;
    QDateEdit* dptDtend = nullptr;
    QTimeEdit* dptEndTime = nullptr;
    QCheckBox* chkIsAllDay = nullptr;
    QLineEdit* edtLocation = nullptr;
    QComboBox* cbCalendars = nullptr;
    QPlainTextEdit* mmDesc = nullptr;
    QComboBox* cbCategory = nullptr;
    QComboBox* cbReminder = nullptr;
    QComboBox* cbAlarmTime = nullptr;
    QLabel* lblInfo = nullptr;
    QComboBox* cbRepeatMode = nullptr;
    QStackedWidget* Pages = nullptr;
    QDateEdit* dptRangeStart = nullptr;
    QRadioButton* rdbNever = nullptr;
    QRadioButton* rdUntil = nullptr;
    QDateEdit* dptRangeEnd = nullptr;
    QRadioButton* rb1 = nullptr;
    QSpinBox* edtInterval = nullptr;
    QRadioButton* rbDaily2 = nullptr;
    QSpinBox* edtWeekInterval = nullptr;
    QRadioButton* rdMonthDay = nullptr;
    QSpinBox* edtMonthDate = nullptr;
    QSpinBox* edtMonthInterval1 = nullptr;
    QRadioButton* rdWeekDay = nullptr;
    QComboBox* cbNthOfMonth = nullptr;
    QComboBox* cbNthWeekdayOfMonth = nullptr;
    QSpinBox* edtMonthInterval2 = nullptr;
    QRadioButton* rbYearly1 = nullptr;
    QComboBox* cbMonthNameYearly = nullptr;
    QSpinBox* edtMonthDayYearly = nullptr;
    QRadioButton* rbYearly2 = nullptr;
    QComboBox* cbNthWeek = nullptr;
    QComboBox* cbNthWeekdayYearly = nullptr;
    QComboBox* cbMonthName = nullptr;
    QLabel* lblCustomRule = nullptr;
};

}  // namespace orvelle
