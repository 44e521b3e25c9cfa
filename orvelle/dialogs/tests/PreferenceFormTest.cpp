/*
 * Tests the preferences dialog against a temporary copy of the shipped Setting.xml and config.xml.
 * Each test opens a fresh form on that folder, drives its controls and buttons, then reads the
 * file back or checks what the recording services saw. The fixture's callbacks stand in for
 * applying settings, the account store, the startup entry and message boxes; tests set further
 * callbacks on Services before the Open that should use them. Stored and SetStored go straight to
 * the file, so every check sees what is on disk, not what the form holds.
 */
#include "orvelle/dialogs/PreferenceForm.h"

#include "TestEnv.h"
#include "orvelle/core/FormConfig.h"
#include "orvelle/core/GetSetting.h"
#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>

using namespace orvelle;
using testenv::ReadFile;
using testenv::WriteFile;

namespace {

// A data folder with the shipped settings, control map and skins, and services that record.
class PreferenceFormTest : public ::testing::Test {
protected:
    // Both skin folders are made so the skin box has entries: the shipped value Trans(white_small)
    // loads, and Blue can be chosen.
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* name : {"Setting.xml", "config.xml"}) fs::copy_file(Source(name), Dir / name);
        for (const char* skin : {"Trans(white_small)", "Blue"}) fs::create_directories(Dir.Slash() + "skins/" + skin);
        // Each callback only records, so a test can count applies, compare written accounts and
        // check startup calls and messages in order.
        Services.Apply = [this] { ++Applied; };
        Services.ReadAccount = [this](std::string& user, std::string& password) {
            user = StoredUser;
            password = StoredPassword;
        };
        // User and password are joined with "|" so a whole write compares as one string; an
        // unsaved password shows as nothing after the bar.
        Services.WriteAccount = [this](const std::string& user, const std::string& password) {
            Written.push_back(user + "|" + password);
            return true;
        };
        Services.SetRunAtStartup = [this](bool on) { RunAtStartup.push_back(on); };
        Services.ShowMessage = [this](const std::string& text, bool) { Messages.push_back(text); };
    }

    static std::string Source(const std::string& name) { return std::string(ORVELLE_DATA_SOURCE) + "/" + name; }
    std::string SettingsFile() const { return Dir / "Setting.xml"; }
    // Each call builds a new form that loads the files as they are now, so SetStored and file
    // edits must come before it.
    std::unique_ptr<TPreferenceForm> Open() { return std::make_unique<TPreferenceForm>(Dir.Slash(), Services); }
    // A value of the file as it is on disk now; "(missing)" when the element is not there.
    std::string Stored(const char* group, const char* element) const {
        TGetSetting s;
        // A new reader per call, so a value written by Apply or OK is seen without reopening
        // anything else.
        s.OpenDocument(SettingsFile(), false);
        return s.FindValue(group, element).value_or("(missing)");
    }
    // Sets the text of the first element of that name, as an editor would leave the file.
    void SetStored(const char* element, const char* value) {
        pugi::xml_document d;
        ASSERT_TRUE(d.load_file(SettingsFile().c_str()));
        // find_node walks the whole tree depth first and returns the first node of that name in
        // document order, whatever its group.
        pugi::xml_node e = d.document_element().find_node([&](pugi::xml_node n) { return std::string(n.name()) == element; });
        ASSERT_TRUE(e) << element;
        e.text().set(value);
        ASSERT_TRUE(d.save_file(SettingsFile().c_str()));
    }

    testenv::TempDir Dir;
    TPreferenceServices Services;
    int Applied = 0;
    std::string StoredUser = "me@example.com", StoredPassword = "pw";
    std::vector<std::string> Written;
    std::vector<bool> RunAtStartup;
    std::vector<std::string> Messages;
};

// sendEvent delivers the key at once, without an event loop.
void Press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

}  // namespace

