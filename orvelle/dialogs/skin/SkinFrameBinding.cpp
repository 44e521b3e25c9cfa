/*
 * Moves values between a skin document and one editor panel, found through the configuration entry
 * named by the panel's objectName. LoadFrame enables each mapped control, reads its attribute at
 * the path PathOf builds and sets it with signals blocked. It then lets the panel finish loading,
 * redraws the preview and starts watching changes. StoreFrame walks the same map and writes only
 * controls that are enabled, touched and different from the document. Misses and failed reads or
 * writes go to the optional log callback.
 */
#include "orvelle/dialogs/skin/SkinFrameBinding.h"

#include "orvelle/desk/Skin.h"
#include "orvelle/qt/QtText.h"
#include "orvelle/dialogs/skin/ColorBox.h"
#include "orvelle/dialogs/skin/SkinEditFrame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <cstdio>

namespace orvelle {

namespace {

std::string ColorText(const QColor& color) {
    char text[16];
    // The text is "$FF" followed by red, green and blue as two hex digits each; red 255, green 128
    // and blue 0 give "$FFFF8000".
    std::snprintf(text, sizeof text, "$FF%02X%02X%02X", color.red(), color.green(), color.blue());
    return text;
}

}  // namespace

TSkinFrameBinding::TSkinFrameBinding(TGetSetting& document, const TXMLSkinSetConfigType& config,
                                     std::function<void(const std::string&)> log)
    : FDocument(document), FConfig(config), FLog(std::move(log)) {}

void TSkinFrameBinding::Log(const std::string& line) const {
    if (FLog) FLog(line);
}

std::vector<std::string> TSkinFrameBinding::PathOf(const std::string& window, const std::string& item,
                                                   const std::string& parent) {
    // For example, window "Main", item "Header" and parent "Font" give
    // {"WindowSetting[windowName=Main]", "Header", "Font"}; an empty parent adds no third part.
    std::vector<std::string> path = {"WindowSetting[windowName=" + window + "]", item};
    if (!parent.empty()) path.push_back(parent);
    return path;
}

void TSkinFrameBinding::LoadFrame(TSkinEditFrame& frame) {
    const TXMLItemType* window = nullptr;
    const TXMLBasicItemType* basic = FConfig.FindFrame(FromQString(frame.objectName()), &window);
    if (!basic) {
        // A panel the configuration does not name keeps all its controls disabled but still starts
        // watching changes.
        frame.WatchChanges();
        return;
    }
    for (const TXMLComponentType& c : basic->Components) {
        auto* control = frame.findChild<QWidget*>(ToQString(c.ComponentName));
        if (!control) {
            Log("MISS:" + c.ComponentName);
            continue;
        }
        // The control is enabled before the read, so one whose value is missing stays usable
        // though unfilled.
        control->setEnabled(true);
        const std::optional<std::string> value = FDocument.ReadAt(PathOf(window->Name, basic->Name, c.Parent), c.Attribute);
        if (!value) {
            Log("ERR:subsection " + basic->Name + ", item " + c.Parent + ", attr " + c.Attribute);
            continue;
        }
        // Blocking the control's signals keeps the loaded value from reaching Touch and the
        // preview.
        const QSignalBlocker blocker(control);
        const QString text = ToQString(*value);
        // TColorBox is a QComboBox, so it has to be tested before the combo branch; any alpha in
        // the loaded colour is dropped here.
        if (auto* color = qobject_cast<TColorBox*>(control)) {
            color->SetColor(QColor::fromRgb(SkinTextToColor(*value) & 0xFFFFFFu));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (combo->isEditable()) {
                combo->setEditText(text);
            } else {
                int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
                // A value the list lacks (a font that is not installed) is shown as it is.
                if (i < 0 && !text.isEmpty()) {
                    combo->insertItem(0, text);
                    i = 0;
                }
                // When an empty value is not in the list, i stays -1 and the current selection is
                // left as it was.
                if (i >= 0) combo->setCurrentIndex(i);
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(text);
        } else if (frame.IsStyleButton(control)) {
            const int style = SkinTextToInteger(*value);
            frame.SetLoadedStyle(style);
            // With a style of 5, the buttons tagged 1 and 4 are pressed and the one tagged 2 is
            // not.
            static_cast<QToolButton*>(control)->setChecked(style & control->property(TSkinEditFrame::kTagProperty).toInt());
        }
    }
    // The browse buttons, the panel's own setup and the preview follow once every control is
    // filled. WatchChanges comes last, so none of these steps counts as a user change.
    frame.SyncBrowseButtons();
    frame.Loaded();
    frame.DrawPreview();
    frame.WatchChanges();
}

bool TSkinFrameBinding::StoreFrame(TSkinEditFrame& frame) {
    const TXMLItemType* window = nullptr;
    const TXMLBasicItemType* basic = FConfig.FindFrame(FromQString(frame.objectName()), &window);
    if (!basic) return false;
    bool changed = false;
    for (const TXMLComponentType& c : basic->Components) {
        auto* control = frame.findChild<QWidget*>(ToQString(c.ComponentName));
        if (!control) {
            Log("MISS: when set frame value " + c.ComponentName);
            continue;
        }
        // Untouched or disabled controls keep the file's value, including alpha and style bits the
        // controls cannot show.
        if (!frame.IsTouched(control) || !control->isEnabled()) continue;
        std::string value;
        if (auto* color = qobject_cast<TColorBox*>(control)) value = ColorText(color->Color());
        else if (auto* combo = qobject_cast<QComboBox*>(control)) value = FromQString(combo->currentText());
        else if (auto* edit = qobject_cast<QLineEdit*>(control)) value = FromQString(edit->text());
        else if (frame.IsStyleButton(control)) value = std::to_string(frame.StyleBits());
        else continue;
        const std::vector<std::string> path = PathOf(window->Name, basic->Name, c.Parent);
        // A value equal to the document's is skipped, so the method returns true only when at
        // least one write succeeded.
        if (FDocument.ReadAt(path, c.Attribute) == value) continue;
        if (FDocument.WriteAt(path, c.Attribute, value)) changed = true;
        else Log("ERR:subsection " + basic->Name + ", item " + c.Parent + ", attr " + c.Attribute);
    }
    return changed;
}

}  // namespace orvelle
