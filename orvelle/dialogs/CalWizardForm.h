#pragma once
// "Add Calendar": the wizard through which a calendar enters the calendar list. Routes: a local
// file (existing or new), the account's own Google calendars, public calendars from
// PublicCalList.xml, a calendar published at an address, and the export of a local file to a Google calendar (opened by the calendar
// list dialog). Every route appends its entries to the list it was handed; the opener saves and
// reloads. The service calls run off the user-interface thread behind a wait panel.
#include "orvelle/dialogs/CalWizardContext.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vantrel {
class gCalendarCollection;
}

namespace orvelle {

class TPublicCalFrame;
class TXMLCalListType;

class TCalWizardForm : public QDialog {
    Q_OBJECT
public:
    enum TPage {
        pgStart, pgLocal, pgExportFile, pgPersonal, pgPublic, pgExportAccount, pgExportTarget, pgInternet, kPageCount
    };

    TCalWizardForm(TCalendarDialogContext& context, QWidget* parent = nullptr);
    ~TCalWizardForm() override;

    // Set by the preferences dialog: every completed Finish also saves the list.
    bool AccountMode = false;
    // The export route alone, on page 2; `fileName` fills its file edit.
    void BeginExport(const std::string& fileName = {});

    int ActivePage() const;
    bool PageEnabled(int page) const { return FEnabled[page]; }
    // Entries this wizard appended to the list, whatever its result: downloaded calendars stay listed.
    int AddedCount() const { return FAdded; }
    // A service call is under way.
    bool Busy() const { return FBusy; }
    // The account the export route signed in with (the preferences dialog takes it over).
    const std::string& ExportUser() const { return FExportUser; }
    const std::string& ExportPassword() const { return FExportPassword; }

    // Boxes with the application's title (error icon, or none); tests replace them.
    std::function<void(const std::string& text, bool error)> ShowMessage;
    // The browse buttons' file dialog: the name chosen, empty when cancelled.
    std::function<std::string(bool mustExist)> AskFileName;

    void Next();
    void Back();
    void Finish();

protected:
    void reject() override;

private:
    QWidget* BuildStartPage();
    QWidget* BuildLocalPage();
    QWidget* BuildExportFilePage();
    QWidget* BuildPersonalPage();
    QWidget* BuildPublicPage();
    QWidget* BuildExportAccountPage();
    QWidget* BuildExportTargetPage();
    QWidget* BuildInternetPage();
    QWidget* FileRow(QLineEdit*& edit, const char* editName, const char* browseName, bool mustExist);

    TXMLCalListType List() const;
    void GoTo(int page);
    void UpdateButtons();
    void SetBusy(bool busy);
    // Runs `work` off the user-interface thread behind the wait panel; `done` back on it.
    void RunLong(std::function<void()> work, std::function<void(std::exception_ptr)> done);
    std::string Validate(int page) const;
    bool CheckPage(int page);
    std::uint32_t NewColor();
    void Completed(bool close);
    void Retrieve();
    void FillPersonalList();
    void UpdatePersonalFinish();
    void FinishLocal();
    void FinishPersonal();
    void FinishPublic();
    void FinishExport();
    void QueryExportTargets();
    void FinishInternet();

    TCalendarDialogContext& FContext;
    std::array<bool, kPageCount> FEnabled{};
    std::array<QString, kPageCount> FTitles, FSubtitles;
    bool FBusy = false;
    int FAdded = 0;
    std::shared_ptr<bool> FAbandon;
    std::mt19937 FRandom;

    std::shared_ptr<vantrel::gCalendarCollection> FCollection;        // what "Retrieve" listed
    std::string FPersonalUser, FPersonalPassword;                      // its account
    std::shared_ptr<vantrel::gCalendarCollection> FExportCollection;  // the export route's own calendars
    std::string FExportUser, FExportPassword;

    QLabel* FTitle = nullptr;
    QLabel* FSubtitle = nullptr;
    QStackedWidget* FPages = nullptr;
    QLabel* FWait = nullptr;
    QRadioButton* rbLocal = nullptr;
    QRadioButton* rbPersonal = nullptr;
    QRadioButton* rbPublic = nullptr;
    QRadioButton* rbExport = nullptr;
    QRadioButton* rbInternet = nullptr;
    QLineEdit* edtAddress = nullptr;
    QLineEdit* edtInternetName = nullptr;
    QLineEdit* edtLocalFile = nullptr;
    QLineEdit* edtExportFile = nullptr;
    QLineEdit* edtAccount = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* chkSavePassword = nullptr;
    QPushButton* btnRetrieve = nullptr;
    QListWidget* lstCalendars = nullptr;
    TPublicCalFrame* FPublicFrame = nullptr;
    QLineEdit* edtExportAccount = nullptr;
    QLineEdit* edtExportPassword = nullptr;
    QRadioButton* rbNewCalendar = nullptr;
    QLineEdit* edtCalendarName = nullptr;
    QRadioButton* rbExistingCalendar = nullptr;
    QComboBox* cbCalendars = nullptr;
    QCheckBox* chkAutoSync = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnFinish = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace orvelle
