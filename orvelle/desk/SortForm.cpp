/*
 * The to-do sort dialog has three levels, each a field and a direction, read from and written to
 * an ini file through LoadSortConditions and SaveSortConditions. The constructor builds the
 * groups, wires the buttons and loads the stored conditions; only OK writes anything.
 * FollowChoices keeps the levels in order: a level is enabled only while the one above it is
 * enabled and names a field, so clearing a level resets and disables every level below it. Load
 * and Clear All block the combo-box signals while they change indices and then call FollowChoices
 * once.
 */
#include "orvelle/desk/SortForm.h"

#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvelle {

// Index 0, "(none)", is the no-field choice that FollowChoices and Clear All rely on; the order
// here fixes the combo-box indices.
const std::array<const char*, 7>& TSortForm::FieldNames() {
    static const std::array<const char*, 7> names = {"(none)",   "Created",  "Due Date", "Start Date",
                                                     "Subject", "Priority", "%Complete"};
    return names;
}

TSortForm::TSortForm(std::string iniPath, QWidget* parent) : QDialog(parent), FIniPath(std::move(iniPath)) {
    setObjectName(QStringLiteral("SortForm"));
    setWindowTitle(QStringLiteral("Sort"));
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps its size fixed to what its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < 3; ++i) {
        FGroups[i] = new QGroupBox(i == 0 ? QStringLiteral("Sort items by") : QStringLiteral("Then by"), this);
        FGroups[i]->setObjectName(QStringLiteral("gbSort%1").arg(i));
        auto* row = new QHBoxLayout(FGroups[i]);
        FFields[i] = new QComboBox(FGroups[i]);
        FFields[i]->setObjectName(QStringLiteral("cbField%1").arg(i));
        for (const char* name : FieldNames()) FFields[i]->addItem(QString::fromUtf8(name));
        FAscending[i] = new QRadioButton(QStringLiteral("Ascending"), FGroups[i]);
        FAscending[i]->setObjectName(QStringLiteral("rbAscending%1").arg(i));
        FDescending[i] = new QRadioButton(QStringLiteral("Descending"), FGroups[i]);
        FDescending[i]->setObjectName(QStringLiteral("rbDescending%1").arg(i));
        auto* pair = new QVBoxLayout;
        pair->addWidget(FAscending[i]);
        pair->addWidget(FDescending[i]);
        row->addWidget(FFields[i], 1);
        row->addLayout(pair);
        layout->addWidget(FGroups[i]);
        // Any change of a level's field re-applies the ordering rule to the levels below it.
        connect(FFields[i], &QComboBox::currentIndexChanged, this, [this] { FollowChoices(); });
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* clear = buttons->addButton(QStringLiteral("Clear All"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("btnClearAll"));
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOKClick(); }); });
    // Cancel closes without writing the file.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, [this] { btnClearAllClick(); });

    Load(LoadSortConditions(FIniPath));
}

void TSortForm::Load(const TSortConditions& conditions) {
    {
        // Programmatic changes emit change signals too; the groups follow once, below.
        std::array<std::unique_ptr<QSignalBlocker>, 3> blocked;
        // The blockers live in the inner scope, so signals flow again before FollowChoices runs.
        for (int i = 0; i < 3; ++i) blocked[i] = std::make_unique<QSignalBlocker>(FFields[i]);
        for (int i = 0; i < 3; ++i) {
            const int at = FFields[i]->findText(ToQString(conditions[i].FieldName));
            // A field name the list lacks sorts by the stamp; it is kept rather than lost on OK.
            if (at >= 0) FFields[i]->setCurrentIndex(at);
            else {
                // e.g. a stored field "Location" is appended as an eighth item and selected, so
                // Conditions gives back "Location" unchanged.
                FFields[i]->addItem(ToQString(conditions[i].FieldName));
                FFields[i]->setCurrentIndex(FFields[i]->count() - 1);
            }
            // Both buttons are set, so the pair always shows the stored direction.
            FAscending[i]->setChecked(conditions[i].Ascending);
            FDescending[i]->setChecked(!conditions[i].Ascending);
        }
    }
    FollowChoices();
}

void TSortForm::FollowChoices() {
    // Level 0 is always enabled. Going top-down lets one pass cascade: with level 0 at "(none)",
    // level 1 is disabled and reset, and level 2 then sees a disabled group above it.
    for (int i = 1; i < 3; ++i) {
        const bool none = FFields[i - 1]->currentIndex() == 0 || !FGroups[i - 1]->isEnabled();
        FGroups[i]->setEnabled(!none);
        if (none && FFields[i]->currentIndex() != 0) {
            // Blocked so that the reset does not call FollowChoices again from inside itself.
            QSignalBlocker block(FFields[i]);
            FFields[i]->setCurrentIndex(0);
        }
    }
}

TSortConditions TSortForm::Conditions() const {
    TSortConditions c;
    for (int i = 0; i < 3; ++i) {
        // currentText is read rather than the index, so an appended unknown name is saved as it
        // came.
        c[i].FieldName = FromQString(FFields[i]->currentText());
        // Only Ascending is read; Descending is the other half of the same pair.
        c[i].Ascending = FAscending[i]->isChecked();
    }
    return c;
}

void TSortForm::btnOKClick() {
    SaveSortConditions(FIniPath, Conditions());
    accept();
}

void TSortForm::btnClearAllClick() {
    for (int i = 0; i < 3; ++i) {
        QSignalBlocker block(FFields[i]);
        // Directions are left as they are; FollowChoices below then disables levels 1 and 2.
        FFields[i]->setCurrentIndex(0);
    }
    FollowChoices();
}

}  // namespace orvelle
