/*
 * Edits one calendar event in a two-tab dialog, details and recurrence, and writes it through
 * TCalendarEdit. Prepare must run before the dialog is shown: with every child's signals blocked,
 * it fills the calendar and category choices and shows default recurrence values; when editing, it
 * also loads the event and records what was shown in FLoaded. SaveEvent works on a clone or a new
 * event and writes only the fields that differ from FLoaded. FClock converts between stored times
 * and wall seconds, FSpan keeps the event's length while its start moves, and FRuleTouched marks
 * recurrence changes made by the user.
 */
#include "orvelle/dialogs/AppointmentEntryFrm.h"

#include "orvelle/core/CalendarEdit.h"
#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/FormPlacement.h"
#include "orvelle/qt/QtText.h"
#include "quillet/HostZone.h"
#include "quillet/iCalendar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace orvelle {

using quillet::DateValue;
using quillet::Secs;
using quillet::kSecondsPerDay;

namespace {

// Thirteen lead times, in cbAlarmTime's item order. AlarmTimeIndex matches a trigger against this
// exact text, and ApplyReminder reads the leading number and the unit word back out of it.
const char* kAlarmTimes[] = {"5 minutes", "10 minutes", "15 minutes", "20 minutes", "30 minutes", "45 minutes", "1 hour",
                             "2 hours",   "3 hours",    "12 hours",   "1 day",      "2 days",     "1 week"};
// Ordinal names shown in the Nth combos. The item index plus one is the value kept in a
// TRecurChoice, so the last entry stands for 5.
const char* kNth[] = {"First", "Second", "Third", "Forth", "Last"};

// Returns the midnight at or before wall; the double modulo keeps negative times right. For wall =
// -3600, ((-3600 % 86400) + 86400) % 86400 = 82800, so the result is -86400, the previous
// midnight.
Secs DayOf(Secs wall) { return wall - ((wall % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; }

// Splits wall seconds into calendar fields with no zone applied; ToQTime below does the same for
// the clock part.
QDate ToQDate(Secs wall) {
    auto f = quillet::SecondsToFields(wall);
    return QDate(f.year, f.month, f.day);
}
QTime ToQTime(Secs wall) {
    auto f = quillet::SecondsToFields(wall);
    return QTime(f.hour, f.minute, f.second);
}
// The inverse of ToQDate and ToQTime; the default time makes a date alone mean its midnight.
Secs FromQ(const QDate& d, const QTime& t = QTime(0, 0)) {
    quillet::DateFields f;
    f.year = d.year();
    f.month = d.month();
    f.day = d.day();
    f.hour = t.hour();
    f.minute = t.minute();
    f.second = t.second();
    return quillet::FieldsToSeconds(f);
}
DateValue DateValueOf(const QDate& d) { return quillet::FromSeconds(FromQ(d)); }

// Takes the pickers' time format from GUITools, or "HH:mm" when there are none. The "tt" marker
// becomes Qt's "ap", so a format that has it shows am or pm.
QString QtTimeFormat() {
    const TGUITools* tools = GUITools();
    std::string f = tools ? tools->PickerTimeFormat() : "HH:mm";
    QString q = ToQString(f);
    q.replace("tt", "ap");  // "08:00 am", as the lists show it
    return q;
}

QSpinBox* Spin(const char* name, int lo, int hi) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
}
QComboBox* Combo(const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (const char* i : items) c->addItem(i);
    return c;
}
// Adds the first n names of the array, so n must not exceed its length.
QComboBox* NameCombo(const char* name, const char* const* names, int n) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (int i = 0; i < n; ++i) c->addItem(names[i]);
    return c;
}

// A trigger the time list names: before the start, by one unit only.
int AlarmTimeIndex(const quillet::Alarm& a) {
    // Absolute triggers, end-related triggers, triggers after the start, triggers with seconds,
    // and any trigger mixing two units have no list entry and give -1.
    if (a.HasAbsoluteTrigger() || a.TriggerRelatedToEnd()) return -1;
    const auto& t = *a.Trigger();
    if (t.Positive() || t.Seconds() != 0) return -1;
    int units = (t.Minutes() != 0) + (t.Hours() != 0) + (t.Days() != 0) + (t.Weeks() != 0);
    if (units != 1) return -1;
    // Builds the list's wording from the one unit that is set. -PT1H gives "1 hour", index 6, and
    // -P2D gives "2 days", index 11; -PT90M gives "90 minutes", which is not listed, so the result
    // is -1.
    std::string text = t.Minutes() ? std::to_string(t.Minutes()) + " minute"
                       : t.Hours() ? std::to_string(t.Hours()) + " hour"
                       : t.Days()  ? std::to_string(t.Days()) + " day"
                                   : std::to_string(t.Weeks()) + " week";
    // The unit is made plural unless the text starts with "1" followed by a space, so "10 minute"
    // still gets its s.
    if (text.rfind("1 ", 0) != 0) text += "s";
    for (int i = 0; i < 13; ++i)
        if (text == kAlarmTimes[i]) return i;
    return -1;
}

// Caption for a trigger the list cannot name, added as an extra cbAlarmTime item. An absolute
// trigger shows its time after "At "; a relative one shows its duration, marked when it counts
// from the end.
std::string TriggerText(const quillet::Alarm& a) {
    if (a.HasAbsoluteTrigger()) return "At " + a.TriggerTime()->ValueText();
    return a.Trigger()->ToString() + (a.TriggerRelatedToEnd() ? " from the end" : "");
}

}  // namespace

