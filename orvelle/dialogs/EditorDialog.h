#pragma once
// What the two editors share: a modal dialog that marks an editor open for as long as it exists,
// comes back where the user left it (formpos.ini, a section per dialog) and reports through one
// message hook.
#include "quillet/Component.h"

#include <QDialog>
#include <functional>
#include <string>

class QBoxLayout;
class QPushButton;

namespace orvelle {

class TQuilletManager;

// The category field stands for an item's first category: an empty field removes it, others keep.
void SetFirstCategory(quillet::TextCollection& categories, const std::string& category);

class TEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Boxes with the application's title; tests replace it to read the messages.
    std::function<void(const std::string& text, bool error)> ShowMessage;

    // What the last check of the controls found: the message and the control to put right.
    bool IsValid = true;
    std::string ErrorText;
    QWidget* ErrorControl = nullptr;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    TEditorDialog(const char* name, const char* caption, QWidget* parent);
    ~TEditorDialog() override;
    void done(int result) override;
    // Checks the controls (the editor's own Validate); false, with the reason shown, when the
    // item cannot be saved now: a control is wrong, or a synchronisation is running.
    bool MaySave();
    virtual bool Validate() = 0;
    // OK (the default button, running `save`) and Cancel at the bottom of `root`.
    void AddButtons(QBoxLayout* root, std::function<void()> save);
    // After a successful save: remembers the calendar chosen (when not empty) as the last used
    // and closes with OK.
    void Saved(const std::string& calendarChoice);
};

}  // namespace orvelle
