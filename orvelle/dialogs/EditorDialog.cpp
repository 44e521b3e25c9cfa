#include "orvelle/dialogs/EditorDialog.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/desk/FormPlacement.h"
#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMessageBox>

namespace orvelle {

namespace {
int OpenEditors = 0;

std::string PlacementFile() {
    const TGUITools* tools = GUITools();
    return tools ? tools->DataFolder() + "formpos.ini" : std::string();
}
}  // namespace

void SetFirstCategory(quillet::TextCollection& categories, const std::string& category) {
    if (category.empty()) {
        if (categories.Count() > 0) categories.Remove(1);
    } else if (categories.Count() > 0) {
        categories.Item(1)->SetValue(category);
    } else {
        auto text = std::make_shared<quillet::Text>();
        text->SetValue(category);
        categories.Add(text);
    }
}

TEditorDialog::TEditorDialog(const char* name, const char* caption, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    if (OpenEditors++ == 0) SetEditorOpen(true);
    if (GUITools())
        if (auto r = TFormPlacement(PlacementFile(), name).Restore()) move(KeepOnScreen(*r).topLeft());
    ShowMessage = [this](const std::string& text, bool error) {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, QApplication::applicationDisplayName(),
                        ToQString(text), QMessageBox::Ok, this);
        box.exec();
    };
}

// A sync run waits while an editor is open: the flag stands exactly as long as an editor lives.
TEditorDialog::~TEditorDialog() {
    if (--OpenEditors == 0 && EditorOpen()) SetEditorOpen(false);
}

void TEditorDialog::Saved(const std::string& calendarChoice) {
    if (!calendarChoice.empty()) {
        Settings().Task().SetLastUsedCalendar(calendarChoice);
        try {
            SaveSettings();
        } catch (const std::exception&) {
            // The event is saved; the remembered choice is a convenience only.
        }
    }
    accept();
}

void TEditorDialog::AddButtons(QBoxLayout* root, std::function<void()> save) {
    auto* buttons = new QDialogButtonBox;
    btnOK = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    btnCancel->setObjectName("btnCancel");
    root->addWidget(buttons);
    connect(btnOK, &QPushButton::clicked, this, std::move(save));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TEditorDialog::MaySave() {
    if (!Validate()) {
        ShowMessage(ErrorText, true);
        if (ErrorControl) ErrorControl->setFocus();
        return false;
    }
    if (Syncing()) {
        ShowMessage(kSyncingMessage, false);
        return false;
    }
    return true;
}

// The dialog comes back where the user left it, whether it closed with OK or Cancel.
void TEditorDialog::done(int result) {
    if (GUITools()) {
        try {
            TFormPlacement(PlacementFile(), objectName().toStdString()).Save(frameGeometry());
        } catch (const std::exception&) {
            // A position that cannot be stored is not worth an error box.
        }
    }
    QDialog::done(result);
}

}  // namespace orvelle