TEST_F(PreferenceFormTest, EveryControlLoadsFromTheShippedSettings) {
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Setting");
    EXPECT_EQ(form->LoadMessage(), "");
    // The shipped file's value of every control that edits one, as the control gives it back.
    const std::map<std::string, std::string> want = {
        {"chkAppointment", "True"}, {"chkTask", "True"},          {"chkWeather", "False"},      {"chkNote", "False"},
        {"chkRun", "False"},        {"chkAnnouncement", "False"}, {"chkStartFromSunday", "True"}, {"edtReminderWav", ""},
        {"rbNormal", "False"},      {"rbTop", "False"},           {"rbDesk", "True"},           {"cbbSkin", "Trans(white_small)"},
        {"tbTrans", "8"},           {"edtCityname", ""},          {"seHours", "12"},            {"chkRefreshinterval", "True"},
        {"rbFahrenheit", "False"},  {"rbCentigrade", "True"},     {"cbbServername", ""},        {"edtLatitude", "0.00"},
        {"edtLongitude", "0.00"},   {"edtCode", ""},              {"edtUrl", ""},               {"chkAutoSave", "True"},
        {"rbNotuseproxy", "True"},  {"rbHttpproxy", "False"},     {"rbUseproxy", "False"},      {"edtServer", ""},
        {"edtPort", ""},            {"edtUser", ""},              {"edtPwd", ""},               {"seDays", "7"},
        {"chkDefaultPst", "False"}, {"seTask", "10"},             {"chkShowTask", "False"},     {"seSyncInterval", "10"}};
    // For each entry the control must exist under that object name, give back the listed text and
    // count as loaded by the binding.
    for (const auto& [name, value] : want) {
        QWidget* w = form->findChild<QWidget*>(ToQString(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(TSettingBinding::ValueText(w), value) << name;
        EXPECT_TRUE(form->Binding().IsLoaded(w)) << name;
    }
    // The control map covers exactly the controls that hold a setting.
    TFormConfig config;
    config.LoadFromFile(Dir / "config.xml");
    // Every control the map names must be one the test expects on the dialog.
    for (const auto& c : config.Components())
        EXPECT_TRUE(want.count(c.ComponentName)) << c.ComponentName << " is mapped but not on the dialog";
    const QStringList account = {"edtAccount", "edtPassword", "chkSavePwd"};  // not in Setting.xml
    // The other direction: every bindable, named control outside the account fields must have an
    // element in the map, so map and dialog match both ways.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Unnamed or "qt_" widgets are the inner parts of other controls.
        if (!TSettingBinding::Bindable(w) || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
            account.contains(w->objectName()))
            continue;
        EXPECT_FALSE(config.ElementOf(FromQString(w->objectName())).empty()) << FromQString(w->objectName());
    }

    // The label shows the slider value times ten as a percentage: 8 gives "80%", and later 3 gives
    // "30%".
    EXPECT_EQ(form->lblTrans->text(), "80%");
    EXPECT_FALSE(form->edtServer->isEnabled());  // the proxy fields wait for "Manual setting"
    // Loading does not count as a change, so Apply starts disabled.
    EXPECT_FALSE(form->btnApply->isEnabled());
    EXPECT_EQ(form->edtAccount->text(), "me@example.com");
    EXPECT_EQ(form->edtPassword->text(), "pw");
    EXPECT_TRUE(form->chkSavePwd->isChecked());
    // These controls are hidden yet still load, since they appear in the table above.
    EXPECT_TRUE(form->chkNote->isHidden() && form->edtLatitude->isHidden() && form->chkDefaultPst->isHidden());
}

TEST_F(PreferenceFormTest, ApplyWritesTheChangesOfEveryPageAndCancelKeepsThem) {
    auto form = Open();
    // Changes touch every page so one Apply must write all of them.
    form->chkTask->setChecked(false);
    form->edtReminderWav->setText("/usr/share/sounds/bell.wav");
    form->rbTop->setChecked(true);
    form->cbbSkin->setCurrentText("Blue");
    form->tbTrans->setValue(3);
    EXPECT_EQ(form->lblTrans->text(), "30%");
    EXPECT_TRUE(form->btnApply->isEnabled());
    form->seHours->setValue(6);
    form->rbFahrenheit->setChecked(true);
    form->rbUseproxy->setChecked(true);
    EXPECT_TRUE(form->edtServer->isEnabled());
    form->edtServer->setText("proxy.example.com");
    form->edtPort->setText("3128");
    form->seDays->setValue(3);
    form->seTask->setValue(20);
    form->chkShowTask->setChecked(true);
    form->seSyncInterval->setValue(30);

    // Apply runs the Apply service once, writes the file and disables itself again until the next
    // change.
    form->btnApply->click();
    EXPECT_EQ(Applied, 1);
    EXPECT_FALSE(form->btnApply->isEnabled());
    const struct {
        const char* Group;
        const char* Element;
        const char* Value;
    } rows[] = {{"GeneralSetting", "DisplayTask", "False"},
                {"GeneralSetting", "DisplayAppointment", "True"},
                {"GeneralSetting", "ReminderWav", "/usr/share/sounds/bell.wav"},
                {"AppearenceSetting", "Normal", "False"},
                {"AppearenceSetting", "Topmost", "True"},
                {"AppearenceSetting", "Desktop", "False"},
                {"AppearenceSetting", "StyleName", "Blue"},
                {"AppearenceSetting", "Transparent", "3"},
                {"weather", "hours", "6"},
                {"weather", "Fahrenheit", "True"},
                {"weather", "Centigrade", "False"},
                {"weather", "useproxy", "True"},
                {"weather", "notuseproxy", "False"},
                {"weather", "proxyserver", "proxy.example.com"},
                {"weather", "proxyport", "3128"},
                {"Appointment", "Maxday", "3"},
                {"Task", "MaxTask", "20"},
                {"Task", "ShowTask", "True"},
                {"Task", "ShowTaskLevel", "-1"},  // not the dialog's: untouched
                {"GeneralSetting", "SyncGoogleInterval", "30"}};
    for (const auto& r : rows) EXPECT_EQ(Stored(r.Group, r.Element), r.Value) << r.Element;
    EXPECT_TRUE(Written.empty());  // the account is stored by OK only

    // Snapshot after Apply, so Cancel is checked against the applied file, not the shipped one.
    const std::string applied = ReadFile(SettingsFile());
    form->tbTrans->setValue(9);
    form->btnCancel->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(ReadFile(SettingsFile()), applied);
    EXPECT_EQ(Applied, 1);
}

TEST_F(PreferenceFormTest, EscapeCancelsAndOkWithoutChangesKeepsTheFile) {
    const std::string before = ReadFile(SettingsFile());
    auto form = Open();
    form->show();
    form->tbTrans->setValue(2);
    // Escape rejects and hides the shown dialog; the slider change is dropped and Apply is never
    // called.
    Press(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Applied, 0);
    EXPECT_EQ(ReadFile(SettingsFile()), before);

    auto again = Open();
    // OK with nothing changed still calls Apply once and sets the startup entry, yet rewrites the
    // file byte for byte as it was.
    again->btnOK->click();
    EXPECT_EQ(again->result(), QDialog::Accepted);
    EXPECT_EQ(Applied, 1);
    EXPECT_EQ(ReadFile(SettingsFile()), before);
    EXPECT_TRUE(Written.empty());       // the account was not touched
    EXPECT_EQ(RunAtStartup, std::vector<bool>{false});  // the entry follows the loaded box
}

TEST_F(PreferenceFormTest, EachControlLoadsOnItsOwnAndOkKeepsWhatCouldNotBeRead) {
    // Values that cannot be read for their control: "maybe" is no boolean, "x" no number, and
    // RunAtStartup is left empty.
    SetStored("DisplayTask", "maybe");
    SetStored("Transparent", "x");
    SetStored("RunAtStartup", "");
    SetStored("SyncGoogleInterval", "");  // empty has a default: not a fault
    SetStored("proxyserver", "keep.example.com");
    SetStored("StyleName", "Gone");       // its folder no longer exists
    std::string text = ReadFile(SettingsFile());
    // Desktop is removed outright, so its control finds no element at all.
    text.erase(text.find("<Desktop>True</Desktop>"), std::string("<Desktop>True</Desktop>").size());
    WriteFile(SettingsFile(), text);

    auto form = Open();
    const std::string message = form->LoadMessage();
    // Each unreadable or missing value is named in the load message as group/element.
    for (const char* place : {"GeneralSetting/DisplayTask", "AppearenceSetting/Transparent", "GeneralSetting/RunAtStartup",
                              "AppearenceSetting/Desktop"})
        EXPECT_NE(message.find(place), std::string::npos) << place << " in " << message;
    // An empty interval falls back to 10 without a message, unlike the empty RunAtStartup above.
    EXPECT_EQ(message.find("SyncGoogleInterval"), std::string::npos);
    EXPECT_EQ(form->seSyncInterval->value(), 10);
    // The others loaded, before and after the bad ones.
    EXPECT_TRUE(form->chkAppointment->isChecked());
    EXPECT_FALSE(form->chkWeather->isChecked());
    EXPECT_EQ(form->seDays->value(), 7);
    EXPECT_EQ(form->edtServer->text(), "keep.example.com");
    // The stored skin names a folder that is gone, so nothing is selected: index -1.
    EXPECT_EQ(form->cbbSkin->currentIndex(), -1);

    // Shown once, when the dialog shows.
    form->show();
    // The message is posted, so events must run before it reaches ShowMessage; the second show
    // adds nothing.
    QApplication::processEvents();
    form->hide();
    form->show();
    QApplication::processEvents();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], message);

    // The skin editor opens on a chosen skin only.
    std::vector<std::string> edited;
    Services.EditSkin = [&](const std::string& skin) { edited.push_back(skin); };
    auto other = Open();
    // With no skin chosen the editor is not called and a message is shown instead, the second in
    // Messages.
    other->btnEditSkin->click();
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(Messages.size(), 2u);
    other->cbbSkin->setCurrentText("Blue");
    other->btnEditSkin->click();
    EXPECT_EQ(edited, std::vector<std::string>{"Blue"});

    form->seDays->setValue(5);
    // OK writes only what the controls loaded: the unreadable values and the missing Desktop stay
    // as they were, while the changed Maxday is written as 5.
    form->btnOK->click();
    EXPECT_EQ(Stored("GeneralSetting", "DisplayTask"), "maybe");
    EXPECT_EQ(Stored("AppearenceSetting", "Transparent"), "x");
    EXPECT_EQ(Stored("AppearenceSetting", "Desktop"), "(missing)");
    EXPECT_EQ(Stored("AppearenceSetting", "StyleName"), "Gone");
    EXPECT_EQ(Stored("weather", "proxyserver"), "keep.example.com");
    EXPECT_EQ(Stored("Appointment", "Maxday"), "5");
    EXPECT_TRUE(RunAtStartup.empty());  // the box could not be read: the entry is left alone
}

