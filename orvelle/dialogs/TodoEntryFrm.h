#pragma once
// The to-do editor: a modal dialog over one to-do. Like the event editor it edits a copy, swaps it
// in once the file is saved, and rewrites only what the user changed.
#include "quillet/Todo.h"

#include <QDate>
#include "orvelle/dialogs/EditorDialog.h"
#include "orvelle/dialogs/NoneDateEdit.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace orvelle {

class TQuilletManager;

// The priorities files hold for High, Normal and Low, and the choice a stored priority reads as.
int PriorityOfChoice(int choice);
int ChoiceOfPriority(int priority);

class TTodoEntryForm : public TEditorDialog {
    Q_OBJECT
public:
    explicit TTodoEntryForm(TQuilletManager& manager, QWidget* parent = nullptr);

    quillet::TodoPtr TheTodo;
    bool IsEdit = false;

    void Prepare();
    bool SaveTodo();

    // A date picker in its no-date state shows "None".
    static bool IsNone(const TNoneDateEdit* picker);
    static void SetNone(TNoneDateEdit* picker);

    QLineEdit* edtSummary = nullptr;
    TNoneDateEdit* dtpStart = nullptr;
    TNoneDateEdit* dtpDue = nullptr;
    QComboBox* cbStatus = nullptr;
    QComboBox* cbPrioity = nullptr;
    QSpinBox* edtComplete = nullptr;
    QPlainTextEdit* mmDesc = nullptr;
    QComboBox* cbCalendars = nullptr;
    QComboBox* cbCategory = nullptr;
    QLabel* lblInfo = nullptr;

private:
    void UpdateCalendarInfo();
    bool Validate() override;
    void WriteDate(quillet::Date_Time& value, const TNoneDateEdit* picker);

    TQuilletManager& FManager;
    struct TLoaded {
        std::string Summary, Description, Category;
        QDate Start, Due;  // null for none
        int Status = -1, Priority = -1, Percent = 0;
    } FLoaded;
    bool FReadOnly = false;
};

}  // namespace orvelle
