/*
 * Builds the to-do editor and moves one to-do between the quillet model and its controls. Prepare
 * needs IsEdit and TheTodo set first: it fills the calendar and category lists and loads the
 * to-do, or defaults for a new one, with signals blocked. It then records the loaded values in
 * FLoaded. SaveTodo edits a clone, rewriting only fields whose controls differ from FLoaded, and
 * hands it to TCalendarEdit to add or swap in; TheTodo then points at the saved copy.
 */
#include "orvelle/dialogs/TodoEntryFrm.h"

#include "orvelle/core/CalendarEdit.h"
#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/FormPlacement.h"
#include "orvelle/dialogs/NoneDateEdit.h"
#include "orvelle/core/EventClock.h"
#include "orvelle/qt/QtText.h"
#include "quillet/HostZone.h"
#include "quillet/iCalendar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvelle {

using quillet::Secs;
using quillet::kSecondsPerDay;

namespace {

// Status choices in list order and the values they stand for.
const int kStatusValue[] = {quillet::NEEDS_ACTION, quillet::IN_PROCESS, quillet::eCOMPLETED, quillet::TODO_CANCELLED};

// Position of a stored status in the list; an unlisted value gives -1, which leaves no selection,
// and SaveTodo then leaves the stored status alone unless the user picks one.
int StatusChoice(int status) {
    for (int i = 0; i < 4; ++i)
        if (kStatusValue[i] == status) return i;
    return -1;
}

// Midnight at or before a wall-clock second count, negative values included: -3600 gives (-3600 %
// 86400 + 86400) % 86400 = 82800, so the day starts at -86400.
Secs DayOf(Secs wall) { return wall - ((wall % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; }

// An unset value gives the null QDate, which Prepare shows as None; a set one gives its date on
// TEventClock's wall clock.
QDate WallDate(const quillet::Date_Time& v) {
    if (!v.IsSet()) return QDate();
    auto f = quillet::SecondsToFields(TEventClock(v).Wall(v));
    return QDate(f.year, f.month, f.day);
}

Secs DaySeconds(const QDate& d) { return quillet::FieldsToSeconds({d.year(), d.month(), d.day(), 0, 0, 0}); }

}  // namespace

// High, Normal and Low become 1, 5 and 9; any other choice, including -1 for none, becomes 5.
int PriorityOfChoice(int choice) { return choice == 0 ? 1 : choice == 2 ? 9 : 5; }

// 1…4 read as High, 0 and 5 as Normal, 6…9 as Low; anything else gives -1, no selection.
int ChoiceOfPriority(int priority) {
    if (priority >= 1 && priority <= 4) return 0;
    if (priority == 0 || priority == 5) return 1;
    if (priority >= 6 && priority <= 9) return 2;
    return -1;
}

bool TTodoEntryForm::IsNone(const TNoneDateEdit* picker) { return picker->IsNone(); }
void TTodoEntryForm::SetNone(TNoneDateEdit* picker) { picker->SetNone(); }

TTodoEntryForm::TTodoEntryForm(TQuilletManager& manager, QWidget* parent)
    : TEditorDialog("TTodoEntryForm", "Todo", parent), FManager(manager) {
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtSummary = new QLineEdit;
    edtSummary->setObjectName("edtSummary");
    form->addRow("Summary", edtSummary);
    auto picker = [](const char* name) {
        auto* p = new TNoneDateEdit;
        p->setObjectName(name);
        return p;
    };
    dtpStart = picker("dtpStart");
    form->addRow("Start", dtpStart);
    dtpDue = picker("dtpDue");
    form->addRow("Due", dtpDue);
    cbStatus = new QComboBox;
    cbStatus->setObjectName("cbStatus");
    cbStatus->addItems({"Not start", "In process", "Completed", "Canceled"});
    form->addRow("Status", cbStatus);
    cbPrioity = new QComboBox;
    cbPrioity->setObjectName("cbPrioity");
    cbPrioity->addItems({"High", "Normal", "Low"});
    form->addRow("Priority", cbPrioity);
    edtComplete = new QSpinBox;
    edtComplete->setObjectName("edtComplete");
    edtComplete->setRange(0, 100);
    edtComplete->setSingleStep(10);
    form->addRow("%Complete", edtComplete);
    mmDesc = new QPlainTextEdit;
    mmDesc->setObjectName("mmDesc");
    mmDesc->setMinimumHeight(80);
    form->addRow("Description", mmDesc);
    cbCalendars = new QComboBox;
    cbCalendars->setObjectName("cbCalendars");
    form->addRow("Calendar", cbCalendars);
    cbCategory = new QComboBox;
    cbCategory->setObjectName("cbCategory");
    cbCategory->setEditable(true);
    form->addRow("Category", cbCategory);
    lblInfo = new QLabel;
    lblInfo->setObjectName("lblInfo");
    lblInfo->setTextFormat(Qt::RichText);
    form->addRow(lblInfo);
    auto* tabs = new QTabWidget;
    tabs->setObjectName("Tabs");
    auto* page = new QWidget;
    page->setLayout(form);
    tabs->addTab(page, "To-do");
    root->addWidget(tabs);
    AddButtons(root, [this] { SaveTodo(); });
    connect(cbCalendars, &QComboBox::currentIndexChanged, this, [this] { UpdateCalendarInfo(); });
    // Status and percentage follow each other on the user's edits only.
    connect(cbStatus, &QComboBox::currentIndexChanged, this, [this](int i) {
        QSignalBlocker b(edtComplete);
        // Completed sets 100 and every other status sets 0. The blocker stops the percent handler
        // from choosing a status back, so Canceled stays Canceled at 0.
        if (i >= 0) edtComplete->setValue(i == 2 ? 100 : 0);
    });
    connect(edtComplete, &QSpinBox::valueChanged, this, [this](int v) {
        QSignalBlocker b(cbStatus);
        // 100 picks Completed, 0 picks Not start and anything between picks In process (40 → In
        // process); Canceled is never chosen from here.
        cbStatus->setCurrentIndex(v == 100 ? 2 : v == 0 ? 0 : 1);
    });
}

void TTodoEntryForm::Prepare() {
    // Blocking every child while filling keeps the status and percent links and the calendar
    // handler off loaded values; clearing the vector releases them before UpdateCalendarInfo.
    std::vector<QSignalBlocker> blockers;
    for (QWidget* w : findChildren<QWidget*>()) blockers.emplace_back(w);
    // During a sync the form opens read only, and UpdateCalendarInfo then keeps OK disabled.
    if (Syncing()) {
        FReadOnly = true;
        setWindowTitle(windowTitle() + " (Read only while syncing)");
    }
    std::vector<std::string> lines;
    const int selected = FManager.FillCalendarChoice(lines, Settings().Task().LastUsedCalendar());
    for (const auto& l : lines) cbCalendars->addItem(ToQString(l));
    cbCalendars->setCurrentIndex(selected);
    for (const auto& c : LoadCategoryList()) cbCategory->addItem(ToQString(c));
    cbCategory->setCurrentIndex(cbCategory->count() > 0 ? 0 : -1);
    if (IsEdit && TheTodo) {
        quillet::Todo& t = *TheTodo;
        edtSummary->setText(ToQString(t.Summary()->Value()));
        FLoaded.Start = WallDate(*t.DTStart());
        FLoaded.Due = WallDate(*t.Due());
        if (FLoaded.Start.isValid()) dtpStart->setDate(FLoaded.Start); else SetNone(dtpStart);
        if (FLoaded.Due.isValid()) dtpDue->setDate(FLoaded.Due); else SetNone(dtpDue);
        // A negative stored percent shows as 0; FLoaded.Percent is re-read from the spin box
        // below, after its 0…100 clamp.
        FLoaded.Percent = std::max(0, t.Percent());
        edtComplete->setValue(FLoaded.Percent);
        cbStatus->setCurrentIndex(StatusChoice(t.Status()));
        cbPrioity->setCurrentIndex(ChoiceOfPriority(t.Priority()));
        mmDesc->setPlainText(ToQString(t.Description()->Value()));
        cbCategory->setEditText(t.Categories().Count() > 0 ? ToQString(t.Categories().Item(1)->Value()) : QString());
        if (auto cal = t.Quillet()) cbCalendars->setCurrentIndex(FManager.IndexOfCalendar(cal));
        // An existing to-do cannot change calendar here.
        cbCalendars->setEnabled(false);
    } else {
        SetNone(dtpStart);
        SetNone(dtpDue);
        cbPrioity->setCurrentIndex(1);
        cbStatus->setCurrentIndex(0);
    }
    // The snapshot is taken after filling, so SaveTodo's comparisons see only user edits; for a
    // new to-do Start and Due stay null, so its dates are written only when picked.
    FLoaded.Summary = edtSummary->text().toStdString();
    FLoaded.Description = mmDesc->toPlainText().toStdString();
    FLoaded.Category = cbCategory->currentText().toStdString();
    FLoaded.Status = cbStatus->currentIndex();
    FLoaded.Priority = cbPrioity->currentIndex();
    FLoaded.Percent = edtComplete->value();
    blockers.clear();
    UpdateCalendarInfo();
    edtSummary->setFocus();
}

void TTodoEntryForm::UpdateCalendarInfo() {
    lblInfo->clear();
    // Only a read-only form or a read-only calendar disables OK; an inactive calendar just shows a
    // note.
    btnOK->setEnabled(!FReadOnly);
    const int i = cbCalendars->currentIndex();
    if (i < 0 || i >= FManager.CalendarCount()) return;
    auto cal = FManager.Calendar(i);
    if (cal->IsReadOnly()) {
        btnOK->setEnabled(false);
        lblInfo->setText("Selected calendar is <b>read only</b> ");
    } else if (!cal->IsActive()) {
        lblInfo->setText("Selected calendar is not active.");
    } else {
        lblInfo->setText(cal->IsGoogleCalendar() ? "Google calendar is selected." : "<b>Local calendar</b> is selected.");
    }
}

bool TTodoEntryForm::Validate() {
    // Every check runs and the last failing one sets the message and control: with no calendar and
    // an empty summary, the summary error is the one reported.
    IsValid = true;
    auto fail = [this](const char* text, QWidget* control) {
        IsValid = false;
        ErrorText = text;
        ErrorControl = control;
    };
    if (cbCalendars->currentIndex() < 0) fail("Selected calendar can not be empty", cbCalendars);
    if (edtSummary->text().trimmed().isEmpty()) fail("Summary can not be empty", edtSummary);
    // Compared only when both dates are set; equal dates pass.
    if (!IsNone(dtpStart) && !IsNone(dtpDue) && dtpStart->date() > dtpDue->date())
        fail("Due date should be after the start date", dtpDue);
    return IsValid;
}

// A new date keeps the value's kind, zone and time of day: a due time of 17:00 in New York stays one.
void TTodoEntryForm::WriteDate(quillet::Date_Time& value, const TNoneDateEdit* picker) {
    // None clears the value to 0 seconds.
    if (IsNone(picker)) {
        value.SetValueSeconds(0);
        return;
    }
    // A value that held no date becomes a date-only value at the picked day's midnight.
    if (!value.IsSet()) {
        value.SetValueSeconds(DaySeconds(picker->date()));
        value.SetIsDate(true);
        return;
    }
    // Otherwise the time of day is kept: 17:00 on the 3rd moved to the 5th gives DaySeconds(5th) +
    // 61200, written on the same clock with the same IsDate.
    TEventClock clock(value);
    const Secs wall = clock.Wall(value);
    clock.Write(value, DaySeconds(picker->date()) + (wall - DayOf(wall)), value.IsDate());
}

bool TTodoEntryForm::SaveTodo() {
    if (!MaySave()) return false;
    TCalendarEdit edits(FManager);
    quillet::iCalendarPtr cal;
    quillet::TodoPtr target;
    if (IsEdit) {
        // The to-do is looked up again through TCalendarEdit; when it is no longer found, the user
        // is told and the dialog is rejected without saving.
        target = edits.FindTodo(TheTodo);
        if (!target) {
            ShowMessage("Calendar is modified while syncing with Google calendar,please edit this entry again.", false);
            reject();
            return false;
        }
        cal = target->Quillet();
    } else {
        cal = FManager.Calendar(cbCalendars->currentIndex());
    }
    // Changes go to a clone or a new to-do; the stored one is replaced only through ChangeTodo,
    // and an exception returns before that.
    quillet::TodoPtr copy = IsEdit ? target->Clone() : quillet::Todo::Create();
    try {
        quillet::ZoneParseScope zones(cal.get());
        copy->SetQuillet(cal->SelfLink());
        const std::string summary = edtSummary->text().toStdString();
        // In edit mode each field is written only when it differs from FLoaded; a new to-do gets
        // all of these.
        if (!IsEdit || summary != FLoaded.Summary) copy->Summary()->SetValue(summary);
        const QDate start = IsNone(dtpStart) ? QDate() : dtpStart->date();
        const QDate due = IsNone(dtpDue) ? QDate() : dtpDue->date();
        // None compares as a null date, so an unchanged date keeps its stored time and zone
        // exactly.
        if (start != FLoaded.Start) WriteDate(*copy->DTStart(), dtpStart);
        if (due != FLoaded.Due) WriteDate(*copy->Due(), dtpDue);
        if (!IsEdit || edtComplete->value() != FLoaded.Percent) copy->SetPercent(edtComplete->value());
        // No status selected writes -1.
        if (!IsEdit || cbStatus->currentIndex() != FLoaded.Status)
            copy->SetStatus(cbStatus->currentIndex() < 0 ? -1 : kStatusValue[cbStatus->currentIndex()]);
        if (!IsEdit || cbPrioity->currentIndex() != FLoaded.Priority) copy->SetPriority(PriorityOfChoice(cbPrioity->currentIndex()));
        const std::string desc = mmDesc->toPlainText().toStdString();
        if (!IsEdit || desc != FLoaded.Description) copy->Description()->SetValue(desc);
        const std::string category = cbCategory->currentText().trimmed().toStdString();
        // On edit the category is written only when changed; a new to-do gets it only when it is
        // not empty.
        if (IsEdit ? category != FLoaded.Category : !category.empty()) {
            SetFirstCategory(copy->Categories(), category);
        }
        if (IsEdit) edits.ChangeTodo(target, copy);
        else edits.AddTodo(cal, copy);
    } catch (const std::exception& e) {
        ShowMessage(std::string("The calendar could not be saved: ") + e.what(), true);
        return false;
    }
    // TheTodo now refers to the saved copy, and the chosen calendar's list text is passed to
    // Saved.
    TheTodo = copy;
    Saved(cbCalendars->currentText().toStdString());
    return true;
}


}  // namespace orvelle
