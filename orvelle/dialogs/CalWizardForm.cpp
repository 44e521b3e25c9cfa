/*
 * The modal "Add Calendar" wizard: a stack of eight pages, where the radio choice on the start
 * page decides which pages FEnabled leaves reachable. Next and Back walk to the nearest enabled
 * page. Finish validates the current page and runs the FinishX step of its route, which writes
 * entries into the context's list and calls Completed. Service calls go through RunLong, which
 * runs the work in a TCalWizardTask while SetBusy locks the buttons and shows the wait panel. A
 * shared FAbandon flag is set on Cancel or destruction so that a late result is not wanted.
 * ShowMessage and AskFileName are function members assigned in the constructor, so every message
 * and file prompt goes through them.
 */
#include "orvelle/dialogs/CalWizardForm.h"

#include "orvelle/core/callist.h"
#include "orvelle/dialogs/CalWizardEntries.h"
#include "orvelle/dialogs/CalWizardTask.h"
#include "orvelle/dialogs/PublicCalFrame.h"
#include "orvelle/qt/Guarded.h"
#include "orvelle/qt/QtText.h"
#include "quillet/iCalendar.h"
#include "vantrel/gCalendarCollection.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>

namespace orvelle {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWaitText = "Please wait for a few minutes while sync the calendars....";

QLabel* Hint(const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setWordWrap(true);
    return l;
}

}  // namespace