// Builds both tabs and hands SaveEvent to AddButtons as the action of OK.
TEventEntryFrm::TEventEntryFrm(TQuilletManager& manager, QWidget* parent)
    : TEditorDialog("TEventEntryFrm", "Event", parent), FManager(manager) {
    auto* root = new QVBoxLayout(this);
    Tabs = new QTabWidget;
    Tabs->setObjectName("Tabs");
    BuildEventTab(Tabs);
    BuildRecurrenceTab(Tabs);
    root->addWidget(Tabs);
    AddButtons(root, [this] { SaveEvent(); });
}

void TEventEntryFrm::BuildEventTab(QTabWidget* tabs) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    edtSummary = new QLineEdit;
    edtSummary->setObjectName("edtSummary");
    form->addRow("Summary", edtSummary);

    // The lambda takes the member pointers by reference, so each call both creates the date and
    // time editors and stores them in the named members.
    auto timeRow = [&](QDateEdit*& date, const char* dateName, QTimeEdit*& time, const char* timeName) {
        auto* row = new QHBoxLayout;
        date = new QDateEdit;
        date->setObjectName(dateName);
        date->setCalendarPopup(true);
        date->setDisplayFormat("yyyy-MM-dd");
        time = new QTimeEdit;
        time->setObjectName(timeName);
        time->setDisplayFormat(QtTimeFormat());
        row->addWidget(date, 1);
        row->addWidget(time, 1);
        return row;
    };
    form->addRow("From", timeRow(dptDtStart, "dptDtStart", dptStartTime, "dptStartTime"));
    form->addRow("To", timeRow(dptDtend, "dptDtend", dptEndTime, "dptEndTime"));
    chkIsAllDay = new QCheckBox("All Day");
    chkIsAllDay->setObjectName("chkIsAllDay");
    form->addRow("", chkIsAllDay);
    edtLocation = new QLineEdit;
    edtLocation->setObjectName("edtLocation");
    form->addRow("Location", edtLocation);
    cbCalendars = new QComboBox;
    cbCalendars->setObjectName("cbCalendars");
    form->addRow("Calendar", cbCalendars);
    mmDesc = new QPlainTextEdit;
    mmDesc->setObjectName("mmDesc");
    mmDesc->setMinimumHeight(80);
    form->addRow("Description", mmDesc);
    cbCategory = new QComboBox;
    cbCategory->setObjectName("cbCategory");
    cbCategory->setEditable(true);
    form->addRow("Category", cbCategory);
    auto* alarmRow = new QHBoxLayout;
    cbReminder = Combo("cbReminder", {"None", "Popup", "EMail", "SMS"});
    cbAlarmTime = new QComboBox;
    cbAlarmTime->setObjectName("cbAlarmTime");
    for (const char* t : kAlarmTimes) cbAlarmTime->addItem(t);
    alarmRow->addWidget(cbReminder, 1);
    alarmRow->addWidget(new QLabel("Time to alarm"));
    alarmRow->addWidget(cbAlarmTime, 1);
    form->addRow("Alarm", alarmRow);
    lblInfo = new QLabel;
    lblInfo->setObjectName("lblInfo");
    lblInfo->setTextFormat(Qt::RichText);
    form->addRow(lblInfo);
    tabs->addTab(page, "Event");

    // All-day events are shown by date only, so the time editors hide.
    connect(chkIsAllDay, &QCheckBox::toggled, this, [this](bool on) {
        dptStartTime->setVisible(!on);
        dptEndTime->setVisible(!on);
    });
    // Compares the text rather than the index, so an added "Other" item also enables the lead
    // time.
    connect(cbReminder, &QComboBox::currentIndexChanged, this,
            [this](int i) { cbAlarmTime->setEnabled(cbReminder->itemText(i) != "None"); });
    connect(cbCalendars, &QComboBox::currentIndexChanged, this, [this] { UpdateCalendarInfo(); });
    connect(dptStartTime, &QTimeEdit::timeChanged, this, [this] { StartTimeChanged(); });
    connect(dptDtStart, &QDateEdit::dateChanged, this, [this] { StartDateChanged(); });
}

