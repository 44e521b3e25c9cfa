#pragma once
// "Skin": the skin editor. It edits the current skin's skin.xml in the data folder (never the
// installed copy), offering what skinconfig.xml lists: a tab per desktop window, an element list,
// and a panel per element. Every change is shown at once on the desktop through Preview; Cancel
// puts the windows back as the file on disk says, and OK and "&Apply" save and reload them.
#include "orvelle/core/GetSetting.h"
#include "orvelle/dialogs/skin/SkinFrameBinding.h"
#include "orvelle/dialogs/skin/SkinSetConfig.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFontMetrics;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace orvelle {

class TSkinEditFrame;

struct TSkinEditorServices {
    std::string DataFolder;  // ends in '/': skinconfig.xml and skins/ are there
    std::string SkinName;
    std::string WindowName;  // the window that asked: its tab comes first
    // The skin as edited so far, for the desktop windows to show.
    std::function<void(const pugi::xml_document& skin)> Preview;
    // The desktop windows load the skin from its file again (after a save, and on Cancel).
    std::function<void()> Reload;
    std::function<void(const std::string& line)> Log;
    // An error box with that caption; tests replace it to read the messages.
    std::function<void(const std::string& caption, const std::string& text)> ShowError;
    std::function<std::string(const std::string& current, QWidget* parent)> ChoosePicture;
    std::function<QColor(const QColor& current, QWidget* parent)> ChooseColor;
};

class TSkinSettingForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTabCaptions[] = {"Calendar", "To-do", "Event", "Weather"};
    static constexpr const char* kFrameKinds[] = {"FontSetFrame", "BGSetFrame", "BGSetFrame1", "HeaderSetFrame"};

    explicit TSkinSettingForm(TSkinEditorServices services, QWidget* parent = nullptr);
    ~TSkinSettingForm() override;

    // Why the skin cannot be edited (no skinconfig.xml, no skin.xml); empty when it can.
    const std::string& LoadMessage() const { return FLoadMessage; }
    // The file edited.
    const std::string& SkinFile() const { return FSkinFile; }

    // Validates every panel built so far, copies chosen pictures into the skin folder and writes
    // the skin when a value changed; false, with the message shown, when a field is invalid or the
    // file cannot be written (the dialog stays as it is).
    bool Save();
    // Builds the tab's panels when it has none yet.
    void BuildTab(int index);
    // The panels of a tab, in element list order.
    std::vector<TSkinEditFrame*> Frames(int tab) const;
    TSkinEditFrame* Frame(const std::string& frameName) const;
    // Shows the tab and selects the element of that display name there.
    bool SelectElement(int tab, const std::string& dispName);

    // Cancel and Escape: the windows take the skin from its file again.
    void reject() override;

    QTabWidget* pcWindows = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

private:
    struct TTab {
        QWidget* Page = nullptr;
        QListWidget* List = nullptr;
        QStackedWidget* Panels = nullptr;
        std::vector<TSkinEditFrame*> Frames;
        bool Built = false;
    };

    void BuildControls();
    int ListWidth(const QFontMetrics& metrics) const;
    TSkinEditFrame* CreateFrame(const std::string& kind, QWidget* parent) const;
    void FrameChanged(TSkinEditFrame& frame);
    void ShowError(const std::string& caption, const std::string& text);
    void OkClick();
    void ApplyClick();

    TSkinEditorServices FServices;
    TXMLSkinSetConfigType FConfig;
    TGetSetting FDocument;
    std::unique_ptr<TSkinFrameBinding> FBinding;
    std::vector<TTab> FTabs;
    std::string FSkinFile;
    std::string FSkinFolder;
    std::string FLoadMessage;
    QColor FPreviewColor;
    bool FEdited = false;   // the document differs from the file since the last save
    bool FPreviewed = false;  // the windows show the edited skin
};

}  // namespace orvelle
