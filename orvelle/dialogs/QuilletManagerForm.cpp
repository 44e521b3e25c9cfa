/*
 * A dialog for managing the calendar list that works on a copy of the list document. New, Remove,
 * Color, Save as and Export change only that copy and the flat tree built from it, and OK writes
 * the copy into the real list, saves it and reloads the calendars. Every question to the user goes
 * through function members set in the constructor, and each button slot runs inside RunGuarded. A
 * half-second timer polls the context's SyncRunning to disable Remove, Save as, Export and OK
 * while a sync runs, and those slots check it again themselves. The dialog's position is kept in
 * formpos.ini in the data folder.
 */
#include "orvelle/dialogs/QuilletManagerForm.h"

#include "orvelle/core/QuilletManager.h"
#include "orvelle/desk/FormPlacement.h"
#include "orvelle/dialogs/CalWizardEntries.h"
#include "orvelle/dialogs/CalWizardForm.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>

namespace orvelle {

namespace {

// The palette offered by AskColor, in the text form that RgbTextToCalendarColor parses; the same
// order fills QColorDialog's custom color slots.
constexpr std::array<const char*, 21> kCustomColors = {
    "$A32929", "$B1365F", "$7A367A", "$5229A3", "$29527A", "$2952A3", "$1B887A", "$28754E", "$0D7813", "$528800", "$88880E",
    "$AB8B00", "$BE6D00", "$B1440E", "$865A5A", "$705770", "$4E5D6C", "$5A6986", "$4A716C", "$6E6E41", "$8D6F47"};

constexpr const char* kSyncingReason =
    "A sync with Google Calendar is running: Remove, Save as, Export and OK wait until it has finished.";

// Calendar colors keep red in the low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
// FromQColor packs the same way, so the two are inverse for any value whose top byte is zero.
QColor ToQColor(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
std::uint32_t FromQColor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// drawRect with width - 1 and height - 1 keeps the translucent one-pixel outline inside the
// pixmap.
QIcon Swatch(std::uint32_t bgr, int width = 12, int height = 12) {
    QPixmap p(width, height);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(QColor(0, 0, 0, 120));
    painter.setBrush(ToQColor(bgr));
    painter.drawRect(0, 0, width - 1, height - 1);
    return QIcon(p);
}

// Read-only, frameless and transparent, so a property reads like a label while its text can still
// be selected and scrolled.
QLineEdit* PropertyLine(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setStyleSheet("QLineEdit { background: transparent; }");
    return e;
}

std::string PlacementFile(const TCalendarDialogContext& c) { return c.DataFolder + "formpos.ini"; }

}  // namespace

// Returns an empty string for an empty path, a missing file or a folder. Seconds are rounded down
// to even, so 14:03:27 becomes 14:03:26.
std::string FileModifiedText(const std::string& path) {
    const QFileInfo info(ToQString(path));
    if (path.empty() || !info.exists() || info.isDir()) return {};
    QDateTime at = info.lastModified().toLocalTime();
    const QTime t = at.time();
    at.setTime(QTime(t.hour(), t.minute(), t.second() - t.second() % 2));  // the file date's two seconds
    const QLocale locale;
    std::string text = FromQString(locale.toString(at.date(), QLocale::ShortFormat));
    // A time of exactly midnight is left off, which leaves just the short date.
    if (at.time() != QTime(0, 0)) text += " " + FromQString(locale.toString(at.time(), QLocale::LongFormat));
    return text;
}

TQuilletManagerForm::TQuilletManagerForm(TCalendarDialogContext& context, QWidget* parent)
    : QDialog(parent), FContext(context), FWorkingContext(context) {
    setObjectName("TQuilletManagerForm");
    setWindowTitle("Manage calendars");
    setModal(true);
    FWorking.Document().reset(context.List->Document());
    // The wizard adds to the copy; saving and reloading wait for OK.
    FWorkingContext.List = &FWorking;
    FWorkingContext.Manager = nullptr;
    // OKClick still saves and reloads through FContext, whose SaveList and Manager are untouched
    // here.
    FWorkingContext.SaveList = nullptr;

    // The slots ask the user only through these function members, so replacing one changes how
    // that step is asked.
    ShowMessage = [this](const std::string& text, bool error) {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, QApplication::applicationName(),
                        ToQString(text), QMessageBox::Ok, this);
        box.exec();
    };
    // No is the default button, so pressing Enter declines.
    AskYesNo = [this](const std::string& question) {
        return QMessageBox::question(this, QApplication::applicationName(), ToQString(question),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    // An empty string means cancelled, and SaveAsClick then stops.
    AskSaveFileName = [this]() {
        QFileDialog dialog(this, "Save as", ToQString(FContext.DocumentFolder), "Calendar file(*.ics)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The extension is added first; the overwrite question comes after, for the real name.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setSizeGripEnabled(true);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return FromQString(dialog.selectedFiles().first());
    };
    // The palette pops up under the color button, and each action carries its value in data.
    // Cancelling the menu or the color dialog returns false and leaves color unchanged.
    AskColor = [this](std::uint32_t& color) {
        QMenu palette(this);
        for (const char* text : kCustomColors) {
            const std::uint32_t value = RgbTextToCalendarColor(text);
            palette.addAction(Swatch(value, 14, 14), ToQString(CalendarColorToRgbText(value)))->setData(value);
        }
        palette.addSeparator();
        QAction* other = palette.addAction("&Other...");
        QAction* picked = palette.exec(btnColor->mapToGlobal(QPoint(0, btnColor->height())));
        if (!picked) return false;
        if (picked != other) {
            color = picked->data().toUInt();
            return true;
        }
        // Copies the palette into the color dialog's custom slots, limited to as many slots as it
        // has.
        for (int i = 0; i < static_cast<int>(kCustomColors.size()) && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, ToQColor(RgbTextToCalendarColor(kCustomColors[i])));
        const QColor chosen = QColorDialog::getColor(ToQColor(color), this);
        if (!chosen.isValid()) return false;
        color = FromQColor(chosen);
        return true;
    };
    // True when the wizard was accepted or added at least one calendar before being cancelled, so
    // the caller refreshes the tree in both cases.
    OpenWizard = [this](TCalendarDialogContext& working, bool exportRoute, const std::string& file) {
        TCalWizardForm wizard(working, this);
        if (exportRoute) wizard.BeginExport(file);
        const bool ok = wizard.exec() == QDialog::Accepted;
        return ok || wizard.AddedCount() > 0;
    };

    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel("Calendar list"));
    FTree = new QTreeWidget;
    FTree->setObjectName("tvCalendars");
    FTree->setColumnCount(2);
    FTree->setHeaderLabels({"Name", "Source"});
    FTree->setRootIsDecorated(false);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->header()->setSectionsMovable(true);
    // Both columns fit the dialog's width, so "Google personal calendar" is read whole.
    FTree->header()->resizeSection(0, 196);
    FTree->header()->resizeSection(1, 140);
    root->addWidget(FTree, 1);
    auto* side = new QHBoxLayout;
    btnNew = new QPushButton("&New...");
    btnRemove = new QPushButton("&Remove");
    btnSaveAs = new QPushButton("&Save as...");
    btnExport = new QPushButton("&Export...");
    btnNew->setObjectName("btnNew");
    btnRemove->setObjectName("btnRemove");
    btnSaveAs->setObjectName("btnSaveAs");
    btnExport->setObjectName("btnExport");
    for (QPushButton* b : {btnNew, btnRemove, btnSaveAs, btnExport}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    root->addLayout(side);

    auto* group = new QGroupBox("Property");
    group->setObjectName("grpProperty");
    auto* props = new QVBoxLayout(group);
    edtPath = PropertyLine("edtPath");
    edtLink = PropertyLine("edtLink");
    edtModified = PropertyLine("edtModified");
    props->addWidget(edtPath);
    props->addWidget(edtLink);
    props->addWidget(edtModified);
    auto* colorRow = new QHBoxLayout;
    lblColor = new QLabel("Color:");
    lblColor->setObjectName("lblColor");
    btnColor = new QPushButton;
    btnColor->setObjectName("btnColor");
    btnColor->setAutoDefault(false);
    btnColor->setFixedSize(64, 22);
    colorRow->addWidget(lblColor);
    colorRow->addWidget(btnColor);
    colorRow->addStretch(1);
    props->addLayout(colorRow);
    root->addWidget(group);

    lblSyncing = new QLabel(kSyncingReason);
    lblSyncing->setObjectName("lblSyncing");
    lblSyncing->setWordWrap(true);
    lblSyncing->hide();
    root->addWidget(lblSyncing);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = new QPushButton("&OK");
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("&Cancel");
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    root->addLayout(bottom);

    // Wraps a member slot in RunGuarded; the member pointer is captured by value, so the wrapper
    // still works after the constructor returns.
    auto guarded = [this](void (TQuilletManagerForm::*slot)()) { return [this, slot] { RunGuarded([&] { (this->*slot)(); }); }; };
    connect(btnNew, &QPushButton::clicked, this, guarded(&TQuilletManagerForm::NewClick));
    connect(btnRemove, &QPushButton::clicked, this, guarded(&TQuilletManagerForm::RemoveClick));
    connect(btnSaveAs, &QPushButton::clicked, this, guarded(&TQuilletManagerForm::SaveAsClick));
    connect(btnExport, &QPushButton::clicked, this, guarded(&TQuilletManagerForm::ExportClick));
    connect(btnColor, &QPushButton::clicked, this, guarded(&TQuilletManagerForm::ColorClick));
    connect(btnOK, &QPushButton::clicked, this, guarded(&TQuilletManagerForm::OKClick));
    // reject ends in the overridden done, so the position is saved on Cancel too.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { RunGuarded([this] { ShowCalendarProperties(); }); });

    // The size is fixed; only the position is restored, moved onto the screen by KeepOnScreen.
    setFixedSize(382, 392);
    if (auto r = TFormPlacement(PlacementFile(FContext), "TQuilletManagerForm").Restore())
        move(KeepOnScreen(*r).topLeft());

    FillCalendarTree();
    UpdateSyncState();
    // The 500 ms poll keeps the buttons and the syncing note in step with SyncRunning while the
    // dialog is open; done stops it.
    FSyncPoll.setInterval(500);
    connect(&FSyncPoll, &QTimer::timeout, this, [this] { UpdateSyncState(); });
    FSyncPoll.start();
}

TQuilletManagerForm::~TQuilletManagerForm() = default;

// Every way of closing the dialog passes through here, so the timer stops and the placement is
// saved before the dialog ends.
void TQuilletManagerForm::done(int result) {
    FSyncPoll.stop();
    RunGuarded([this] { TFormPlacement(PlacementFile(FContext), "TQuilletManagerForm").Save(frameGeometry()); });
    QDialog::done(result);
}

// The tree is flat, so a top-level row index is also the index into the working list; -1 means no
// current row.
int TQuilletManagerForm::FocusedIndex() const {
    QTreeWidgetItem* item = FTree->currentItem();
    return item ? FTree->indexOfTopLevelItem(item) : -1;
}

void TQuilletManagerForm::SetFocusedIndex(int index) {
    // An index out of range, including the -1 that follows emptying the list, clears the current
    // row.
    FTree->setCurrentItem(index >= 0 && index < FTree->topLevelItemCount() ? FTree->topLevelItem(index) : nullptr);
    // Called directly as well, so the panel is refreshed even when the current row does not
    // change.
    ShowCalendarProperties();
}

void TQuilletManagerForm::FillCalendarTree() {
    {
        // The blocker keeps currentItemChanged from firing while the rows are being cleared and
        // added.
        QSignalBlocker block(FTree);
        FTree->clear();
        TXMLCalListType list = WorkingList();
        for (int i = 0; i < list.Count(); ++i) {
            TXMLCalType cal = list.Cal(i);
            auto* item = new QTreeWidgetItem(FTree, {ToQString(cal.Name()), ToQString(SourceText(cal))});
            item->setIcon(0, Swatch(cal.CalendarColor()));
        }
    }
    // One refresh after the blocker is gone, for whatever row is current.
    ShowCalendarProperties();
}

void TQuilletManagerForm::ShowCalendarProperties() {
    const int index = FocusedIndex();
    const bool focused = index >= 0;
    lblColor->setVisible(focused);
    btnColor->setVisible(focused);
    if (focused) {
        TXMLCalType cal = WorkingList().Cal(index);
        edtPath->setText(ToQString("Path:" + cal.LocalPath()));
        edtLink->setText(ToQString(LinkText(cal)));
        // An empty path or a missing file shows just "Last modified:".
        edtModified->setText(ToQString("Last modified:" + FileModifiedText(cal.LocalPath())));
        for (QLineEdit* e : {edtPath, edtLink, edtModified}) {
            e->setCursorPosition(0);
            e->setToolTip(e->text());  // a long path or link is read whole here
        }
        const QColor c = ToQColor(cal.CalendarColor());
        btnColor->setIcon(Swatch(cal.CalendarColor(), 44, 12));
        btnColor->setIconSize(QSize(44, 12));
        btnColor->setToolTip(c.name());
    } else {
        for (QLineEdit* e : {edtPath, edtLink, edtModified}) e->clear();
    }
    // The button states depend on the current row as well as on sync, so they are refreshed with
    // the properties.
    UpdateSyncState();
}

void TQuilletManagerForm::UpdateSyncState() {
    // A context without SyncRunning counts as never syncing.
    const bool syncing = FContext.SyncRunning && FContext.SyncRunning();
    const bool focused = FocusedIndex() >= 0;
    lblSyncing->setVisible(syncing);
    btnRemove->setEnabled(focused && !syncing);
    btnSaveAs->setEnabled(focused && !syncing);
    // Export and OK need no current row; Remove and Save as do.
    btnExport->setEnabled(!syncing);
    btnOK->setEnabled(!syncing);
    for (QPushButton* b : {btnRemove, btnSaveAs, btnExport, btnOK}) b->setToolTip(syncing ? kSyncingReason : QString());
}

// Changes only the working copy; the real list gets the color on OK.
void TQuilletManagerForm::SetColor(std::uint32_t color) {
    const int index = FocusedIndex();
    if (index < 0) return;
    WorkingList().Cal(index).SetCalendarColor(color);
    FTree->topLevelItem(index)->setIcon(0, Swatch(color));
    ShowCalendarProperties();
}

void TQuilletManagerForm::ColorClick() {
    const int index = FocusedIndex();
    if (index < 0) return;
    std::uint32_t color = WorkingList().Cal(index).CalendarColor();
    if (AskColor(color)) SetColor(color);
}

void TQuilletManagerForm::NewClick() {
    const int before = WorkingList().Count();
    if (!OpenWizard(FWorkingContext, false, {})) return;
    FillCalendarTree();
    if (WorkingList().Count() > before) SetFocusedIndex(WorkingList().Count() - 1);
}

void TQuilletManagerForm::ExportClick() {
    if (FContext.SyncRunning && FContext.SyncRunning()) return;
    const int index = FocusedIndex();
    std::string file;
    // Only a local calendar, one with no GoogleName, hands its file to the export route;
    // otherwise, and with no current row, the file name stays empty.
    if (index >= 0 && WorkingList().Cal(index).GoogleName().empty()) file = WorkingList().Cal(index).LocalPath();
    if (!OpenWizard(FWorkingContext, true, file)) return;
    FillCalendarTree();
    // Keeps the same row, or the last row when the list got shorter; an empty list gives -1, which
    // clears the row.
    SetFocusedIndex(index >= 0 ? std::min(index, WorkingList().Count() - 1) : -1);
}

void TQuilletManagerForm::RemoveClick() {
    const int index = FocusedIndex();
    if (index < 0 || (FContext.SyncRunning && FContext.SyncRunning())) return;
    if (!AskYesNo("Remove the selected calendar?")) return;
    WorkingList().Delete(index);
    FillCalendarTree();
    // Removing row 2 of 3 leaves 2 rows and selects row 1, the new last row; removing the only row
    // gives -1, so no row is current.
    SetFocusedIndex(std::min(index, WorkingList().Count() - 1));
}

// Copies the calendar's file byte for byte to a new name and points the working calendar at the
// copy; the old file is left as it was.
void TQuilletManagerForm::SaveAsClick() {
    const int index = FocusedIndex();
    if (index < 0 || (FContext.SyncRunning && FContext.SyncRunning())) return;
    TXMLCalType cal = WorkingList().Cal(index);
    const std::string source = cal.LocalPath();
    std::string target = AskSaveFileName();
    if (target.empty()) return;
    // The extension is added before the checks, so the comparisons and the replace question use
    // the final name.
    target = WithCalendarExtension(target);
    // Choosing the calendar's own file ends the step silently.
    if (SamePath(target, source)) return;
    const int other = FindCalendarByPath(WorkingList(), target);
    if (other >= 0) {
        ShowMessage("That file belongs to the calendar \"" + WorkingList().Cal(other).Name() +
                        "\"; two calendars can not share a file:\n" + target,
                    true);
        return;
    }
    std::error_code ec;
    // When exists reports an error it returns false, so no replace question is asked and the write
    // is attempted.
    if (std::filesystem::exists(target, ec) && !AskYesNo(target + " already exists.\nDo you want to replace it?")) return;
    std::string bytes;
    if (!platform::TryReadWholeFile(source, bytes)) {
        ShowMessage("The calendar file could not be read:\n" + source, true);
        return;
    }
    try {
        platform::WriteFileAtomic(target, bytes);
    } catch (const std::exception& e) {
        ShowMessage("The copy could not be written:\n" + target + "\n" + e.what(), true);
        return;
    }
    // The calendar is pointed at the new path only after the write returned without throwing.
    cal.SetLocalPath(target);
    ShowCalendarProperties();
}

// Keeps a copy of the real list, writes the working list into it and saves; if saving throws, the
// real list is put back from that copy and the dialog stays open.
void TQuilletManagerForm::OKClick() {
    if (FContext.SyncRunning && FContext.SyncRunning()) return;
    TXMLCalListType real = FContext.List->CalList();
    TCalendarListDocument before;
    before.Document().reset(FContext.List->Document());
    ReplaceCalendarList(real, WorkingList());
    try {
        if (FContext.SaveList) FContext.SaveList();
    } catch (const std::exception& e) {
        ReplaceCalendarList(real, before.CalList());
        ShowMessage(std::string("The calendar list could not be saved:\n") + e.what(), true);
        return;
    }
    accept();
    // The reload runs only after the list was saved and the dialog accepted.
    if (FContext.Manager) FContext.Manager->LoadAll();
}

}  // namespace orvelle