// The pages are added in the order of cbRepeatMode's items and of TRepeatMode, because ShowChoice
// and ReadChoice use one index for the mode, the page and the enum value. The custom page comes
// sixth, after Yearly.
void TEventEntryFrm::BuildRecurrenceTab(QTabWidget* tabs) {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel("Repeat"));
    cbRepeatMode = Combo("cbRepeatMode", {"None", "Daily", "Weekly", "Monthly", "Yearly"});
    modeRow->addWidget(cbRepeatMode);
    modeRow->addStretch();
    box->addLayout(modeRow);

    Pages = new QStackedWidget;
    Pages->setObjectName("Pages");
    // None
    auto* none = new QLabel("(None)");
    none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Pages->addWidget(none);
    // Daily
    {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        rb1 = new QRadioButton("Repeat every");
        rb1->setObjectName("rb1");
        edtInterval = Spin("edtInterval", 1, 10000);
        rbDaily2 = new QRadioButton("Repeat every workdays");
        rbDaily2->setObjectName("rbDaily2");
        g->addWidget(rb1, 0, 0);
        g->addWidget(edtInterval, 0, 1);
        g->addWidget(new QLabel("days"), 0, 2);
        g->addWidget(rbDaily2, 1, 0, 1, 3);
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);
        // Editing a value selects the radio button of its row, here and on the monthly and yearly
        // pages.
        connect(edtInterval, &QSpinBox::valueChanged, rb1, [this] { rb1->setChecked(true); });
        Pages->addWidget(w);
    }
    // Weekly
    {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        g->addWidget(new QLabel("Repeat every"), 0, 0);
        edtWeekInterval = Spin("edtWeekInterval", 1, 10000);
        g->addWidget(edtWeekInterval, 0, 1);
        g->addWidget(new QLabel("week(s) on"), 0, 2);
        // Seven boxes in rows of four: day d sits in row 1 + d / 4, column d % 4, so d = 5 lands
        // in row 2, column 1. WeekdayBoxes keeps the DayNamesList order that
        // TRecurChoice::WeekDays uses.
        for (int d = 0; d < 7; ++d) {
            auto* c = new QCheckBox(DayNamesList[static_cast<size_t>(d)]);
            c->setObjectName(QString("chkWeekday%1").arg(d + 1));
            g->addWidget(c, 1 + d / 4, d % 4);
            WeekdayBoxes.push_back(c);
            // The loop over the pages below does not cover check boxes, so each box marks the rule
            // as touched itself.
            connect(c, &QCheckBox::toggled, this, [this] { FRuleTouched = true; });
        }
        g->setColumnStretch(4, 1);
        g->setRowStretch(3, 1);
        Pages->addWidget(w);
    }
    // Monthly: two rows of their own, so neither row's labels stretch the other's columns
    {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        auto* r1 = new QHBoxLayout;
        rdMonthDay = new QRadioButton("Day");
        rdMonthDay->setObjectName("rdMonthDay");
        edtMonthDate = Spin("edtMonthDate", 1, 31);
        edtMonthInterval1 = Spin("edtMonthInterval1", 1, 10000);
        r1->addWidget(rdMonthDay);
        r1->addWidget(edtMonthDate);
        r1->addWidget(new QLabel("of every"));
        r1->addWidget(edtMonthInterval1);
        r1->addWidget(new QLabel("month(s)"));
        r1->addStretch();
        auto* r2 = new QHBoxLayout;
        rdWeekDay = new QRadioButton("The");
        rdWeekDay->setObjectName("rdWeekDay");
        cbNthOfMonth = NameCombo("cbNthOfMonth", kNth, 5);
        cbNthWeekdayOfMonth = NameCombo("cbNthWeekdayOfMonth", DayNamesList.data(), 7);
        edtMonthInterval2 = Spin("edtMonthInterval2", 1, 10000);
        r2->addWidget(rdWeekDay);
        r2->addWidget(cbNthOfMonth);
        r2->addWidget(cbNthWeekdayOfMonth);
        r2->addWidget(new QLabel("of every"));
        r2->addWidget(edtMonthInterval2);
        r2->addWidget(new QLabel("month(s)"));
        r2->addStretch();
        v->addLayout(r1);
        v->addLayout(r2);
        v->addStretch();
        for (QSpinBox* c : {edtMonthDate, edtMonthInterval1})
            connect(c, &QSpinBox::valueChanged, rdMonthDay, [this] { rdMonthDay->setChecked(true); });
        connect(edtMonthInterval2, &QSpinBox::valueChanged, rdWeekDay, [this] { rdWeekDay->setChecked(true); });
        for (QComboBox* c : {cbNthOfMonth, cbNthWeekdayOfMonth})
            connect(c, &QComboBox::currentIndexChanged, rdWeekDay, [this] { rdWeekDay->setChecked(true); });
        Pages->addWidget(w);
    }
    // Yearly
    {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        rbYearly1 = new QRadioButton("Every");
        rbYearly1->setObjectName("rbYearly1");
        cbMonthNameYearly = NameCombo("cbMonthNameYearly", MonthNamesList.data(), 12);
        edtMonthDayYearly = Spin("edtMonthDayYearly", 1, 31);
        g->addWidget(rbYearly1, 0, 0);
        g->addWidget(cbMonthNameYearly, 0, 1);
        g->addWidget(edtMonthDayYearly, 0, 2);
        rbYearly2 = new QRadioButton("The");
        rbYearly2->setObjectName("rbYearly2");
        cbNthWeek = NameCombo("cbNthWeek", kNth, 5);
        cbNthWeekdayYearly = NameCombo("cbNthWeekdayYearly", DayNamesList.data(), 7);
        cbMonthName = NameCombo("cbMonthName", MonthNamesList.data(), 12);
        g->addWidget(rbYearly2, 1, 0);
        g->addWidget(cbNthWeek, 1, 1);
        g->addWidget(cbNthWeekdayYearly, 1, 2);
        g->addWidget(new QLabel("of"), 1, 3);
        g->addWidget(cbMonthName, 1, 4);
        g->setColumnStretch(5, 1);
        g->setRowStretch(2, 1);
        connect(cbMonthNameYearly, &QComboBox::currentIndexChanged, rbYearly1, [this] { rbYearly1->setChecked(true); });
        connect(edtMonthDayYearly, &QSpinBox::valueChanged, rbYearly1, [this] { rbYearly1->setChecked(true); });
        for (QComboBox* c : {cbNthWeek, cbNthWeekdayYearly, cbMonthName})
            connect(c, &QComboBox::currentIndexChanged, rbYearly2, [this] { rbYearly2->setChecked(true); });
        Pages->addWidget(w);
    }
    // A rule the pages cannot show
    lblCustomRule = new QLabel;
    lblCustomRule->setObjectName("lblCustomRule");
    lblCustomRule->setWordWrap(true);
    lblCustomRule->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Pages->addWidget(lblCustomRule);
    box->addWidget(Pages, 1);

    auto* range = new QGridLayout;
    range->addWidget(new QLabel("Start"), 0, 0);
    dptRangeStart = new QDateEdit;
    dptRangeStart->setObjectName("dptRangeStart");
    dptRangeStart->setDisplayFormat("yyyy-MM-dd");
    // The range start only mirrors the event's start date and is never edited here.
    dptRangeStart->setEnabled(false);
    range->addWidget(dptRangeStart, 0, 1);
    rdbNever = new QRadioButton("Never");
    rdbNever->setObjectName("rdbNever");
    rdUntil = new QRadioButton("Until");
    rdUntil->setObjectName("rdUntil");
    dptRangeEnd = new QDateEdit;
    dptRangeEnd->setObjectName("dptRangeEnd");
    dptRangeEnd->setDisplayFormat("yyyy-MM-dd");
    dptRangeEnd->setCalendarPopup(true);
    range->addWidget(rdbNever, 1, 0);
    range->addWidget(rdUntil, 2, 0);
    range->addWidget(dptRangeEnd, 2, 1);
    range->setColumnStretch(2, 1);
    box->addLayout(range);
    // Never and Until lie outside Pages, so the group makes them exclusive, and the loop over the
    // pages does not reach them.
    auto* group = new QButtonGroup(this);
    group->addButton(rdbNever);
    group->addButton(rdUntil);
    tabs->addTab(page, "Recurrence");

    connect(cbRepeatMode, &QComboBox::currentIndexChanged, this, [this](int i) {
        Pages->setCurrentIndex(i);
        FRuleTouched = true;
    });
    connect(rdbNever, &QRadioButton::toggled, this, [this](bool on) { dptRangeEnd->setEnabled(!on); });
    // Picking an end date implies the Until choice.
    connect(dptRangeEnd, &QDateEdit::dateChanged, this, [this] {
        rdUntil->setChecked(true);
        FRuleTouched = true;
    });
    // Any change on the pages is the user's: loading happens with signals blocked.
    for (QObject* o : Pages->findChildren<QObject*>()) {
        if (auto* s = qobject_cast<QSpinBox*>(o)) connect(s, &QSpinBox::valueChanged, this, [this] { FRuleTouched = true; });
        else if (auto* c = qobject_cast<QComboBox*>(o))
            connect(c, &QComboBox::currentIndexChanged, this, [this] { FRuleTouched = true; });
        else if (auto* r = qobject_cast<QRadioButton*>(o))
            connect(r, &QRadioButton::toggled, this, [this] { FRuleTouched = true; });
    }
    // Never lies outside the pages, and through the group it toggles whenever Until changes, so
    // this one connection covers both.
    connect(rdbNever, &QRadioButton::toggled, this, [this] { FRuleTouched = true; });
}

