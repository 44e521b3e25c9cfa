#pragma once
// "Setting": the preferences dialog. It reads and writes Setting.xml itself, guided by config.xml
// (which element each control edits); the opener's Apply callback then reloads and applies the
// file. It also edits the stored account and the log-on start entry.
#include "orvelle/core/FormConfig.h"
#include "orvelle/core/WeatherLocation.h"
#include "orvelle/qt/SettingBinding.h"

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace orvelle {

// What the dialog uses of the program around it; each may be left empty.
struct TPreferenceServices {
    // Reloads Setting.xml and applies it to the windows (after OK and "&Apply").
    std::function<void()> Apply;
    // Opens the skin editor for the named skin.
    std::function<void(const std::string& skinName)> EditSkin;
    // The location dialog: true with the chosen place's settings; the current city and source given.
    std::function<bool(const std::string& cityName, const std::string& serverKey, TWeatherLocation& chosen)> ChangeLocation;
    std::function<void(std::string& user, std::string& password)> ReadAccount;
    std::function<bool(const std::string& user, const std::string& password)> WriteAccount;
    // After a stored account: where its password is kept, when the user should be told; may be empty.
    std::function<std::string()> PasswordPlaceNote;
    std::function<void(bool on)> SetRunAtStartup;
    // A sound file for the reminder, empty when none was chosen.
    std::function<std::string(const std::string& current)> ChooseSoundFile;
    // True when a Google calendar that may be written to is open; the Google page offers to add
    // one when not. AddGoogleCalendar opens the calendar wizard for it: true, with the account it
    // signed in with, when the user finished it.
    std::function<bool()> HasPersonalGoogleCalendar;
    std::function<bool(std::string& user, std::string& password)> AddGoogleCalendar;
    // Message boxes with the application's title; tests replace it to read them.
    std::function<void(const std::string& text, bool error)> ShowMessage;
};

class TPreferenceForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPageNames[] = {"General", "Appearance", "Weather", "Event", "To-do", "Google Calendar"};

    // dataFolder ends in '/': Setting.xml, config.xml and skins/ are there.
    TPreferenceForm(std::string dataFolder, TPreferenceServices services, QWidget* parent = nullptr);

    // Writes the controls that were loaded or changed into Setting.xml, then (OK only) the account,
    // and the log-on entry; false, with the message shown, when Setting.xml could not be written.
    bool WriteSettings(bool ok);
    void ShowPage(int index);
    // "Chan&ge...": the location dialog, then the place into the weather fields.
    void ChangeLocation();
    // What loading found wrong, one line per element; empty when all loaded.
    const std::string& LoadMessage() const { return FLoadMessage; }
    const TSettingBinding& Binding() const { return FBinding; }

    QListWidget* lbPages = nullptr;
    QStackedWidget* Pages = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;
    // General
    QCheckBox *chkAppointment = nullptr, *chkTask = nullptr, *chkWeather = nullptr, *chkNote = nullptr;
    QCheckBox *chkRun = nullptr, *chkAnnouncement = nullptr, *chkStartFromSunday = nullptr;
    QLineEdit* edtReminderWav = nullptr;
    QPushButton* btnReminderWav = nullptr;
    // Appearence
    QRadioButton *rbNormal = nullptr, *rbTop = nullptr, *rbDesk = nullptr;
    QComboBox* cbbSkin = nullptr;
    QPushButton* btnEditSkin = nullptr;
    QSlider* tbTrans = nullptr;
    QLabel* lblTrans = nullptr;
    // Weather
    QLineEdit* edtCityname = nullptr;
    QPushButton* btnChange = nullptr;
    QSpinBox* seHours = nullptr;
    QCheckBox* chkRefreshinterval = nullptr;
    QRadioButton *rbFahrenheit = nullptr, *rbCentigrade = nullptr;
    QComboBox* cbbServername = nullptr;
    QLineEdit *edtLatitude = nullptr, *edtLongitude = nullptr, *edtCode = nullptr, *edtUrl = nullptr;
    QCheckBox* chkAutoSave = nullptr;
    QRadioButton *rbNotuseproxy = nullptr, *rbHttpproxy = nullptr, *rbUseproxy = nullptr;
    QLineEdit *edtServer = nullptr, *edtPort = nullptr, *edtUser = nullptr, *edtPwd = nullptr;
    // Event, To-do
    QSpinBox* seDays = nullptr;
    QCheckBox* chkDefaultPst = nullptr;
    QSpinBox* seTask = nullptr;
    QCheckBox* chkShowTask = nullptr;
    // Google Calendar
    QSpinBox* seSyncInterval = nullptr;
    QLineEdit *edtAccount = nullptr, *edtPassword = nullptr;
    QCheckBox* chkSavePwd = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildAppearencePage();
    QWidget* BuildWeatherPage();
    QWidget* BuildEventPage();
    QWidget* BuildTaskPage();
    QWidget* BuildGooglePage();
    void BuildButtons();
    void LoadControls();
    void FocusFirstField();
    // Each time the Google page is shown without a Google calendar to write to: offer to add one.
    void OfferGoogleCalendar();
    static constexpr int kGooglePage = 5;
    void Changed();
    void UpdateTransLabel();
    void UpdateProxyFields();
    void OkClick();
    void ApplyClick();
    void EditSkinClick();
    void ChooseReminderWav();

    std::string FDataFolder;
    TPreferenceServices FServices;
    TFormConfig FConfig;
    TSettingBinding FBinding;
    std::string FLoadMessage;
    bool FAccountTouched = false;
    bool FMessageShown = false;
};

}  // namespace orvelle
