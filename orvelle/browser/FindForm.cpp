/*
 * A dialog that runs FindEvents over the shown calendars, lists one line per result with its date,
 * summary and calendar name, and on activation closes and hands the chosen result to OnJump.
 * FResults is held in the same order as the list, so a list row number is also an index into
 * FResults. Search replaces both the results and the list each time it runs.
 */
#include "orvelle/browser/FindForm.h"

#include "orvelle/browser/HeaderPainter.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvelle {

TFindForm::TFindForm(const TQuilletManager& manager, std::vector<bool> shown, QWidget* parent)
    : QDialog(parent), FManager(manager), FShown(std::move(shown)) {
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Find &what:"), this);
    FText = new QLineEdit(this);
    FText->setObjectName(QStringLiteral("edtFind"));
    // The buddy lets the label's mnemonic put the focus in the text box.
    label->setBuddy(FText);
    auto* find = new QPushButton(QStringLiteral("&Find"), this);
    find->setObjectName(QStringLiteral("btnFind"));
    find->setDefault(true);
    row->addWidget(label);
    row->addWidget(FText, 1);
    row->addWidget(find);
    layout->addLayout(row);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lstResults"));
    layout->addWidget(FList, 1);
    FCount = new QLabel(this);
    layout->addWidget(FCount);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, [this] { RunGuarded([this] { Search(); }); });
    connect(FText, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { Search(); }); });
    // The activated row maps back to its result by row number, since the list and FResults are
    // filled in the same order.
    connect(FList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { Jump(FList->row(item)); });
    });
    resize(460, 360);
    FText->setFocus();
}

void TFindForm::Search() {
    // FindEvents' default limit of 500 applies.
    FResults = FindEvents(FManager, FShown, FromQString(FText->text()));
    FList->clear();
    for (const TFoundEvent& f : FResults)
        FList->addItem(ToQString(FormatBrowserDate(f.Date, "ddd, MMM d yyyy") + "   " + f.Summary + "   (" +
                                 FManager.Calendar(f.Calendar)->Name() + (f.Series ? "; repeating, next occurrence" : "") + ")"));
    if (FResults.empty()) FCount->setText(QStringLiteral("No event holds this text."));
    else if (FResults.size() == 1) FCount->setText(QStringLiteral("1 event found; double-click it to go to it."));
    else FCount->setText(QStringLiteral("%1 events found; double-click one to go to it.").arg(FResults.size()));
    // The first result is made current, so the list opens with a row already chosen.
    if (!FResults.empty()) FList->setCurrentRow(0);
}

void TFindForm::Jump(int row) {
    // A row outside the results does nothing.
    if (row < 0 || row >= static_cast<int>(FResults.size())) return;
    // A copy, so the result handed to OnJump does not rest on FResults staying as it is.
    const TFoundEvent found = FResults[row];
    // The dialog closes before OnJump runs, so whatever the jump does happens with the dialog
    // already closed.
    accept();
    if (OnJump) OnJump(found);
}

}  // namespace orvelle