TCalWizardForm::TCalWizardForm(TCalendarDialogContext& context, QWidget* parent)
    : QDialog(parent), FContext(context),
      FRandom(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    setObjectName("TCalWizardForm");
    setWindowTitle("Add Calendar");
    setModal(true);
    ShowMessage = [this](const std::string& text, bool error) {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, QApplication::applicationName(),
                        ToQString(text), QMessageBox::Ok, this);
        box.exec();
    };
    AskFileName = [this](bool mustExist) {
        QFileDialog dialog(this, QString(), ToQString(FContext.DocumentFolder), "Calendar files (*.ics)");
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // The local route accepts both existing and new file names, so choosing an existing file
        // must not raise an overwrite prompt.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return FromQString(dialog.selectedFiles().first());
    };

    // FTitles and FSubtitles are indexed by page number. Their order must match the order of the
    // pages added below and the pg constants.
    FTitles = {"Add calendar", "Local calendar file", "Add existing calendar file", "Import personal Google Calendar",
               "Import public Google calendar", "Google Account", "Select Google Calendar", "Calendar on the Internet"};
    FSubtitles = {"Add a calendar to show on the desktop",
                  "create a new calendar file or add an existing calendar file",
                  "Add an existing calendar file on local computer",
                  "Import the calendars owned by your Google account",
                  "Please use your personal Google Calendar to get other popular calendars.",
                  "Sign in Google to export local calendar",
                  "Select Google calendar as destination",
                  "A read-only calendar published at an address"};

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QFrame;
    header->setObjectName("pnlHeader");
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, hp.color(QPalette::Base));
    header->setPalette(hp);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 16, 10);
    FTitle = new QLabel;
    FTitle->setObjectName("lblTitle");
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FSubtitle = new QLabel;
    FSubtitle->setObjectName("lblSubtitle");
    headerLayout->addWidget(FTitle);
    headerLayout->addWidget(FSubtitle);
    root->addWidget(header);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);

    FPages = new QStackedWidget;
    // The position of each page in the stack is its page number. GoTo, FEnabled and the title
    // arrays all rely on this order.
    for (QWidget* page : {BuildStartPage(), BuildLocalPage(), BuildExportFilePage(), BuildPersonalPage(),
                          BuildPublicPage(), BuildExportAccountPage(), BuildExportTargetPage(), BuildInternetPage()})
        FPages->addWidget(page);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 6);
    body->setSpacing(6);
    body->addWidget(FPages, 1);
    FWait = new QLabel(kWaitText);
    FWait->setObjectName("pnlWait");
    FWait->setFrameShape(QFrame::StyledPanel);
    FWait->setAlignment(Qt::AlignCenter);
    FWait->setMinimumHeight(28);
    FWait->hide();
    body->addWidget(FWait);
    root->addLayout(body, 1);

    auto* line2 = new QFrame;
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    root->addWidget(line2);
    auto* bar = new QWidget;
    bar->setFixedHeight(42);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    btnBack = new QPushButton("< &Back");
    btnNext = new QPushButton("&Next >");
    btnFinish = new QPushButton("&Finish");
    btnCancel = new QPushButton("Cancel");
    btnBack->setObjectName("btnBack");
    btnNext->setObjectName("btnNext");
    btnFinish->setObjectName("btnFinish");
    btnCancel->setObjectName("btnCancel");
    // Auto-default is turned off so that only the button chosen in UpdateButtons answers Enter.
    for (QPushButton* b : {btnBack, btnNext, btnFinish, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Index 3 in the layout falls after the stretch, Back and Next, so the gap sits between Next
    // and Finish.
    buttons->insertSpacing(3, 8);
    root->addWidget(bar);
    connect(btnBack, &QPushButton::clicked, this, [this] { RunGuarded([this] { Back(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { Next(); }); });
    connect(btnFinish, &QPushButton::clicked, this, [this] { RunGuarded([this] { Finish(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(504, 340);

    // The stored account fills both sign-in pages.
    std::string user, password;
    // ReadAccount may be unset, in which case both sign-in pages start empty.
    if (FContext.ReadAccount) FContext.ReadAccount(user, password);
    for (QLineEdit* e : {edtAccount, edtExportAccount}) e->setText(ToQString(user));
    for (QLineEdit* e : {edtPassword, edtExportPassword}) e->setText(ToQString(password));

    // Every page starts reachable. Next from the start page narrows this to the chosen route, and
    // BeginExport narrows it to the export pages.
    FEnabled.fill(true);
    GoTo(pgStart);
}

TCalWizardForm::~TCalWizardForm() {
    // Tells a task still running from RunLong that its result is no longer wanted once the form is
    // gone.
    if (FAbandon) *FAbandon = true;
}

// Requires a non-null FContext.List. Every call returns a handle onto the same document.
TXMLCalListType TCalWizardForm::List() const { return FContext.List->CalList(); }

QWidget* TCalWizardForm::FileRow(QLineEdit*& edit, const char* editName, const char* browseName, bool mustExist) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit;
    edit->setObjectName(editName);
    auto* browse = new QPushButton("...");
    browse->setObjectName(browseName);
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    h->addWidget(edit, 1);
    h->addWidget(browse);
    // The pointer is copied because `edit` refers to the member that is being set. The lambda must
    // keep the widget pointer itself.
    QLineEdit* target = edit;
    connect(browse, &QPushButton::clicked, this, [this, target, mustExist] {
        RunGuarded([&] {
            const std::string picked = AskFileName(mustExist);
            // A picked name always gets ".ics", so choosing a file typed as "Home" in the dialog
            // fills in "Home.ics".
            if (!picked.empty()) target->setText(ToQString(WithCalendarExtension(picked)));
        });
    });
    return row;
}

QWidget* TCalWizardForm::BuildStartPage() {
    auto* page = new QWidget;
    page->setObjectName("Page0");
    auto* v = new QVBoxLayout(page);
    v->addWidget(Hint("Please select the option and click Next to continue"));
    v->addSpacing(6);
    rbLocal = new QRadioButton("Local calendar");
    rbPersonal = new QRadioButton("Google personal calendar");
    rbPublic = new QRadioButton("Google public calendar");
    rbExport = new QRadioButton("Export local calendar to Google");
    rbLocal->setObjectName("rbLocal");
    rbPersonal->setObjectName("rbPersonal");
    rbPublic->setObjectName("rbPublic");
    rbExport->setObjectName("rbExport");
    // rbExport is set only by BeginExport. It is left out of the focus choice in GoTo.
    rbExport->hide();  // reached from the calendar list dialog only
    rbInternet = new QRadioButton("Calendar on the Internet");
    rbInternet->setObjectName("rbInternet");
    rbLocal->setChecked(true);
    // The buttons share one parent widget, so Qt makes them exclusive without a button group.
    for (QRadioButton* r : {rbLocal, rbPersonal, rbPublic, rbInternet, rbExport}) v->addWidget(r);
    v->addStretch(1);
    return page;
}

QWidget* TCalWizardForm::BuildLocalPage() {
    auto* page = new QWidget;
    page->setObjectName("Page1");
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel("File name"));
    v->addWidget(FileRow(edtLocalFile, "edtLocalFile", "btnBrowseLocal", false));
    v->addWidget(Hint("Select an existing file or type a new file name to create a new calendar"));
    v->addStretch(1);
    return page;
}

QWidget* TCalWizardForm::BuildExportFilePage() {
    auto* page = new QWidget;
    page->setObjectName("Page2");
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel("File name"));
    v->addWidget(FileRow(edtExportFile, "edtExportFile", "btnBrowseExport", true));
    v->addWidget(Hint("Select an existing calendar file to export to Google Calendar"));
    v->addStretch(1);
    return page;
}

namespace {
QLineEdit* PasswordEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
}  // namespace

QWidget* TCalWizardForm::BuildPersonalPage() {
    auto* page = new QWidget;
    page->setObjectName("Page3");
    auto* grid = new QHBoxLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Account"));
    edtAccount = new QLineEdit;
    edtAccount->setObjectName("edtAccount");
    left->addWidget(edtAccount);
    left->addWidget(new QLabel("Password"));
    edtPassword = PasswordEdit("edtPassword");
    left->addWidget(edtPassword);
    chkSavePassword = new QCheckBox("Save password");
    chkSavePassword->setObjectName("chkSavePassword");
    chkSavePassword->setChecked(true);
    left->addWidget(chkSavePassword);
    btnRetrieve = new QPushButton("Retrieve");
    btnRetrieve->setObjectName("btnRetrieve");
    btnRetrieve->setAutoDefault(false);
    left->addWidget(btnRetrieve);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Calendar"));
    lstCalendars = new QListWidget;
    lstCalendars->setObjectName("lstCalendars");
    right->addWidget(lstCalendars, 1);
    grid->addLayout(left, 2);
    grid->addSpacing(12);
    grid->addLayout(right, 3);
    connect(btnRetrieve, &QPushButton::clicked, this, [this] { RunGuarded([this] { Retrieve(); }); });
    // Checking or unchecking a listed calendar updates whether Finish may be pressed.
    connect(lstCalendars, &QListWidget::itemChanged, this, [this] { UpdatePersonalFinish(); });
    return page;
}

QWidget* TCalWizardForm::BuildPublicPage() {
    auto* page = new QWidget;
    page->setObjectName("Page4");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel("Popular calendars"));
    FPublicFrame = new TPublicCalFrame;
    v->addWidget(FPublicFrame, 1);
    return page;
}

QWidget* TCalWizardForm::BuildExportAccountPage() {
    auto* page = new QWidget;
    page->setObjectName("Page5");
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel("Account"));
    edtExportAccount = new QLineEdit;
    edtExportAccount->setObjectName("edtExportAccount");
    v->addWidget(edtExportAccount);
    v->addWidget(new QLabel("Password"));
    edtExportPassword = PasswordEdit("edtExportPassword");
    v->addWidget(edtExportPassword);
    v->addStretch(1);
    return page;
}

QWidget* TCalWizardForm::BuildExportTargetPage() {
    auto* page = new QWidget;
    page->setObjectName("Page6");
    auto* v = new QVBoxLayout(page);
    rbNewCalendar = new QRadioButton("Create a new Google calendar ");
    rbNewCalendar->setObjectName("rbNewCalendar");
    edtCalendarName = new QLineEdit;
    edtCalendarName->setObjectName("edtCalendarName");
    rbExistingCalendar = new QRadioButton("Export to an existing Google calendar");
    rbExistingCalendar->setObjectName("rbExistingCalendar");
    rbExistingCalendar->setChecked(true);
    cbCalendars = new QComboBox;
    cbCalendars->setObjectName("cbCalendars");
    cbCalendars->setEditable(false);
    auto row = [](const char* label, QWidget* field) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(24, 0, 0, 0);
        h->addWidget(new QLabel(label));
        h->addWidget(field, 1);
        return h;
    };
    v->addWidget(rbNewCalendar);
    v->addLayout(row("Calendar Name", edtCalendarName));
    v->addWidget(rbExistingCalendar);
    v->addLayout(row("Calendar Name", cbCalendars));
    chkAutoSync = new QCheckBox("Sync local calendar file with Google automatically");
    chkAutoSync->setObjectName("chkAutoSync");
    chkAutoSync->setChecked(true);
    v->addSpacing(6);
    v->addWidget(chkAutoSync);
    v->addStretch(1);
    // textEdited fires only on the user's typing, not on setText, so filling the field from code
    // does not switch the choice.
    connect(edtCalendarName, &QLineEdit::textEdited, this, [this] { rbNewCalendar->setChecked(true); });
    // activated fires only when the user picks an entry, so filling the combo box from code leaves
    // the radio choice alone.
    connect(cbCalendars, &QComboBox::activated, this, [this] { rbExistingCalendar->setChecked(true); });
    return page;
}

int TCalWizardForm::ActivePage() const { return FPages->currentIndex(); }

void TCalWizardForm::GoTo(int page) {
    FPages->setCurrentIndex(page);
    FTitle->setText(FTitles[page]);
    FSubtitle->setText(FSubtitles[page]);
    if (page == pgPublic) {
        try {
            // The public list is reloaded each time the page is shown. The callback lets the frame
            // mark calendars whose identifier is already a GoogleName in the list. A load failure
            // is reported, but the page still opens.
            FPublicFrame->LoadPublicCalendars(FContext.DataFolder + "PublicCalList.xml",
                                              [this](const std::string& id) { return ExistsInCalendarList(List(), id); });
        } catch (const std::exception& e) {
            ShowMessage(e.what(), true);
        }
    }
    UpdateButtons();
    // The focus in the page's first field.
    QWidget* first = nullptr;
    switch (page) {
    case pgStart:
        // Focus goes to the checked route, so Enter or Space acts on the current choice.
        for (QRadioButton* r : {rbLocal, rbPersonal, rbPublic, rbInternet})
            if (r->isChecked()) first = r;
        break;
    case pgLocal: first = edtLocalFile; break;
    case pgExportFile: first = edtExportFile; break;
    case pgPersonal: first = edtAccount; break;
    case pgPublic: first = FPublicFrame->Tree(); break;
    case pgExportAccount: first = edtExportAccount; break;
    case pgExportTarget: first = rbExistingCalendar->isChecked() ? static_cast<QWidget*>(cbCalendars) : edtCalendarName; break;
    case pgInternet: first = edtAddress; break;
    }
    if (first) first->setFocus();
}

void TCalWizardForm::UpdateButtons() {
    const int page = ActivePage();
    // These pages end a route, so they show Finish in place of Next.
    const bool finishPage =
        page == pgLocal || page == pgPersonal || page == pgPublic || page == pgExportTarget || page == pgInternet;
    // Back is hidden on the export file page, whether it was reached from the start page or
    // through BeginExport.
    btnBack->setVisible(page != pgExportFile);
    btnNext->setVisible(!finishPage);
    btnFinish->setVisible(finishPage);
    bool hasBefore = false;
    // Back is enabled only when some earlier page is reachable; FEnabled is scanned from the page
    // just before down to page 0.
    for (int p = page - 1; p >= 0; --p) hasBefore = hasBefore || FEnabled[p];
    btnBack->setEnabled(!FBusy && page != pgStart && hasBefore);
    btnNext->setEnabled(!FBusy);
    btnFinish->setEnabled(!FBusy);
    // On the personal page, the list's checked items may further restrict Finish once the form is
    // not busy.
    if (page == pgPersonal && !FBusy) UpdatePersonalFinish();
    (finishPage ? btnFinish : btnNext)->setDefault(true);
}

void TCalWizardForm::SetBusy(bool busy) {
    FBusy = busy;
    FWait->setVisible(busy);
    // Only the current page is disabled. The others are hidden while busy, because navigation is
    // locked.
    FPages->currentWidget()->setEnabled(!busy);
    UpdateButtons();
}

void TCalWizardForm::RunLong(std::function<void()> work, std::function<void(std::exception_ptr)> done) {
    SetBusy(true);
    // Each run gets a fresh flag, so setting the old one cannot affect a later run, and the
    // destructor or Cancel marks the current one.
    FAbandon = std::make_shared<bool>(false);
    TCalWizardTask::Start(
        this, std::move(work),
        [this, done = std::move(done)](std::exception_ptr error) {
            // The form is unlocked before `done` runs, so `done` can move to another page or start
            // a new run. Its exceptions are caught by RunGuarded.
            SetBusy(false);
            RunGuarded([&] { done(error); });
        },
        FAbandon);
}

void TCalWizardForm::reject() {
    // Cancel also abandons a service call under way; its outcome is no longer wanted.
    if (FAbandon) *FAbandon = true;
    QDialog::reject();
}

void TCalWizardForm::BeginExport(const std::string& fileName) {
    rbExport->setChecked(true);
    // Only the start page and the three export pages stay reachable, so Next walks the file,
    // account and target pages in order.
    FEnabled.fill(false);
    FEnabled[pgStart] = true;
    FEnabled[pgExportFile] = FEnabled[pgExportAccount] = FEnabled[pgExportTarget] = true;
    edtExportFile->setText(ToQString(fileName));
    GoTo(pgExportFile);
}

std::string TCalWizardForm::Validate(int page) const {
    // A field of only spaces counts as empty.
    auto empty = [](const QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    std::string message;
    switch (page) {
    case pgLocal:
        if (empty(edtLocalFile)) message = "File name can not be empty";
        break;
    case pgPersonal:
        if (empty(edtAccount)) message = "Account can not be empty";
        // The password is not trimmed. When both fields are empty, the later password message is
        // the one shown.
        if (edtPassword->text().isEmpty()) message = "Password can not be empty";
        break;
    case pgExportFile: {
        if (empty(edtExportFile)) message = "File name can not be empty";
        std::error_code ec;
        // The file must be an existing regular file, so a folder name is rejected too.
        if (!empty(edtExportFile) && !fs::is_regular_file(FromQString(edtExportFile->text().trimmed()), ec))
            message = "File does not exist";
        break;
    }
    case pgExportAccount:
        if (empty(edtExportAccount)) message = "Account can not be empty.";
        if (edtExportPassword->text().isEmpty()) message = "Password can not be empty";
        break;
    case pgExportTarget:
        if (rbNewCalendar->isChecked() && empty(edtCalendarName)) message = "Calendar title can not be empty.";
        if (rbExistingCalendar->isChecked() && cbCalendars->currentIndex() < 0)
            message = "Choose the Google calendar to export to.";
        break;
    // The address is passed untrimmed. ValidateInternetAddress trims it for its emptiness check.
    case pgInternet: message = ValidateInternetAddress(List(), FromQString(edtAddress->text())); break;
    default: break;
    }
    return message;
}

bool TCalWizardForm::CheckPage(int page) {
    const std::string message = Validate(page);
    if (message.empty()) return true;
    ShowMessage(message, true);
    return false;
}

void TCalWizardForm::Next() {
    if (FBusy) return;
    const int page = ActivePage();
    if (page == pgStart) {
        // Leaving the start page recomputes the route from whichever radio button is checked,
        // discarding an earlier choice.
        FEnabled.fill(false);
        FEnabled[pgStart] = true;
        if (rbLocal->isChecked()) FEnabled[pgLocal] = true;
        if (rbPersonal->isChecked()) FEnabled[pgPersonal] = true;
        if (rbPublic->isChecked()) FEnabled[pgPublic] = true;
        if (rbExport->isChecked()) FEnabled[pgExportFile] = FEnabled[pgExportAccount] = FEnabled[pgExportTarget] = true;
        if (rbInternet->isChecked()) FEnabled[pgInternet] = true;
    }
    // The export file page is checked before moving on. The other non-final pages need no check to
    // leave.
    if (page == pgExportFile && !CheckPage(page)) return;
    if (page == pgExportAccount) {
        // Next does not move on from the account page itself. QueryExportTargets takes over after
        // validation.
        if (CheckPage(page)) QueryExportTargets();
        return;
    }
    // Moves to the first reachable page after the current one, or stays put when there is none.
    for (int p = page + 1; p < kPageCount; ++p)
        if (FEnabled[p]) return GoTo(p);
}

void TCalWizardForm::Back() {
    if (FBusy) return;
    for (int p = ActivePage() - 1; p >= 0; --p)
        if (FEnabled[p]) return GoTo(p);
}

void TCalWizardForm::Finish() {
    if (FBusy) return;
    const int page = ActivePage();
    // Finish always validates the current page before its route's step runs.
    if (!CheckPage(page)) return;
    switch (page) {
    case pgLocal: FinishLocal(); break;
    case pgPersonal: FinishPersonal(); break;
    case pgPublic: FinishPublic(); break;
    case pgExportTarget: FinishExport(); break;
    case pgInternet: FinishInternet(); break;
    default: break;
    }
}

std::uint32_t TCalWizardForm::NewColor() {
    const std::string text = RandomCalendarColor(FContext.DataFolder, FRandom);
    try {
        // A line from color.ini that does not parse falls back to the fixed colour, so a new
        // calendar always gets a colour.
        return RgbTextToCalendarColor(text);
    } catch (const EConvertError&) {
        return RgbTextToCalendarColor(kFallbackCalendarColor);
    }
}

void TCalWizardForm::Completed(bool close) {
    // The list is saved only when AccountMode is set, SaveList is provided and at least one entry
    // was added during this wizard.
    if (AccountMode && FAdded > 0 && FContext.SaveList) FContext.SaveList();
    if (close) accept();
}

// --- Local calendar ---

void TCalWizardForm::FinishLocal() {
    // The typed name is trimmed and given ".ics", so "Home" becomes "Home.ics".
    std::string path = WithCalendarExtension(FromQString(edtLocalFile->text().trimmed()));
    // A bare name is a calendar in the documents folder, not in whatever folder Orvelle started in.
    if (!fs::path(path).is_absolute()) path = FContext.DocumentFolder + path;
    // The resolved path is written back, so the messages below and the field show the same path.
    edtLocalFile->setText(ToQString(path));
    // The file is compared after making both paths absolute, so a second entry can never name a
    // file that is already listed.
    if (FindCalendarByPath(List(), path) >= 0) {
        ShowMessage("This calendar file is already in the calendar list:\n" + path, true);
        return;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        ShowMessage("A folder of that name exists; type the name of a calendar file:\n" + path, true);
        return;
    }
    // A missing file is created as an empty calendar. An existing file is listed as it is, without
    // being read.
    if (!fs::exists(path, ec)) {
        try {
            quillet::iCalendar::Create()->SaveToFile(path);
        } catch (const std::exception& e) {
            ShowMessage("The calendar file could not be created:\n" + path + "\n" + e.what(), true);
            return;
        }
    }
    // The entry is added only after the file exists on disk, so a failed creation leaves the list
    // untouched.
    AddLocalEntry(List(), path, NewColor());
    ++FAdded;
    Completed(true);
}

}  // namespace orvelle
