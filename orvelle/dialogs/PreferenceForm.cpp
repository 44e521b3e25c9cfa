/*
 * Builds the modal preferences dialog: a list of page names on the left switches a stack of six
 * pages built in code, whose named controls are tagged with a settings group for TSettingBinding.
 * The constructor builds pages and buttons, then LoadControls reads config.xml and Setting.xml
 * through the binding and gathers failures into one message shown once the dialog appears. Any
 * watched edit enables Apply. OK and Apply write Setting.xml back and call the Apply hook, and
 * only OK stores the account. Outside work goes through the TPreferenceServices hooks.
 */
#include "orvelle/dialogs/PreferenceForm.h"
#include "orvelle/qt/Guarded.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/GetSetting.h"
#include "orvelle/core/Setting.h"
#include "orvelle/qt/QtMessageBox.h"
#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <vector>

namespace orvelle {

namespace {

// Sets the object name and, when a group is given, tags the widget with it through
// TSettingBinding::SetGroup. Controls created without a group, such as the buttons and account
// fields, get no tag.
template <typename T>
T* Named(T* widget, const char* name, const char* group = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    if (group) TSettingBinding::SetGroup(widget, group);
    return widget;
}

QCheckBox* Check(const char* name, const char* caption, const char* group) {
    return Named(new QCheckBox(QString::fromUtf8(caption)), name, group);
}

QRadioButton* Radio(const char* name, const char* caption, const char* group) {
    return Named(new QRadioButton(QString::fromUtf8(caption)), name, group);
}

QSpinBox* Spin(const char* name, int minimum, int maximum, const char* group) {
    auto* s = Named(new QSpinBox, name, group);
    // The range is inclusive at both ends: seHours takes 1 to 12, seDays 1 to 7.
    s->setRange(minimum, maximum);
    return s;
}

// Minutes between syncs: 5 and more, or 0 for none on a timer (a stored 0 stays 0 and shows so).
// The steps jump between 0 and 5; a typed 1 to 4 becomes 5.
class TSyncIntervalSpin : public QSpinBox {
public:
    // The special text replaces the minimum, 0. The check runs on editingFinished, so a typed 3
    // becomes 5 when Return is pressed or the field loses focus, not while typing.
    TSyncIntervalSpin() {
        setRange(0, 10000);
        setSpecialValueText(QStringLiteral("0 (off)"));
        connect(this, &QSpinBox::editingFinished, this, [this] {
            if (value() > 0 && value() < kLeast) setValue(kLeast);
        });
    }
    // Traced: at 0 an up step gives 5, and at 5 a down step gives 0. From 7 a down step goes
    // through QSpinBox to 6, then to 5.
    void stepBy(int steps) override {
        if (value() == 0 && steps > 0) setValue(kLeast);
        else if (value() == kLeast && steps < 0) setValue(0);
        else QSpinBox::stepBy(steps);
    }
    static constexpr int kLeast = 5;
};

QLineEdit* Edit(const char* name, const char* group) { return Named(new QLineEdit, name, group); }

// Radio buttons, one choice of several, in a titled box.
QGroupBox* Choices(const char* title, std::initializer_list<QRadioButton*> buttons, bool across = false) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    // Across puts the buttons in one row, with a stretch after them so they stay at the left;
    // otherwise they form a column.
    QBoxLayout* layout = across ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    for (QRadioButton* b : buttons) layout->addWidget(b);
    if (across) layout->addStretch(1);
    return box;
}

// "caption [spin] unit" on one line.
QHBoxLayout* SpinLine(const char* caption, QSpinBox* spin, const char* unit) {
    auto* line = new QHBoxLayout;
    // An empty caption adds no label; the weather page passes one because its check box stands
    // before the spin.
    if (*caption) {
        auto* label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(spin);
        line->addWidget(label);
    }
    line->addWidget(spin);
    // A null unit adds no label after the spin.
    if (unit) line->addWidget(new QLabel(QString::fromUtf8(unit)));
    line->addStretch(1);
    return line;
}

QWidget* Page(QLayout* layout) {
    auto* page = new QWidget;
    page->setLayout(layout);
    return page;
}

// Hidden controls keep values the dialog carries without showing them.
template <typename T>
T* Hidden(T* widget, QWidget* parent) {
    // Parenting to the page puts the widget among the dialog's children, which LoadControls hands
    // to the binding. Hiding keeps it out of sight, and isVisibleTo keeps it out of
    // FocusFirstField.
    widget->setParent(parent);
    widget->hide();
    return widget;
}

}  // namespace