void TEventEntryFrm::Prepare() {
    // Every child widget's signals stay blocked until blockers is cleared. Loading therefore
    // neither marks the rule as touched nor triggers the start handlers.
    std::vector<QSignalBlocker> blockers;
    for (QWidget* w : findChildren<QWidget*>()) blockers.emplace_back(w);
    Tabs->setCurrentIndex(0);
    // While syncing, OK stays disabled; UpdateCalendarInfo checks Syncing itself, so it does not
    // enable OK again.
    if (Syncing()) {
        btnOK->setEnabled(false);
        setWindowTitle(windowTitle() + " (Read only while syncing)");
    }
    std::vector<std::string> lines;
    // FillCalendarChoice returns the line to select, given the last calendar used for tasks.
    const int selected = FManager.FillCalendarChoice(lines, Settings().Task().LastUsedCalendar());
    cbCalendars->clear();
    for (const auto& l : lines) cbCalendars->addItem(ToQString(l));
    cbCalendars->setCurrentIndex(selected);
    cbCategory->clear();
    for (const auto& c : LoadCategoryList()) cbCategory->addItem(ToQString(c));
    // The first category is preselected; with an empty list the index is -1.
    cbCategory->setCurrentIndex(cbCategory->count() > 0 ? 0 : -1);

    // For an edit, the clock follows the event's start property, and the day shown comes from the
    // event rather than from the InitialDate passed in.
    if (IsEdit && TheEvent) {
        FClock = TEventClock(*TheEvent->DTStart());
        InitialDate = quillet::FromSeconds(FClock.Wall(*TheEvent->DTStart()));
    } else {
        FClock = TEventClock();
    }
    const DateValue day = quillet::DateOnly(InitialDate);
    // Every page gets defaults for the start day before any event is loaded, so switching to a
    // mode the event does not use shows sensible values. The until date is one month on, and Qt
    // clamps the day: a start on the 31st of a month before a shorter month ends on that month's
    // last day.
    TRecurChoice defaults = DefaultRecurChoice(day);
    defaults.UntilDate = DateValueOf(ToQDate(quillet::ToSeconds(day)).addMonths(1));
    ShowChoice(defaults);

    if (IsEdit && TheEvent) {
        LoadEvent();
        // The calendar cannot change during an edit. A read-only calendar disables OK and adds the
        // "(Read Only)" suffix that UpdateCalendarInfo looks for.
        cbCalendars->setEnabled(false);
        auto cal = TheEvent->Quillet();
        if (cal && cal->IsReadOnly()) {
            btnOK->setEnabled(false);
            setWindowTitle(windowTitle() + " (Read Only)");
        }
    } else {
        // A new event runs on the chosen day from 8:00 to 8:30, matching the FSpan of 1800 seconds
        // used when the start time moves.
        const QDate d = ToQDate(quillet::ToSeconds(day));
        dptDtStart->setDate(d);
        dptDtend->setDate(d);
        dptStartTime->setTime(QTime(8, 0));
        dptEndTime->setTime(QTime(8, 30));
        cbRepeatMode->setCurrentIndex(0);
        Pages->setCurrentIndex(0);
        rdbNever->setChecked(true);
        dptRangeEnd->setEnabled(false);
        cbReminder->setCurrentIndex(0);
        cbAlarmTime->setEnabled(false);
        FSpan = 30 * 60;
        FLoaded.Category = cbCategory->currentText().toStdString();
    }
    dptRangeStart->setDate(dptDtStart->date());
    blockers.clear();
    // Called once signals are back, because the calendar index set under the blockers never
    // reached its handler.
    UpdateCalendarInfo();
    edtSummary->setFocus();
}