TEST_F(PreferenceFormTest, AMissingMapOrSettingsFileLoadsNothingAndWritesNothing) {
    std::filesystem::remove(Dir / "config.xml");
    const std::string before = ReadFile(SettingsFile());
    auto form = Open();
    // Without the control map nothing binds, the message names config.xml, and OK leaves the
    // settings file as it was.
    EXPECT_NE(form->LoadMessage().find("config.xml"), std::string::npos);
    form->btnOK->click();
    EXPECT_EQ(ReadFile(SettingsFile()), before);

    std::filesystem::remove(SettingsFile());
    std::filesystem::copy_file(Source("config.xml"), Dir / "config.xml");
    auto second = Open();
    EXPECT_NE(second->LoadMessage().find("Setting.xml"), std::string::npos);
    // Without Setting.xml OK cannot save: the dialog gives a message and is not accepted.
    second->btnOK->click();
    EXPECT_EQ(second->result(), QDialog::Rejected);  // still open: nothing could be saved
    EXPECT_FALSE(Messages.empty());
}

TEST_F(PreferenceFormTest, AccountIsStoredByOkWithThePasswordOnlyWhenAsked) {
    auto form = Open();
    form->edtAccount->setText("new@example.com");
    form->chkSavePwd->setChecked(false);
    // Apply never stores the account; only OK does.
    form->btnApply->click();
    EXPECT_TRUE(Written.empty());
    form->btnOK->click();
    // The password box was cleared, so the user is written with an empty password after the bar.
    EXPECT_EQ(Written, std::vector<std::string>{"new@example.com|"});

    Written.clear();
    RunAtStartup.clear();
    // An empty place note means nothing is told about where the password went.
    Services.PasswordPlaceNote = [] { return std::string(); };  // the keyring took it
    auto second = Open();
    second->edtPassword->setText("changed");
    // OK passes the box's state to SetRunAtStartup, here true, and writes RunAtStartup True to the
    // file.
    second->chkRun->setChecked(true);
    second->btnOK->click();
    EXPECT_EQ(Written, std::vector<std::string>{"me@example.com|changed"});
    EXPECT_EQ(RunAtStartup, std::vector<bool>{true});
    EXPECT_TRUE(Messages.empty());

    // Without a keyring the user is told, once, where the password is kept.
    Services.PasswordPlaceNote = [] { return std::string("kept in the private file"); };
    auto third = Open();
    third->edtPassword->setText("again");
    // A non-empty note is shown once as a message after OK stores the password.
    third->btnOK->click();
    EXPECT_EQ(Messages, std::vector<std::string>{"kept in the private file"});
    // Still True from the second form's OK; this form loaded it and left it.
    EXPECT_EQ(Stored("GeneralSetting", "RunAtStartup"), "True");
}