// Missing ShowMessage and ChooseSoundFile hooks are filled with Qt defaults before anything can
// use them; each use of another hook checks it first.
TPreferenceForm::TPreferenceForm(std::string dataFolder, TPreferenceServices services, QWidget* parent)
    : QDialog(parent), FDataFolder(std::move(dataFolder)), FServices(std::move(services)) {
    setObjectName(QStringLiteral("PreferenceForm"));
    setWindowTitle(QStringLiteral("Setting"));
    setModal(true);
    if (!FServices.ShowMessage) {
        FServices.ShowMessage = [this](const std::string& text, bool error) {
            QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                            QApplication::applicationName(), ToQString(text), QMessageBox::Ok, this);
            box.exec();
        };
    }

    if (!FServices.ChooseSoundFile) {
        FServices.ChooseSoundFile = [this](const std::string& current) {
            return FromQString(QFileDialog::getOpenFileName(this, QStringLiteral("Reminder sound"), ToQString(current),
                                                            QStringLiteral("Sound File (*.wav)")));
        };
    }

    lbPages = Named(new QListWidget, "lbPages");
    lbPages->setSpacing(2);
    for (const char* name : kPageNames) lbPages->addItem(QString::fromLatin1(name));
    // The width comes from the widest page name plus both frame edges and a margin, so the list
    // never takes the pages' room.
    lbPages->setFixedWidth(lbPages->sizeHintForColumn(0) + 2 * lbPages->frameWidth() + 24);
    Pages = Named(new QStackedWidget, "Pages");
    // ShowPage uses the list's row as the stack index, so this order has to follow kPageNames and
    // kGooglePage.
    Pages->addWidget(BuildGeneralPage());
    Pages->addWidget(BuildAppearencePage());
    Pages->addWidget(BuildWeatherPage());
    Pages->addWidget(BuildEventPage());
    Pages->addWidget(BuildTaskPage());
    Pages->addWidget(BuildGooglePage());

    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    body->addWidget(lbPages);
    body->addWidget(Pages, 1);
    root->addLayout(body, 1);
    BuildButtons();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    root->addLayout(buttons);

    connect(lbPages, &QListWidget::currentRowChanged, this, [this](int row) { ShowPage(row); });
    // Runs after every control exists, because it hands all of the dialog's children to the
    // binding and reads the account fields.
    LoadControls();
    {
        // Blocked so that selecting the first row does not run ShowPage, and its focus move,
        // during construction; the stack is set directly below.
        const QSignalBlocker blocker(lbPages);
        lbPages->setCurrentRow(0);
    }
    Pages->setCurrentIndex(0);
}