void TEventEntryFrm::LoadEvent() {
    quillet::Event& ev = *TheEvent;
    const bool allDay = ev.IsAllDay();
    const Secs start = FClock.Wall(*ev.DTStart());
    Secs end = ev.DTEnd()->IsSet() ? FClock.Wall(*ev.DTEnd()) : start;
    // A one-day event whose DTEND is one day after DTSTART thus shows the same date in both
    // editors. An end that is not after the start is left as it is.
    if (allDay && end > start) end -= kSecondsPerDay;  // the last day, not the day after
    edtSummary->setText(ToQString(ev.Summary()->Value()));
    dptDtStart->setDate(ToQDate(start));
    // The hidden time editors of an all-day event keep 8:00 and 8:30, so unticking All Day shows
    // the same default times as a new event.
    dptStartTime->setTime(allDay ? QTime(8, 0) : ToQTime(start));
    dptDtend->setDate(ToQDate(end));
    dptEndTime->setTime(allDay ? QTime(8, 30) : ToQTime(end));
    chkIsAllDay->setChecked(allDay);
    dptStartTime->setVisible(!allDay);
    dptEndTime->setVisible(!allDay);
    edtLocation->setText(ToQString(ev.Location()->Value()));
    auto cal = ev.Quillet();
    const int ci = cal ? FManager.IndexOfCalendar(cal) : -1;
    if (ci >= 0) cbCalendars->setCurrentIndex(ci);
    mmDesc->setPlainText(ToQString(ev.Description()->Value()));
    // Categories is 1-based; only the first category is shown and edited.
    if (ev.Categories().Count() > 0) cbCategory->setEditText(ToQString(ev.Categories().Item(1)->Value()));
    else cbCategory->setEditText("");
    LoadReminder();
    // FSpan is the stored difference between the DTEND and DTSTART seconds, or 0 when there is no
    // end.
    FSpan = ev.DTEnd()->IsSet() ? ev.DTEnd()->ValueSeconds() - ev.DTStart()->ValueSeconds() : 0;

    // Defaults come from the start day. The until date defaults to one month on and is kept when
    // the rule has none.
    TRecurChoice c = DefaultRecurChoice(quillet::FromSeconds(DayOf(start)));
    c.UntilDate = DateValueOf(ToQDate(DayOf(start)).addMonths(1));
    if (ev.RRule().Count() > 0) {
        // Only the first rule is read. Its UNTIL becomes a wall day through the event's clock, or
        // 0 when absent.
        const quillet::Recur& r = *ev.RRule().Item(1);
        DateValue until = 0;
        if (r.pUntil() && r.pUntil()->IsSet()) until = quillet::FromSeconds(DayOf(FClock.Wall(*r.pUntil())));
        if (ReadRecurChoice(r, quillet::FromSeconds(DayOf(start)), until, c)) {
            // Several rules or exclusion rules cannot be shown on one page.
            if (ev.RRule().Count() > 1 || ev.ExRule().Count() > 0) {
                c.Mode = TRepeatMode::Custom;
                c.CustomText = DescribeRecur(r) + " and further rules";
            }
        }
        if (!c.HasUntil) c.UntilDate = DateValueOf(ToQDate(DayOf(start)).addMonths(1));
    }
    ShowChoice(c);
    // The snapshot is read back from the widgets after loading. SaveEvent's comparisons therefore
    // see the same text and times the user saw.
    FLoaded.Summary = edtSummary->text().toStdString();
    FLoaded.Location = edtLocation->text().toStdString();
    FLoaded.Description = mmDesc->toPlainText().toStdString();
    FLoaded.Category = cbCategory->currentText().toStdString();
    FLoaded.AllDay = allDay;
    FLoaded.StartWall = StartWall();
    FLoaded.EndWall = EndWall();
}

void TEventEntryFrm::LoadReminder() {
    quillet::Event& ev = *TheEvent;
    // Resets first, so an event without alarms shows None with the lead time disabled.
    cbReminder->setCurrentIndex(0);
    cbAlarmTime->setCurrentIndex(0);
    if (ev.Alarms().Count() > 0) {
        // Only the first alarm is shown and edited; ApplyReminder leaves the others as they are.
        const quillet::Alarm& a = *ev.Alarms().Item(1);
        switch (a.Action()) {
            case quillet::eDISPLAY: cbReminder->setCurrentIndex(1); break;
            case quillet::eEMAIL: cbReminder->setCurrentIndex(2); break;
            case quillet::eSMS: cbReminder->setCurrentIndex(3); break;
            default:
                // Sounds and other kinds stay as they are unless the user picks another.
                cbReminder->addItem("Other");
                cbReminder->setCurrentIndex(cbReminder->count() - 1);
                FHasOtherAction = true;
        }
        // A trigger with no list entry is shown as an added last item and flagged. ApplyReminder
        // can then keep it while that item stays selected.
        const int ti = AlarmTimeIndex(a);
        if (ti >= 0) {
            cbAlarmTime->setCurrentIndex(ti);
        } else {
            cbAlarmTime->addItem(ToQString(TriggerText(a)));
            cbAlarmTime->setCurrentIndex(cbAlarmTime->count() - 1);
            FHasCustomReminder = true;
        }
    }
    cbAlarmTime->setEnabled(cbReminder->currentText() != "None");
    // The indices as loaded let ApplyReminder skip an unchanged reminder.
    FLoaded.Reminder = cbReminder->currentIndex();
    FLoaded.AlarmTime = cbAlarmTime->currentIndex();
}