TEST_F(PreferenceFormTest, ChangeLocationFillsTheWeatherFields) {
    std::string askedCity, askedServer;
    Services.ChangeLocation = [&](const std::string& city, const std::string& server, TWeatherLocation& chosen) {
        askedCity = city;
        askedServer = server;
        // The chosen location fills, in order, server, latitude, longitude, station, url and city
        // name; the url is left empty here.
        chosen = {"api.open-meteo.com", "48.85", "2.35", "2988507", "", "Paris, FR"};
        return true;
    };
    SetStored("cityname", "Springfield, IL");
    SetStored("url", "on-143");
    auto form = Open();
    // The dialog is asked with the stored city and server, the server being empty in the shipped
    // file.
    form->btnChange->click();
    EXPECT_EQ(askedCity, "Springfield, IL");
    EXPECT_EQ(askedServer, "");
    EXPECT_EQ(form->edtCityname->text(), "Paris, FR");
    EXPECT_TRUE(form->btnApply->isEnabled());
    form->btnOK->click();
    EXPECT_EQ(Stored("weather", "weatherserver"), "api.open-meteo.com");
    EXPECT_EQ(Stored("weather", "latitude"), "48.85");
    EXPECT_EQ(Stored("weather", "longitude"), "2.35");
    EXPECT_EQ(Stored("weather", "station"), "2988507");
    // Both callbacks only record, and an empty url from the chooser keeps the stored one.
    EXPECT_EQ(Stored("weather", "url"), "on-143");  // no page for this place: the stored one stays
    EXPECT_EQ(Stored("weather", "cityname"), "Paris, FR");

    // A refused choice changes nothing, so the city keeps the last saved value and Apply stays
    // disabled.
    Services.ChangeLocation = [](const std::string&, const std::string&, TWeatherLocation&) { return false; };
    auto cancelled = Open();
    cancelled->btnChange->click();
    EXPECT_EQ(cancelled->edtCityname->text(), "Paris, FR");
    EXPECT_FALSE(cancelled->btnApply->isEnabled());
}