QWidget* TPreferenceForm::BuildGeneralPage() {
    const char* g = "GeneralSetting";
    auto* layout = new QVBoxLayout;
    chkAppointment = Check("chkAppointment", "Display event", g);
    chkTask = Check("chkTask", "Display to-do", g);
    chkWeather = Check("chkWeather", "Display weather", g);
    chkRun = Check("chkRun", "Run the program at start up", g);
    chkAnnouncement = Check("chkAnnouncement", "Hourly time announcement", g);
    chkStartFromSunday = Check("chkStartFromSunday", "Sunday is the first day of the week", g);
    for (QWidget* w : std::vector<QWidget*>{chkAppointment, chkTask, chkWeather, chkRun, chkAnnouncement, chkStartFromSunday})
        layout->addWidget(w);
    auto* sound = new QLabel(QStringLiteral("Reminder sound"));
    edtReminderWav = Edit("edtReminderWav", g);
    sound->setBuddy(edtReminderWav);
    btnReminderWav = Named(new QPushButton(QStringLiteral("...")), "btnReminderWav");
    btnReminderWav->setFixedWidth(btnReminderWav->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    connect(btnReminderWav, &QPushButton::clicked, this, [this] { ChooseReminderWav(); });
    layout->addSpacing(6);
    layout->addWidget(sound);
    auto* line = new QHBoxLayout;
    line->addWidget(edtReminderWav, 1);
    line->addWidget(btnReminderWav);
    layout->addLayout(line);
    layout->addStretch(1);
    QWidget* page = Page(layout);
    // Created after Page because Hidden needs the page as parent; it has no place in the layout.
    chkNote = Hidden(Check("chkNote", "Display note", g), page);
    return page;
}

QWidget* TPreferenceForm::BuildAppearencePage() {
    const char* a = "AppearenceSetting";
    auto* layout = new QVBoxLayout;
    rbNormal = Radio("rbNormal", "Normal", a);
    rbTop = Radio("rbTop", "Always at the top", a);
    rbDesk = Radio("rbDesk", "Stay on the desktop ", a);
    layout->addWidget(Choices("Window mode", {rbNormal, rbTop, rbDesk}));

    auto* skinLabel = new QLabel(QStringLiteral("Choose skin"));
    cbbSkin = Named(new QComboBox, "cbbSkin", a);
    skinLabel->setBuddy(cbbSkin);
    btnEditSkin = Named(new QPushButton(QStringLiteral("Edit skin")), "btnEditSkin");
    connect(btnEditSkin, &QPushButton::clicked, this, [this] { EditSkinClick(); });
    auto* skinLine = new QHBoxLayout;
    skinLine->addWidget(skinLabel);
    skinLine->addWidget(cbbSkin, 1);
    skinLine->addWidget(btnEditSkin);
    layout->addLayout(skinLine);

    tbTrans = Named(new QSlider(Qt::Horizontal), "tbTrans", a);
    // Eleven positions: UpdateTransLabel shows the value times ten, so 7 reads 70% and 10 reads
    // 100%.
    tbTrans->setRange(0, 10);
    tbTrans->setPageStep(1);
    tbTrans->setTickPosition(QSlider::TicksBelow);
    lblTrans = Named(new QLabel, "lblTrans");
    // Wide enough for the longest text, 100%, so the slider does not shift as the label changes.
    lblTrans->setMinimumWidth(lblTrans->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    lblTrans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(tbTrans, &QSlider::valueChanged, this, [this] { UpdateTransLabel(); });
    auto* transLine = new QHBoxLayout;
    transLine->addWidget(new QLabel(QStringLiteral("Transparent")));
    transLine->addWidget(tbTrans, 1);
    transLine->addWidget(new QLabel(QStringLiteral("Opaque")));
    transLine->addWidget(lblTrans);
    layout->addSpacing(6);
    layout->addLayout(transLine);
    layout->addStretch(1);
    return Page(layout);
}

QWidget* TPreferenceForm::BuildWeatherPage() {
    const char* w = "weather";
    auto* layout = new QVBoxLayout;
    auto* cityLabel = new QLabel(QStringLiteral("Current  Location"));
    edtCityname = Edit("edtCityname", w);
    // The city changes only through Chan&ge..., which also fills the hidden source fields;
    // FocusFirstField skips this read-only edit.
    edtCityname->setReadOnly(true);
    cityLabel->setBuddy(edtCityname);
    btnChange = Named(new QPushButton(QStringLiteral("Chan&ge...")), "btnChange");
    connect(btnChange, &QPushButton::clicked, this, [this] { ChangeLocation(); });
    auto* cityLine = new QHBoxLayout;
    cityLine->addWidget(cityLabel);
    cityLine->addWidget(edtCityname, 1);
    cityLine->addWidget(btnChange);
    layout->addLayout(cityLine);

    chkRefreshinterval = Check("chkRefreshinterval", "Refresh interval", w);
    seHours = Spin("seHours", 1, 12, w);
    auto* refreshLine = new QHBoxLayout;
    refreshLine->addWidget(chkRefreshinterval);
    refreshLine->addLayout(SpinLine("", seHours, "Hour"), 1);  // the box is the caption
    layout->addLayout(refreshLine);

    rbFahrenheit = Radio("rbFahrenheit", "Fahrenheit", w);
    rbCentigrade = Radio("rbCentigrade", "Centigrade", w);
    layout->addWidget(Choices("Temprature format", {rbFahrenheit, rbCentigrade}, true));

    rbNotuseproxy = Radio("rbNotuseproxy", "Do not use proxy", w);
    rbHttpproxy = Radio("rbHttpproxy", "Use the system's proxy settings", w);
    rbUseproxy = Radio("rbUseproxy", "Manual setting", w);
    QGroupBox* proxy = Choices("Proxy", {rbNotuseproxy, rbHttpproxy, rbUseproxy});
    // The cast holds because Choices without across builds a QVBoxLayout.
    auto* proxyLayout = static_cast<QVBoxLayout*>(proxy->layout());
    edtServer = Edit("edtServer", w);
    edtPort = Edit("edtPort", w);
    edtUser = Edit("edtUser", w);
    edtPwd = Edit("edtPwd", w);
    edtPwd->setEchoMode(QLineEdit::Password);
    edtPort->setMaximumWidth(edtPort->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    auto* fields = new QGridLayout;
    // The left margin indents the server fields under the radio buttons they belong to.
    fields->setContentsMargins(20, 0, 0, 0);
    auto addField = [fields](int row, int column, const char* caption, QLineEdit* edit) {
        auto* label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(edit);
        fields->addWidget(label, row, column);
        fields->addWidget(edit, row, column + 1);
    };
    addField(0, 0, "Server name", edtServer);
    addField(0, 2, "Port", edtPort);
    addField(1, 0, "User name", edtUser);
    addField(1, 2, "Password", edtPwd);
    fields->setColumnStretch(1, 1);
    proxyLayout->addLayout(fields);
    layout->addWidget(proxy);
    layout->addStretch(1);
    // Each toggle reruns UpdateProxyFields, so the four fields are enabled only while Manual
    // setting is checked.
    for (QRadioButton* r : {rbNotuseproxy, rbHttpproxy, rbUseproxy})
        connect(r, &QRadioButton::toggled, this, [this] { UpdateProxyFields(); });

    QWidget* page = Page(layout);
    // Where the forecast comes from: set by "Chan&ge...", kept as stored otherwise.
    cbbServername = Hidden(Named(new QComboBox, "cbbServername", w), page);
    // Editable, so ChangeLocation can set any server text with setEditText, not only an item of
    // the list.
    cbbServername->setEditable(true);
    edtLatitude = Hidden(Edit("edtLatitude", w), page);
    edtLongitude = Hidden(Edit("edtLongitude", w), page);
    edtCode = Hidden(Edit("edtCode", w), page);
    edtUrl = Hidden(Edit("edtUrl", w), page);
    chkAutoSave = Hidden(Check("chkAutoSave", "Auto save", w), page);
    return page;
}

QWidget* TPreferenceForm::BuildEventPage() {
    auto* layout = new QVBoxLayout;
    seDays = Spin("seDays", 1, 7, "Appointment");
    layout->addLayout(SpinLine("Show  events in", seDays, "days"));
    layout->addStretch(1);
    QWidget* page = Page(layout);
    chkDefaultPst = Hidden(Check("chkDefaultPst", "Use default personal folder", "Appointment"), page);
    return page;
}

QWidget* TPreferenceForm::BuildTaskPage() {
    auto* layout = new QVBoxLayout;
    seTask = Spin("seTask", 1, 30, "Task");
    layout->addLayout(SpinLine("Show recently", seTask, "items"));
    chkShowTask = Check("chkShowTask", "Show to-do has been done", "Task");
    layout->addWidget(chkShowTask);
    layout->addStretch(1);
    return Page(layout);
}

QWidget* TPreferenceForm::BuildGooglePage() {
    auto* layout = new QVBoxLayout;
    // Tagged GeneralSetting, like the general page's controls, although it shows on this page.
    seSyncInterval = Named(new TSyncIntervalSpin, "seSyncInterval", "GeneralSetting");
    layout->addLayout(SpinLine("Sync Google calendar every", seSyncInterval, "minutes"));
    auto* account = new QGroupBox(QStringLiteral("Google account"));
    auto* form = new QFormLayout(account);
    // The account fields carry no group; LoadControls fills them from ReadAccount, and
    // WriteSettings stores them through WriteAccount.
    edtAccount = Named(new QLineEdit, "edtAccount");
    edtPassword = Named(new QLineEdit, "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    chkSavePwd = Named(new QCheckBox(QStringLiteral("Save password")), "chkSavePwd");
    // Checked by default; when unchecked, OK stores the account with an empty password.
    chkSavePwd->setChecked(true);
    auto* accountLabel = new QLabel(QStringLiteral("Accoun&t"));
    accountLabel->setBuddy(edtAccount);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password"));
    passwordLabel->setBuddy(edtPassword);
    form->addRow(accountLabel, edtAccount);
    form->addRow(passwordLabel, edtPassword);
    form->addRow(QString(), chkSavePwd);
    layout->addWidget(account);
    layout->addStretch(1);
    return Page(layout);
}

void TPreferenceForm::BuildButtons() {
    btnOK = Named(new QPushButton(QStringLiteral("&OK")), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
    btnApply = Named(new QPushButton(QStringLiteral("&Apply")), "btnApply");
    // Apply starts disabled; Changed enables it, and a successful Apply disables it again.
    btnApply->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, [this] { ApplyClick(); });
}

void TPreferenceForm::LoadControls() {
    std::vector<std::string> problems;
    try {
        // A config.xml failure is kept and skips Setting.xml and the binding, so the controls stay
        // as built and the message names the failure.
        FConfig.LoadFromFile(FDataFolder + "config.xml");
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    // The skins first, so that the stored one can be selected; none is when its folder is gone.
    std::vector<std::string> skins;
    TGUITools::ListSubfolders(FDataFolder + "skins/", skins);
    for (const std::string& s : skins) cbbSkin->addItem(ToQString(s));
    // Minus one undoes the combo's automatic choice of the first added item, so it stays empty
    // unless the binding selects the stored skin.
    cbbSkin->setCurrentIndex(-1);

    TGetSetting document;
    if (problems.empty()) {
        try {
            document.OpenDocument(FDataFolder + "Setting.xml", false);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    if (problems.empty()) {
        // Failures of single controls are turned into one text instead of stopping the load.
        const auto failures = FBinding.Load(document, FConfig, findChildren<QWidget*>(), EmptySettingDefault);
        if (!failures.empty()) problems.push_back(TSettingBinding::FailureText(failures));
    }
    if (FServices.ReadAccount) {
        std::string user, password;
        FServices.ReadAccount(user, password);
        edtAccount->setText(ToQString(user));
        edtPassword->setText(ToQString(password));
    }
    // Called directly because the loaded values may equal the controls' starting ones, and then no
    // signal refreshes the label or the proxy fields.
    UpdateTransLabel();
    UpdateProxyFields();

    // Watching starts only after loading, so filling the controls does not count as a change and
    // Apply stays disabled.
    FBinding.WatchChanges([this](QWidget*) { Changed(); });
    for (QWidget* w : std::vector<QWidget*>{edtAccount, edtPassword})
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this] {
            // FAccountTouched lets OK skip WriteAccount when no account field and not Save
            // password was touched.
            FAccountTouched = true;
            Changed();
        });
    connect(chkSavePwd, &QCheckBox::toggled, this, [this] {
        FAccountTouched = true;
        Changed();
    });
    // Problems are joined with an empty line between them: two problems give the first, a blank
    // line, then the second.
    for (std::size_t i = 0; i < problems.size(); ++i) FLoadMessage += (i ? "\n\n" : "") + problems[i];
}

void TPreferenceForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FocusFirstField();
    if (!FLoadMessage.empty() && !FMessageShown) {
        FMessageShown = true;
        // The zero timer lets the modal box open after the dialog is on screen, and FMessageShown
        // limits it to the first show.
        QTimer::singleShot(0, this, [this] { FServices.ShowMessage(FLoadMessage, true); });
    }
}

void TPreferenceForm::ShowPage(int index) {
    // Out-of-range rows, such as minus one when the list has no current row, are ignored.
    if (index < 0 || index >= Pages->count()) return;
    Pages->setCurrentIndex(index);
    // Blocked so that syncing the list does not re-enter ShowPage through currentRowChanged.
    if (lbPages->currentRow() != index) {
        const QSignalBlocker blocker(lbPages);
        lbPages->setCurrentRow(index);
    }
    // Walking the list by keyboard stays in the list; otherwise the page's first field takes the keys.
    if (!lbPages->hasFocus()) FocusFirstField();
    // Once the list has shown the page as chosen: the question is modal.
    if (index == kGooglePage) QTimer::singleShot(0, this, [this] { RunGuarded([this] { OfferGoogleCalendar(); }); });
}

void TPreferenceForm::OfferGoogleCalendar() {
    // Asks only when the check hook exists and reports no personal Google calendar.
    if (!FServices.HasPersonalGoogleCalendar || FServices.HasPersonalGoogleCalendar()) return;
    FServices.ShowMessage("Not find any personal Google Calendar, please add your Google Calendar first.", false);
    if (!FServices.AddGoogleCalendar) return;
    std::string user, password;
    // A declined or failed wizard leaves the account fields as they are.
    if (!FServices.AddGoogleCalendar(user, password)) return;
    // The account the wizard signed in with; OK stores it.
    if (!user.empty()) edtAccount->setText(ToQString(user));
    if (!password.empty()) edtPassword->setText(ToQString(password));
}

// Focuses the first child found that is visible on the page, enabled and reachable by Tab,
// skipping read-only edits such as the city field; if none qualifies, focus stays where it is.
void TPreferenceForm::FocusFirstField() {
    QWidget* page = Pages->currentWidget();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit && edit->isReadOnly()) continue;
        if (w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TPreferenceForm::Changed() { btnApply->setEnabled(true); }

// The slider's 0 to 10 maps to 0% to 100% in steps of ten.
void TPreferenceForm::UpdateTransLabel() { lblTrans->setText(QString::number(tbTrans->value() * 10) + QLatin1Char('%')); }

void TPreferenceForm::UpdateProxyFields() {
    const bool manual = rbUseproxy->isChecked();
    for (QLineEdit* e : {edtServer, edtPort, edtUser, edtPwd}) e->setEnabled(manual);
}

// Reopens Setting.xml and stores through the binding. Any exception shows its reason and returns
// false, so OK keeps the dialog open and Apply stays enabled.
bool TPreferenceForm::WriteSettings(bool ok) {
    try {
        TGetSetting document;
        document.OpenDocument(FDataFolder + "Setting.xml", false);
        FBinding.Store(document, FConfig);
        document.SaveDocument();
    } catch (const std::exception& e) {
        FServices.ShowMessage(std::string("The settings could not be saved.\n") + e.what(), true);
        return false;
    }
    // The account is written only on OK, and only after it was touched, so Apply never stores it.
    if (ok && FAccountTouched && FServices.WriteAccount) {
        // An unchecked Save password stores an empty password, and then no password note is shown.
        const std::string password = chkSavePwd->isChecked() ? FromQString(edtPassword->text()) : std::string();
        if (!FServices.WriteAccount(FromQString(edtAccount->text()), password))
            FServices.ShowMessage("The account could not be stored.", true);
        else if (const std::string note = FServices.PasswordPlaceNote ? FServices.PasswordPlaceNote() : "";
                 !password.empty() && !note.empty())
            FServices.ShowMessage(note, false);
    }
    // The startup choice is passed on only when the binding holds chkRun and the hook exists.
    if (FBinding.Holds(chkRun) && FServices.SetRunAtStartup) FServices.SetRunAtStartup(chkRun->isChecked());
    return true;
}

void TPreferenceForm::OkClick() {
    // Nothing is accepted or applied when writing failed; the Apply hook runs after the dialog is
    // accepted.
    if (!WriteSettings(true)) return;
    accept();
    if (FServices.Apply) FServices.Apply();
}

void TPreferenceForm::ApplyClick() {
    // The dialog stays open, and the button stays disabled until the next change.
    if (!WriteSettings(false)) return;
    if (FServices.Apply) FServices.Apply();
    btnApply->setEnabled(false);
}

void TPreferenceForm::EditSkinClick() {
    const std::string skin = FromQString(cbbSkin->currentText());
    // With no editor hook the user is told it is not available; with no skin selected a message
    // asks for one first.
    if (!FServices.EditSkin) ShowNotAvailableYet("The skin editor", this);
    else if (skin.empty()) FServices.ShowMessage("Choose the skin to edit in the list first.", false);
    else FServices.EditSkin(skin);
}

void TPreferenceForm::ChooseReminderWav() {
    if (!FServices.ChooseSoundFile) return;
    const std::string file = FServices.ChooseSoundFile(FromQString(edtReminderWav->text()));
    // An empty result, such as a cancelled chooser, keeps the current file.
    if (!file.empty()) edtReminderWav->setText(ToQString(file));
}

void TPreferenceForm::ChangeLocation() {
    if (!FServices.ChangeLocation) return;
    TWeatherLocation chosen;
    // The current city and server are passed in; false leaves every field unchanged.
    if (!FServices.ChangeLocation(FromQString(edtCityname->text()), FromQString(cbbServername->currentText()), chosen))
        return;
    cbbServername->setEditText(ToQString(chosen.Server));
    // Latitude and longitude are set together, only when latitude is given, and an empty station
    // or URL keeps the stored one. Server and city name are always replaced.
    if (!chosen.Latitude.empty()) {
        edtLatitude->setText(ToQString(chosen.Latitude));
        edtLongitude->setText(ToQString(chosen.Longitude));
    }
    if (!chosen.Station.empty()) edtCode->setText(ToQString(chosen.Station));
    if (!chosen.Url.empty()) edtUrl->setText(ToQString(chosen.Url));
    edtCityname->setText(ToQString(chosen.CityName));
}

}  // namespace orvelle