void TEventEntryFrm::ShowChoice(const TRecurChoice& c) {
    const int mode = static_cast<int>(c.Mode);
    if (c.Mode == TRepeatMode::Custom) {
        // The custom item is added only while the combo holds just its five modes, so showing a
        // custom rule twice does not add the item twice.
        if (cbRepeatMode->count() < 6) cbRepeatMode->addItem("Custom");
        lblCustomRule->setText(ToQString(c.CustomText));
    }
    // One index serves both the combo and the page stack.
    cbRepeatMode->setCurrentIndex(mode);
    Pages->setCurrentIndex(mode);
    (c.Workdays ? rbDaily2 : rb1)->setChecked(true);
    edtInterval->setValue(c.DailyInterval);
    edtWeekInterval->setValue(c.WeekInterval);
    for (size_t i = 0; i < 7; ++i) WeekdayBoxes[i]->setChecked(c.WeekDays[i]);
    (c.MonthByDate ? rdMonthDay : rdWeekDay)->setChecked(true);
    edtMonthDate->setValue(c.MonthDate);
    edtMonthInterval1->setValue(c.MonthInterval1);
    // Every page is set, whatever the mode, so a later mode switch shows these values. Combo items
    // count from 0 while the choice counts from 1, hence the minus one: a MonthNth of 5 selects
    // "Last".
    cbNthOfMonth->setCurrentIndex(c.MonthNth - 1);
    cbNthWeekdayOfMonth->setCurrentIndex(c.MonthWeekday - 1);
    edtMonthInterval2->setValue(c.MonthInterval2);
    (c.YearByDate ? rbYearly1 : rbYearly2)->setChecked(true);
    cbMonthNameYearly->setCurrentIndex(c.YearDateMonth - 1);
    edtMonthDayYearly->setValue(c.YearDateDay);
    cbNthWeek->setCurrentIndex(c.YearNth - 1);
    cbNthWeekdayYearly->setCurrentIndex(c.YearWeekday - 1);
    cbMonthName->setCurrentIndex(c.YearMonth - 1);
    (c.HasUntil ? rdUntil : rdbNever)->setChecked(true);
    dptRangeEnd->setDate(ToQDate(quillet::ToSeconds(c.UntilDate)));
    // The end date is editable only under Until.
    dptRangeEnd->setEnabled(c.HasUntil);
}

// Reads every page back, whatever the mode, as the inverse of ShowChoice.
TRecurChoice TEventEntryFrm::ReadChoice() const {
    TRecurChoice c;
    c.Mode = static_cast<TRepeatMode>(cbRepeatMode->currentIndex());
    c.Workdays = rbDaily2->isChecked();
    c.DailyInterval = edtInterval->value();
    c.WeekInterval = edtWeekInterval->value();
    for (size_t i = 0; i < 7; ++i) c.WeekDays[i] = WeekdayBoxes[i]->isChecked();
    c.MonthByDate = rdMonthDay->isChecked();
    c.MonthDate = edtMonthDate->value();
    c.MonthInterval1 = edtMonthInterval1->value();
    c.MonthNth = cbNthOfMonth->currentIndex() + 1;
    c.MonthWeekday = cbNthWeekdayOfMonth->currentIndex() + 1;
    c.MonthInterval2 = edtMonthInterval2->value();
    c.YearByDate = rbYearly1->isChecked();
    c.YearDateMonth = cbMonthNameYearly->currentIndex() + 1;
    c.YearDateDay = edtMonthDayYearly->value();
    c.YearNth = cbNthWeek->currentIndex() + 1;
    c.YearWeekday = cbNthWeekdayYearly->currentIndex() + 1;
    c.YearMonth = cbMonthName->currentIndex() + 1;
    c.HasUntil = rdUntil->isChecked();
    c.UntilDate = DateValueOf(dptRangeEnd->date());
    return c;
}

void TEventEntryFrm::UpdateCalendarInfo() {
    lblInfo->clear();
    // OK is enabled again first, except while syncing or for an event whose title carries the
    // read-only suffix. It is then disabled again below for a read-only calendar.
    if (!Syncing() && !(windowTitle().endsWith("(Read Only)"))) btnOK->setEnabled(true);
    const int i = cbCalendars->currentIndex();
    // An index outside the calendars, such as -1 for an empty combo, leaves the label empty.
    if (i < 0 || i >= FManager.CalendarCount()) return;
    auto cal = FManager.Calendar(i);
    if (cal->IsReadOnly()) {
        btnOK->setEnabled(false);
        lblInfo->setText("Selected calendar is <b>read only</b> ");
    } else if (cal->IsGoogleCalendar()) {
        lblInfo->setText("Google calendar is selected.");
    } else {
        lblInfo->setText("<b>Local calendar</b> is selected. Event will not sync with Google");
    }
}

void TEventEntryFrm::StartTimeChanged() {
    // Keeps the length: the end becomes the start plus FSpan, date included. With 1800 seconds, a
    // start of 23:45 moves the end to 00:15 of the next day. Blocking the end editors keeps these
    // writes from reaching any handler.
    const Secs start = FromQ(dptDtStart->date(), dptStartTime->time());
    const Secs end = start + FSpan;
    QSignalBlocker b1(dptEndTime), b2(dptDtend);
    dptEndTime->setTime(ToQTime(end));
    dptDtend->setDate(ToQDate(end));
}

