/*
 * Builds the skin editor dialog: four tabs, each with an element list and a stack of edit panels
 * that is filled the first time the tab is shown. The panels are bound to the opened skin document
 * through TSkinFrameBinding. Each panel change is stored into that document and handed to Preview.
 * Save validates every built panel, copies the chosen pictures, stores the panels again, and
 * writes the file only when a value changed. FEdited records that the document differs from disk,
 * and FPreviewed records that the desktop shows unsaved edits; Cancel reloads only then.
 */
#include "orvelle/dialogs/skin/SkinSettingForm.h"

#include "orvelle/desk/SkinLoader.h"
#include "orvelle/qt/QtText.h"
#include "orvelle/dialogs/skin/BGSetFrame1.h"
#include "orvelle/dialogs/skin/FontSetFrame.h"
#include "orvelle/dialogs/skin/HeaderSetFrame.h"
#include "orvelle/dialogs/skin/SkinPictures.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

namespace orvelle {

namespace {

// Object names of the four tab pages, in the same order as kTabCaptions.
const char* const kTabNames[] = {"tsCalendar", "tsTodo", "tsEvent", "tsWeather"};

}  // namespace

TSkinSettingForm::TSkinSettingForm(TSkinEditorServices services, QWidget* parent)
    : QDialog(parent), FServices(std::move(services)), FPreviewColor(TSkinEditFrame::DefaultPreviewColor()) {
    setObjectName(QStringLiteral("SkinSettingForm"));
    setWindowTitle(QStringLiteral("Skin"));
    setModal(true);
    // A file dialog is installed only when the caller supplied no ChoosePicture.
    if (!FServices.ChoosePicture) {
        FServices.ChoosePicture = [](const std::string& current, QWidget* parent) {
            return FromQString(QFileDialog::getOpenFileName(parent, QStringLiteral("Picture"), ToQString(current),
                                                            QLatin1String(kPictureFilter)));
        };
    }
    // A failure to load either file is kept in FLoadMessage rather than thrown. The dialog still
    // opens, builds no panels and leaves OK and Apply disabled.
    try {
        FConfig.LoadFromFile(FServices.DataFolder + "skinconfig.xml");
        FSkinFile = TSkinLoader::SkinFilePath(FServices.DataFolder, FServices.SkinName);
        if (FSkinFile.empty())
            FLoadMessage = "The skin \"" + FServices.SkinName + "\" is not in " + FServices.DataFolder + "skins/.";
        else
            FDocument.OpenDocument(FSkinFile, true);
    } catch (const std::exception& e) {
        FLoadMessage = e.what();
    }
    // When FSkinFile is empty, rfind gives npos and npos + 1 wraps to 0, so FSkinFolder is empty.
    // Otherwise the folder keeps its trailing '/': "/d/skins/A/skin.xml" gives "/d/skins/A/".
    FSkinFolder = FSkinFile.substr(0, FSkinFile.rfind('/') + 1);
    FBinding = std::make_unique<TSkinFrameBinding>(FDocument, FConfig, FServices.Log);
    BuildControls();

    // Only indexes that both the configuration and the tab list have are searched. The last window
    // whose name matches wins; with no match, tab 0 is used.
    int first = 0;
    for (std::size_t i = 0; i < FConfig.Items().size() && i < FTabs.size(); ++i)
        if (FConfig.Items()[i].Name == FServices.WindowName) first = static_cast<int>(i);
    // Only the opening tab is built here. Other tabs are built by the currentChanged handler
    // connected below, which is connected after setCurrentIndex so that this call does not fire
    // it.
    if (FLoadMessage.empty()) BuildTab(first);
    pcWindows->setCurrentIndex(first);
    connect(pcWindows, &QTabWidget::currentChanged, this, [this](int index) {
        BuildTab(index);
        if (index >= 0 && index < static_cast<int>(FTabs.size())) FTabs[index].List->setFocus();
    });
    // BuildControls always makes four tabs and first is below that count, so this index is in
    // range.
    FTabs[first].List->setFocus();
}

TSkinSettingForm::~TSkinSettingForm() = default;

int TSkinSettingForm::ListWidth(const QFontMetrics& metrics) const {
    // Every element name of every window at full length, the lists alike.
    int widest = metrics.horizontalAdvance(QStringLiteral("Background"));
    for (const TXMLItemType& item : FConfig.Items())
        for (const TXMLBasicItemType& basic : item.BasicItems)
            widest = std::max(widest, metrics.horizontalAdvance(ToQString(basic.DispName)));
    return widest + 24;
}

void TSkinSettingForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    pcWindows = new QTabWidget(this);
    pcWindows->setObjectName(QStringLiteral("pcWindows"));
    // Exactly four tabs are made, whatever the configuration lists. BuildTab leaves a tab empty
    // when the configuration has no window for it.
    for (int i = 0; i < 4; ++i) {
        TTab tab;
        tab.Page = new QWidget;
        tab.Page->setObjectName(QLatin1String(kTabNames[i]));
        auto* line = new QHBoxLayout(tab.Page);
        auto* left = new QVBoxLayout;
        auto* caption = new QLabel(QStringLiteral("Element"));
        tab.List = new QListWidget;
        tab.List->setObjectName(QStringLiteral("lstElement"));
        tab.List->setFixedWidth(ListWidth(tab.List->fontMetrics()));
        caption->setBuddy(tab.List);
        left->addWidget(caption);
        left->addWidget(tab.List, 1);
        line->addLayout(left);
        tab.Panels = new QStackedWidget;
        tab.Panels->setObjectName(QStringLiteral("pnlFrames"));
        line->addWidget(tab.Panels, 1);
        pcWindows->addTab(tab.Page, QLatin1String(kTabCaptions[i]));
        QListWidget* list = tab.List;
        QStackedWidget* panels = tab.Panels;
        // The handler captures i and indexes FTabs only when it runs. A reference to tab would
        // point into the local copy, and later push_backs may move the vector's elements.
        connect(list, &QListWidget::currentRowChanged, this, [this, panels, i](int row) {
            // -1, which a cleared list reports, and rows past the panel count are ignored. This
            // relies on list rows and stack pages being added in pairs.
            if (row < 0 || row >= panels->count()) return;
            // The preview colour chosen on one panel is every panel's.
            for (TSkinEditFrame* f : FTabs[i].Frames)
                if (f->PreviewColor() != FPreviewColor) f->SetPreviewColor(FPreviewColor);
            panels->setCurrentIndex(row);
        });
        FTabs.push_back(tab);
    }
    layout->addWidget(pcWindows, 1);

    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(QStringLiteral("&Apply"));
    btnApply->setObjectName(QStringLiteral("btnApply"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnOK, btnCancel, btnApply}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TSkinSettingForm::reject);
    connect(btnApply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    // After a load failure nothing can be saved, but Cancel still works.
    for (QPushButton* b : {btnOK, btnApply}) b->setEnabled(FLoadMessage.empty());
    setMinimumSize(620, 440);
}

// Maps the configuration's Frame attribute to a panel class. An unknown kind gives null, and
// BuildTab logs it and leaves that element out.
TSkinEditFrame* TSkinSettingForm::CreateFrame(const std::string& kind, QWidget* parent) const {
    if (kind == "FontSetFrame") return new TFontSetFrame(parent);
    if (kind == "BGSetFrame") return new TBGSetFrame(parent);
    if (kind == "BGSetFrame1") return new TBGSetFrame1(parent);
    if (kind == "HeaderSetFrame") return new THeaderSetFrame(parent);
    return nullptr;
}

void TSkinSettingForm::BuildTab(int index) {
    // Tabs with no configured window are never built, so their lists stay empty.
    if (index < 0 || index >= static_cast<int>(FTabs.size()) || index >= static_cast<int>(FConfig.Items().size())) return;
    TTab& tab = FTabs[index];
    if (tab.Built || !FLoadMessage.empty()) return;
    // Built is set before panels are made, so each tab gets its panels once.
    tab.Built = true;
    for (const TXMLBasicItemType& basic : FConfig.Items()[index].BasicItems) {
        // A list row and a stack page are added together for each created panel, so row n always
        // shows page n.
        TSkinEditFrame* frame = CreateFrame(basic.Frame, tab.Panels);
        if (!frame) {
            if (FServices.Log) FServices.Log("Skin editor: \"" + basic.Frame + "\" is no panel kind; " + basic.DispName + " is left out");
            continue;
        }
        frame->setObjectName(ToQString(basic.FrameName));
        frame->setAccessibleName(ToQString(basic.DispName));
        frame->SkinFolder = FSkinFolder;
        frame->ChoosePicture = FServices.ChoosePicture;
        frame->ChooseColor = FServices.ChooseColor;
        frame->SetPreviewColor(FPreviewColor);
        tab.Panels->addWidget(frame);
        tab.List->addItem(ToQString(basic.DispName));
        tab.Frames.push_back(frame);
        // Values are loaded before changed is connected, so filling the fields is not taken as an
        // edit and triggers no preview.
        FBinding->LoadFrame(*frame);
        connect(frame, &TSkinEditFrame::changed, this, [this, frame] { FrameChanged(*frame); });
        // A colour chosen on any panel becomes FPreviewColor. Other panels of the tab take it when
        // their row is selected.
        connect(frame, &TSkinEditFrame::previewColorChosen, this, [this](const QColor& c) { FPreviewColor = c; });
    }
    // From the list into the shown panel's fields (hidden panels are skipped), then the buttons.
    QWidget* previous = tab.List;
    for (TSkinEditFrame* f : tab.Frames)
        for (QWidget* w : f->FocusOrder()) {
            setTabOrder(previous, w);
            previous = w;
        }
    setTabOrder(previous, btnOK);
    // Selecting row 0 fires currentRowChanged, which shows the first panel.
    if (tab.List->count() > 0) tab.List->setCurrentRow(0);
}

std::vector<TSkinEditFrame*> TSkinSettingForm::Frames(int tab) const {
    return tab >= 0 && tab < static_cast<int>(FTabs.size()) ? FTabs[tab].Frames : std::vector<TSkinEditFrame*>();
}

// Only built panels are searched, by the FrameName set as their object name; an element on an
// unbuilt tab gives null.
TSkinEditFrame* TSkinSettingForm::Frame(const std::string& frameName) const {
    for (const TTab& tab : FTabs)
        for (TSkinEditFrame* f : tab.Frames)
            if (FromQString(f->objectName()) == frameName) return f;
    return nullptr;
}

bool TSkinSettingForm::SelectElement(int tab, const std::string& dispName) {
    if (tab < 0 || tab >= static_cast<int>(FTabs.size())) return false;
    // When this changes the tab, currentChanged builds it first, so an element on a tab not yet
    // shown can still be found.
    pcWindows->setCurrentIndex(tab);
    const auto found = FTabs[tab].List->findItems(ToQString(dispName), Qt::MatchExactly);
    if (found.isEmpty()) return false;
    FTabs[tab].List->setCurrentItem(found.first());
    return true;
}

void TSkinSettingForm::FrameChanged(TSkinEditFrame& frame) {
    frame.PrepareSave();
    // Each change stores the whole panel into the document. FEdited is set only when StoreFrame
    // reports a change, and one later change back does not clear it.
    if (FBinding->StoreFrame(frame)) FEdited = true;
    if (FServices.Preview) {
        // Preview gets the in-memory document, so the desktop shows edits before anything is
        // written. FPreviewed then makes Cancel reload.
        FServices.Preview(FDocument.Document());
        FPreviewed = true;
    }
}

void TSkinSettingForm::ShowError(const std::string& caption, const std::string& text) {
    // A ShowError service replaces the message box entirely.
    if (FServices.ShowError) {
        FServices.ShowError(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok, this);
    box.exec();
}

bool TSkinSettingForm::Save() {
    if (!FLoadMessage.empty()) return false;
    // Each panel is paired with its tab index, so a failing panel's element can be selected on the
    // right tab.
    std::vector<std::pair<int, TSkinEditFrame*>> frames;
    for (int t = 0; t < static_cast<int>(FTabs.size()); ++t)
        for (TSkinEditFrame* f : FTabs[t].Frames) frames.emplace_back(t, f);
    for (const auto& [tab, f] : frames) f->PrepareSave();
    // Nothing is copied or written before every panel is valid; the fields keep what was typed.
    for (const auto& [tab, f] : frames) {
        // Panels are checked in tab order, then list order. The first fault selects its element,
        // shows one message and stops.
        const std::string fault = f->Validate();
        if (fault.empty()) continue;
        const std::string name = FromQString(f->accessibleName());
        SelectElement(tab, name);
        ShowError("Error", "Invalid data found, please check and input again.\nSource: " + name + "\nCause: " + fault);
        return false;
    }
    try {
        // Pictures are copied only after every panel passed validation. A copy failure stops the
        // save before anything is stored or written.
        for (const auto& [tab, f] : frames) f->CommitPictures();
    } catch (const std::exception& e) {
        ShowError("Error", std::string("The picture could not be copied into the skin's folder.\n") + e.what());
        return false;
    }
    // The panels are prepared and stored again because CommitPictures can change a picture field
    // to the bare name inside the skin folder; the tests expect "calbk-2.png".
    for (const auto& [tab, f] : frames) {
        f->PrepareSave();
        if (FBinding->StoreFrame(*f)) FEdited = true;
    }
    // A skin nobody changed keeps its file exactly as it was.
    if (FEdited) {
        try {
            FDocument.SaveDocument();
        } catch (const std::exception& e) {
            ShowError("Error", std::string("The skin could not be saved.\n") + e.what());
            return false;
        }
        // FEdited clears only after a successful write. Reload makes the desktop show the file, so
        // FPreviewed clears too; with no Reload service it clears all the same.
        FEdited = false;
        if (FServices.Reload) FServices.Reload();
        FPreviewed = false;
    }
    return true;
}

void TSkinSettingForm::OkClick() {
    // The dialog closes only when Save succeeded; otherwise it stays open with its message shown.
    if (Save()) accept();
}

void TSkinSettingForm::ApplyClick() { Save(); }

void TSkinSettingForm::reject() {
    // The windows showed edits that were not saved: they take the skin from its file again.
    if (FPreviewed && FServices.Reload) FServices.Reload();
    // Cleared whether or not a Reload service exists, so a second reject does not reload again.
    FPreviewed = false;
    QDialog::reject();
}

}  // namespace orvelle
