#pragma once
// The base of the skin editor's panels: the controls that edit skin values (named as the skin
// configuration names them), the preview box, the style buttons, and which controls the user
// changed. A panel's controls start disabled; the binding enables those the configuration maps.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

namespace orvelle {

class TColorBox;
class TSkinPreviewBox;

class TSkinEditFrame : public QFrame {
    Q_OBJECT
public:
    // The starting background colour of every preview box.
    static QColor DefaultPreviewColor() { return QColor(58, 110, 165); }
    // Where the preview's sample text starts, inside a layer 20 pixels smaller than the box.
    static constexpr int kTextInset = 10;
    // The property that holds a style button's bit (1 bold, 2 italic, 4 underline).
    static constexpr const char* kTagProperty = "tag";

    explicit TSkinEditFrame(QWidget* parent = nullptr);

    // The panel interface, called in this order when the skin is saved.
    virtual bool PrepareSave();
    virtual void DrawPreview() = 0;
    // The first fault of the fields, in the panel's order; empty when all are valid.
    virtual std::string Validate() = 0;
    // Copies chosen pictures into the skin folder and keeps their bare names in the fields; called
    // once every panel is valid. Throws platform::FileError when a picture cannot be copied.
    virtual void CommitPictures() {}
    // After the binding loaded the controls.
    virtual void Loaded() {}

    // The controls that hold skin values, in the panel's order.
    const std::vector<QWidget*>& Fields() const { return FFields; }
    bool IsStyleButton(const QWidget* control) const;
    // The style as read from the skin; the bits the buttons do not show are written back as read.
    void SetLoadedStyle(int style) { FLoadedStyle = style; }
    // The style the buttons give, as PrepareSave computed it.
    int StyleBits() const { return FStyleBits; }

    // The panel's controls that take the focus, in reading order (row by row, left to right).
    const std::vector<QWidget*>& FocusOrder() const { return FFocusOrder; }

    // The picture fields' buttons follow their fields' enabled state.
    void SyncBrowseButtons();

    // Changed by the user since loading (or since the last MarkStored): what is written back.
    bool IsTouched(const QWidget* control) const { return FTouched.count(control) != 0; }
    void Touch(QWidget* control);
    // Changes count from now on (filling the lists and loading the values are no changes).
    void WatchChanges() { FWatching = true; }

    QColor PreviewColor() const { return FPreviewColor; }
    void SetPreviewColor(const QColor& color);
    TSkinPreviewBox* Preview() const { return FPreview; }

    // Where the skin's pictures are (ends in '/').
    std::string SkinFolder;
    // The picture dialog: the chosen file, empty when none was chosen.
    std::function<std::string(const std::string& current, QWidget* parent)> ChoosePicture;
    // The colour dialog of the colour boxes and the preview background.
    std::function<QColor(const QColor& current, QWidget* parent)> ChooseColor;

signals:
    // The user changed a value (the control says which).
    void changed(QWidget* control);
    // The user chose another preview background colour.
    void previewColorChosen(const QColor& color);

protected:
    // Controls, registered in the panel's order, starting disabled.
    QLineEdit* AddEdit(const char* name);
    QComboBox* AddCombo(const char* name, bool editable);
    TColorBox* AddColorBox(const char* name);
    QToolButton* AddStyleButton(const char* name, const char* caption, int tag);
    // A row of the form: the label and the control (or a layout of controls).
    void AddRow(const char* label, QWidget* control, int column = 0);
    // A row across both columns.
    void AddWideRow(const char* label, QWidget* control);
    // "Picture filename" fields: the text as a picture name, a button asking for a file.
    QWidget* PictureField(QLineEdit* edit, const char* buttonCaption);
    // Draws the picture the field names into the preview, centred or scaled to the box.
    void DrawPicturePreview(const std::string& name);
    // "<message>" when the field is enabled and its text is not a whole number, else empty.
    static std::string CheckNumber(const QWidget* field, const char* message);
    // The first fault that is not empty; empty when there is none.
    static std::string FirstFault(const std::vector<std::string>& faults);
    // A picture chosen from elsewhere: copied into the skin folder, its bare name kept in the field.
    void CommitPicture(QLineEdit* field);
    // The style bits of the panel's pressed style buttons.
    int ButtonStyle() const;
    // The colour box's colour as an opaque skin colour.
    static unsigned OpaqueColor(const TColorBox* box);
    // The preview box's image, in the preview colour.
    QImage PreviewCanvas() const;
    void Register(QWidget* control);

private:
    void NoteFocus(QWidget* control);

    std::vector<QWidget*> FFields;
    std::vector<QWidget*> FFocusOrder;
    std::vector<std::pair<QLineEdit*, QWidget*>> FBrowseButtons;
    std::set<const QWidget*> FTouched;
    QGridLayout* FGrid = nullptr;
    TSkinPreviewBox* FPreview = nullptr;
    QColor FPreviewColor = DefaultPreviewColor();
    int FLoadedStyle = 0;
    int FStyleBits = 0;
    int FRows[2] = {0, 0};
    bool FWatching = false;
};

}  // namespace orvelle