void TEventEntryFrm::StartDateChanged() {
    const Secs start = FromQ(dptDtStart->date(), dptStartTime->time());
    QSignalBlocker b(dptDtend);
    // The event moves as a whole: its length stays.
    if (chkIsAllDay->isChecked()) {
        // For an all-day edit, the end keeps the loaded number of days after the start; otherwise
        // it lands on the start day. An event loaded from the 3rd to the 5th and moved to the 10th
        // ends on the 12th.
        const Secs days = FLoaded.EndWall > FLoaded.StartWall && IsEdit ? DayOf(FLoaded.EndWall) - DayOf(FLoaded.StartWall) : 0;
        dptDtend->setDate(ToQDate(DayOf(start) + days));
    } else if (FromQ(dptDtend->date(), dptEndTime->time()) < start) {
        dptDtend->setDate(ToQDate(start + FSpan));
    }
    dptRangeStart->setDate(dptDtStart->date());
    // Without Until, the range's default end keeps following the start, one month on. It is
    // blocked so that its handler neither ticks Until nor marks the rule as touched.
    if (!rdUntil->isChecked()) {
        QSignalBlocker r(dptRangeEnd);
        dptRangeEnd->setDate(dptDtStart->date().addMonths(1));
    }
}

Secs TEventEntryFrm::StartWall() const {
    // An all-day event counts from midnight of each date, whatever the hidden time editors hold.
    return chkIsAllDay->isChecked() ? FromQ(dptDtStart->date()) : FromQ(dptDtStart->date(), dptStartTime->time());
}

Secs TEventEntryFrm::EndWall() const {
    return chkIsAllDay->isChecked() ? FromQ(dptDtend->date()) : FromQ(dptDtend->date(), dptEndTime->time());
}

bool TEventEntryFrm::Validate() {
    // All checks run, and a later failure overwrites an earlier one, so the last failing check
    // sets ErrorText and ErrorControl. An empty summary together with a start after the end
    // reports the date.
    IsValid = true;
    ErrorText.clear();
    ErrorControl = nullptr;
    auto fail = [this](const char* text, QWidget* control) {
        IsValid = false;
        ErrorText = text;
        ErrorControl = control;
    };
    if (edtSummary->text().trimmed().isEmpty()) fail("Summary can not be empty", edtSummary);
    if (StartWall() > EndWall()) fail("Date of start should be earlier than the end", dptDtStart);
    // With a repeat mode other than None and Until chosen, the range must end on a date later than
    // the start.
    if (cbRepeatMode->currentIndex() != 0 && rdUntil->isChecked() && dptRangeEnd->date() <= dptDtStart->date())
        fail("Date of start should be earlier than the recurrence end date", dptDtStart);
    return IsValid;
}

void TEventEntryFrm::ApplyTimes(quillet::Event& ev) {
    const bool allDay = chkIsAllDay->isChecked();
    const Secs start = StartWall(), end = EndWall();
    // An edit that leaves all-day, start and end as loaded writes nothing, so the stored times
    // keep their zone and form.
    if (IsEdit && allDay == FLoaded.AllDay && start == FLoaded.StartWall && end == FLoaded.EndWall) return;
    FClock.Write(*ev.DTStart(), start, allDay);
    // All-day ends are written as the midnight after the last day shown.
    Secs endWall = allDay ? DayOf(end) + kSecondsPerDay : end;
    // A timed event from midnight to midnight of one day lasts that day.
    if (!allDay && start == end && dptStartTime->time() == QTime(0, 0)) endWall = end + kSecondsPerDay;
    // Start and end both at 00:00 of one day thus write an end at 00:00 of the next day, 86400
    // seconds later.
    FClock.Write(*ev.DTEnd(), endWall, allDay);
}

void TEventEntryFrm::ApplyReminder(quillet::Event& ev) {
    // Indices unchanged since loading leave the alarms as stored.
    if (cbReminder->currentIndex() == FLoaded.Reminder && cbAlarmTime->currentIndex() == FLoaded.AlarmTime) return;
    const QString choice = cbReminder->currentText();
    if (choice == "None") {
        // None removes only the first alarm, the one the dialog shows.
        if (ev.Alarms().Count() > 0) ev.Alarms().Remove(1);
        return;
    }
    quillet::AlarmPtr alarm;
    // The added trigger caption is still selected, so its trigger is kept as loaded.
    const bool keepTrigger = FHasCustomReminder && cbAlarmTime->currentIndex() == cbAlarmTime->count() - 1;
    if (ev.Alarms().Count() > 0) {
        alarm = ev.Alarms().Item(1);
    } else {
        alarm = ev.CreateAlarm();
    }
    // With "Other" selected, none of these branches match and the loaded action stays.
    if (choice == "Popup") alarm->SetAction(quillet::eDISPLAY);
    else if (choice == "EMail") alarm->SetAction(quillet::eEMAIL);
    else if (choice == "SMS") alarm->SetAction(quillet::eSMS);
    if (!keepTrigger) {
        const QString text = cbAlarmTime->currentText();
        // Parses the list text: "2 hours" gives n = 2 and a two-hour lead before the start. Text
        // naming no minute, hour or day unit is read as weeks.
        const int n = text.section(' ', 0, 0).toInt();
        auto trigger = std::make_shared<quillet::Duration>();
        trigger->SetPositive(false);
        if (text.contains("minute")) trigger->SetMinutes(n);
        else if (text.contains("hour")) trigger->SetHours(n);
        else if (text.contains("day")) trigger->SetDays(n);
        else trigger->SetWeeks(n);
        if (alarm->HasAbsoluteTrigger() || alarm->TriggerRelatedToEnd()) {
            // The old trigger's parameters belong to its old form: a fresh alarm of the same kind.
            auto fresh = std::make_shared<quillet::Alarm>();
            fresh->SetAction(alarm->Action());
            fresh->SetSummary(alarm->Summary());
            fresh->SetDescription(alarm->Description());
            fresh->SetOwner(ev.shared_from_this());
            auto& items = ev.Alarms().Items();
            // std::replace puts the fresh alarm at the old one's place in the list, so it stays
            // first.
            std::replace(items.begin(), items.end(), alarm, fresh);
            alarm = fresh;
        }
        alarm->SetTrigger(trigger);
    }
    // A display alarm shows its description and a mail needs a subject.
    if (alarm->Description()->Value().empty()) alarm->Description()->SetValue(ev.Summary()->Value());
    if (alarm->Action() == quillet::eEMAIL && alarm->Summary()->Value().empty())
        alarm->Summary()->SetValue(ev.Summary()->Value());
}