TEST_F(PreferenceFormTest, PagesFollowTheListAndTheFirstFieldTakesTheFocus) {
    auto form = Open();
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(QApplication::focusWidget(), form->chkAppointment);
    // Six pages, 0 to 5: each ShowPage selects its list row and moves the focus to a control
    // inside that page.
    for (int i = 0; i < 6; ++i) {
        form->ShowPage(i);
        EXPECT_EQ(form->lbPages->currentRow(), i);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << i;
        EXPECT_TRUE(form->Pages->currentWidget()->isAncestorOf(focus)) << TPreferenceForm::kPageNames[i];
    }
    form->ShowPage(2);
    EXPECT_EQ(QApplication::focusWidget(), form->btnChange);  // the city field is read-only
    // Walking the list by keyboard keeps the focus in the list.
    form->lbPages->setFocus();
    // Down on the list moves from the shown page 2 to page 3 while the focus stays on the list.
    Press(form->lbPages, Qt::Key_Down);
    EXPECT_EQ(form->Pages->currentIndex(), 3);
    EXPECT_EQ(QApplication::focusWidget(), form->lbPages);
}

// A stored interval of 0 (no sync on a timer) shows as 0, is written back as 0, and the steps go
// between 0 and the least real interval, 5.
TEST_F(PreferenceFormTest, ASyncIntervalOfZeroShowsAsOffAndRoundTrips) {
    // 0 must load without a message and come back as 0, not be raised to the spin box's first real
    // step.
    SetStored("SyncGoogleInterval", "0");
    auto form = Open();
    auto* spin = form->findChild<QSpinBox*>("seSyncInterval");
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_TRUE(form->LoadMessage().empty()) << form->LoadMessage();
    ASSERT_TRUE(form->WriteSettings(true));
    EXPECT_EQ(Stored("GeneralSetting", "SyncGoogleInterval"), "0");
    const struct {
        int From, Steps, To;
    } steps[] = {{0, 1, 5}, {5, -1, 0}, {5, 1, 6}, {30, -1, 29}, {0, -1, 0}};
    for (const auto& s : steps) {
        spin->setValue(s.From);
        spin->stepBy(s.Steps);
        EXPECT_EQ(spin->value(), s.To) << s.From << " by " << s.Steps;
    }
}

