#pragma once
// "Manage calendars": the calendar list with the focused entry's properties; colour, remove,
// "Save as", and adding or exporting through the calendar wizard. Every change is made on a copy
// of the list; OK commits it, saves callist.xml and reloads the calendars, Cancel leaves
// everything as it was.
#include "orvelle/core/callist.h"
#include "orvelle/dialogs/CalWizardContext.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace orvelle {

// The file's last-write time as the user reads dates and times; empty when there is no such file
// or it is a folder.
std::string FileModifiedText(const std::string& path);

class TQuilletManagerForm : public QDialog {
    Q_OBJECT
public:
    TQuilletManagerForm(TCalendarDialogContext& context, QWidget* parent = nullptr);
    ~TQuilletManagerForm() override;

    // The copy the dialog changes.
    TXMLCalListType WorkingList() { return FWorking.CalList(); }
    // The focused entry's index, -1 for none.
    int FocusedIndex() const;
    void SetFocusedIndex(int index);

    // What asks the user; tests replace them.
    std::function<void(const std::string& text, bool error)> ShowMessage;
    std::function<bool(const std::string& question)> AskYesNo;
    std::function<std::string()> AskSaveFileName;  // empty when cancelled
    std::function<bool(std::uint32_t& color)> AskColor;
    // Opens the wizard on the working copy; `exportFile` set (maybe empty) for the export route.
    // True when it changed the list.
    std::function<bool(TCalendarDialogContext& working, bool exportRoute, const std::string& exportFile)> OpenWizard;

    void FillCalendarTree();
    void NewClick();
    void ExportClick();
    void RemoveClick();
    void SaveAsClick();
    void ColorClick();
    void OKClick();
    // Enables or disables what a running sync forbids, and says why.
    void UpdateSyncState();

protected:
    void done(int result) override;

private:
    void ShowCalendarProperties();
    void SetColor(std::uint32_t color);

    TCalendarDialogContext& FContext;
    TCalendarListDocument FWorking;
    TCalendarDialogContext FWorkingContext;
    QTimer FSyncPoll;

    QTreeWidget* FTree = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnExport = nullptr;
    QLineEdit* edtPath = nullptr;
    QLineEdit* edtLink = nullptr;
    QLineEdit* edtModified = nullptr;
    QLabel* lblColor = nullptr;
    QPushButton* btnColor = nullptr;
    QLabel* lblSyncing = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace orvelle