void TEventEntryFrm::ApplyRule(quillet::Event& ev) {
    // An edit whose recurrence the user never touched keeps its stored rules, and a custom rule is
    // never rewritten here.
    if (IsEdit && !FRuleTouched) return;
    if (cbRepeatMode->currentIndex() == static_cast<int>(TRepeatMode::Custom)) return;
    TRecurWriteContext ctx;
    ctx.Start = DateValueOf(dptDtStart->date());
    ctx.AllDay = chkIsAllDay->isChecked();
    // The week start value is 1 when weeks start on Sunday, else 2.
    ctx.WeekStart = Settings().GeneralSetting().IsStartFromSunday() ? 1 : 2;
    // Until covers the whole chosen day: its last second, 86399 after midnight, converted to UTC
    // through the event's clock.
    ctx.UntilEndUtc = FClock.ToUTC(FromQ(dptRangeEnd->date()) + kSecondsPerDay - 1);
    auto rule = WriteRecurChoice(ReadChoice(), ctx);
    while (ev.RRule().Count() > 0) ev.RRule().Remove(1);
    // All earlier rules were dropped above, so when WriteRecurChoice gives no rule the event is
    // left without one.
    if (rule) ev.RRule().Add(rule);
}

bool TEventEntryFrm::SaveEvent() {
    // Nothing is written unless MaySave allows it.
    if (!MaySave()) return false;
    TCalendarEdit edits(FManager);
    quillet::iCalendarPtr cal;
    quillet::EventPtr target;
    // There are three cases. An occurrence being edited goes to OccurrenceCalendar, an edit looks
    // up the current copy of the event, and a new event goes to the selected calendar.
    if (IsEdit && OccurrenceCalendar) {
        cal = OccurrenceCalendar;
    } else if (IsEdit) {
        target = edits.FindEvent(TheEvent);
        // The event is no longer found, so the dialog closes without saving.
        if (!target) {
            ShowMessage("Calendar is modified while syncing with Google calendar,please edit this entry again.", false);
            reject();
            return false;
        }
        cal = target->Quillet();
    } else {
        const int i = cbCalendars->currentIndex();
        if (i < 0 || i >= FManager.CalendarCount()) {
            ShowMessage("Selected calendar can not be empty", true);
            return false;
        }
        cal = FManager.Calendar(i);
    }
    if (!cal) return false;

    // Changes are made on a clone or on a new event, so the calendar's own event is replaced only
    // through TCalendarEdit.
    quillet::EventPtr copy = target ? target->Clone() : IsEdit ? TheEvent->Clone() : quillet::Event::Create();
    try {
        // Holds the target calendar's zone scope while the edits run. An exception from any step
        // below ends the save with a message before TheEvent or Saved are touched.
        quillet::ZoneParseScope zones(cal.get());
        if (!IsEdit) {
            // A new timed event gets the host zone and an all-day event gets no zone. FClock is
            // rebuilt from that start, so the times are written in that zone.
            const std::string zone = chkIsAllDay->isChecked() ? std::string() : HostZoneName();
            copy->DTStart()->SetTZID(zone);
            copy->DTEnd()->SetTZID(zone);
            FClock = TEventClock(*copy->DTStart());
        }
        copy->SetQuillet(cal->SelfLink());
        const std::string summary = edtSummary->text().toStdString();
        // On an edit, each text field is set only when it changed, so the stored value stays
        // otherwise.
        if (!IsEdit || summary != FLoaded.Summary) copy->Summary()->SetValue(summary);
        ApplyTimes(*copy);
        const std::string location = edtLocation->text().toStdString();
        if (!IsEdit || location != FLoaded.Location) copy->Location()->SetValue(location);
        const std::string desc = mmDesc->toPlainText().toStdString();
        if (!IsEdit || desc != FLoaded.Description) copy->Description()->SetValue(desc);
        const std::string category = cbCategory->currentText().trimmed().toStdString();
        // A new event sets a category only when one is given; an edit sets it whenever it differs,
        // including clearing it.
        if (IsEdit ? category != FLoaded.Category : !category.empty()) {
            SetFirstCategory(copy->Categories(), category);
        }
        ApplyReminder(*copy);
        ApplyRule(*copy);
        // A found event is replaced, an occurrence edit is added as an occurrence, and a new event
        // is added to its calendar.
        if (target) edits.ChangeEvent(target, copy);
        else if (IsEdit) edits.AddOccurrence(copy);
        else edits.AddEvent(cal, copy);
    } catch (const std::exception& e) {
        ShowMessage(std::string("The calendar could not be saved: ") + e.what(), true);
        return false;
    }
    // From here on the dialog refers to the saved copy.
    TheEvent = copy;
    if (TGUITools* tools = GUITools()) tools->Log("new event:finish to save file");
    // Saved gets the calendar's name for a new event and an empty string for an edit.
    Saved(IsEdit ? std::string() : cbCalendars->currentText().toStdString());
    return true;
}


}  // namespace orvelle