// The Google page, each time it is shown without a Google calendar that may be written to, says so
// and offers the wizard; the account the wizard signed in with fills the page and OK stores it.
TEST_F(PreferenceFormTest, TheGooglePageOffersToAddAPersonalCalendar) {
    bool hasOne = false;
    int wizards = 0;
    Services.HasPersonalGoogleCalendar = [&] { return hasOne; };
    // The wizard always fills an account but reports success only on its second run, so the first
    // run checks that a cancelled wizard leaves the page alone.
    Services.AddGoogleCalendar = [&](std::string& user, std::string& password) {
        ++wizards;
        user = "new@example.com";
        password = "secret";
        return wizards == 2;  // the first time the user cancels
    };
    auto form = Open();
    const std::string notice = "Not find any personal Google Calendar, please add your Google Calendar first.";
    // Showing page 5 without a personal calendar posts the notice and then the wizard; events must
    // run for both.
    form->ShowPage(5);
    QApplication::processEvents();
    EXPECT_EQ(Messages, std::vector<std::string>{notice});
    // The first wizard was cancelled, so its account is not taken.
    EXPECT_EQ(form->findChild<QLineEdit*>("edtAccount")->text(), "me@example.com");
    form->ShowPage(0);
    // Each new showing of the page repeats the notice and the wizard; this second run succeeds and
    // fills the account.
    form->ShowPage(5);
    QApplication::processEvents();
    EXPECT_EQ(wizards, 2);
    EXPECT_EQ(form->findChild<QLineEdit*>("edtAccount")->text(), "new@example.com");
    // WriteSettings stores the account the wizard signed in with, password included.
    ASSERT_TRUE(form->WriteSettings(true));
    EXPECT_EQ(Written, std::vector<std::string>{"new@example.com|secret"});
    // With a personal calendar open the page says nothing.
    hasOne = true;
    form->ShowPage(0);
    form->ShowPage(5);
    QApplication::processEvents();
    // With a calendar present neither the wizard nor another notice runs: still two wizard runs
    // and two messages.
    EXPECT_EQ(wizards, 2);
    EXPECT_EQ(Messages.size(), 2u);
}
