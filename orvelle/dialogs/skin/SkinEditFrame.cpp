/*
 * Implements the shared base of the skin editor panels: creating registered controls and laying
 * out the two-column form, recording which controls the user changed, combining the style buttons
 * into bits, checking numbers, committing pictures and drawing the preview canvas. Each Add method
 * creates a control disabled, appends it to the field list and connects its edit signal to Touch.
 * Touch records the control only after WatchChanges and emits changed, which the constructor
 * connects to DrawPreview. On save, PrepareSave, Validate and CommitPictures run in that order,
 * and the binding then reads StyleBits and IsTouched.
 */
#include "orvelle/dialogs/skin/SkinEditFrame.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/qt/QtText.h"
#include "orvelle/dialogs/skin/ColorBox.h"
#include "orvelle/dialogs/skin/SkinPictures.h"
#include "orvelle/dialogs/skin/SkinPreviewBox.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orvelle {

TSkinEditFrame::TSkinEditFrame(QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FGrid = new QGridLayout;
    // Columns 1 and 3 hold the controls and take the extra width; columns 0 and 2 hold the labels.
    FGrid->setColumnStretch(1, 1);
    FGrid->setColumnStretch(3, 1);
    FGrid->setColumnMinimumWidth(2, 0);
    FGrid->setHorizontalSpacing(8);
    layout->addLayout(FGrid);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Preview (double-click for another background):")));
    FPreview = new TSkinPreviewBox(this);
    FPreview->setObjectName(QStringLiteral("imgPreview"));
    layout->addWidget(FPreview, 1);
    // A resize of the box and every user change redraw the preview.
    connect(FPreview, &TSkinPreviewBox::resized, this, [this] { DrawPreview(); });
    connect(this, &TSkinEditFrame::changed, this, [this] { DrawPreview(); });
    connect(FPreview, &TSkinPreviewBox::doubleClicked, this, [this] {
        const QColor chosen = ChooseColor ? ChooseColor(FPreviewColor, this)
                                          : QColorDialog::getColor(FPreviewColor, this, QStringLiteral("Color"),
                                                                   QColorDialog::DontUseNativeDialog);
        // An invalid colour, which the colour dialog returns on cancel, leaves the background as
        // it was.
        if (!chosen.isValid()) return;
        SetPreviewColor(chosen);
        emit previewColorChosen(chosen);
    });
}

bool TSkinEditFrame::PrepareSave() {
    // Bits above the three buttons are kept from the loaded style; with 9 loaded and only italic
    // pressed, (9 & ~7) | 2 gives 10.
    FStyleBits = (FLoadedStyle & ~7) | ButtonStyle();
    return true;
}

int TSkinEditFrame::ButtonStyle() const {
    int bits = 0;
    for (QWidget* w : FFields)
        if (auto* b = qobject_cast<QToolButton*>(w); b && IsStyleButton(b) && b->isChecked())
            bits |= b->property(kTagProperty).toInt();
    return bits;
}

// Alpha is forced to full, so QColor(58, 110, 165) gives 0xFF3A6EA5.
unsigned TSkinEditFrame::OpaqueColor(const TColorBox* box) { return 0xFF000000u | (box->Color().rgb() & 0xFFFFFFu); }

std::string TSkinEditFrame::FirstFault(const std::vector<std::string>& faults) {
    for (const std::string& fault : faults)
        if (!fault.empty()) return fault;
    return {};
}

void TSkinEditFrame::CommitPicture(QLineEdit* field) {
    const std::string name = FromQString(field->text());
    // Disabled fields and names that IsPicturePath rejects are left as typed. Otherwise the field
    // gets the name CopyPictureIntoSkin returns, and it is touched so that name is written back.
    if (!field->isEnabled() || !IsPicturePath(name)) return;
    field->setText(ToQString(CopyPictureIntoSkin(name, SkinFolder)));
    Touch(field);
}

bool TSkinEditFrame::IsStyleButton(const QWidget* control) const {
    return control && control->property(kTagProperty).isValid();
}

void TSkinEditFrame::Touch(QWidget* control) {
    // Before WatchChanges, filling the lists and loading values are not recorded and emit no
    // changed signal.
    if (!FWatching) return;
    // The style buttons write one combined value: a change of one is a change of all.
    if (IsStyleButton(control)) {
        for (QWidget* w : FFields)
            if (IsStyleButton(w)) FTouched.insert(w);
    } else {
        FTouched.insert(control);
    }
    emit changed(control);
}

void TSkinEditFrame::SetPreviewColor(const QColor& color) {
    FPreviewColor = color;
    DrawPreview();
}

void TSkinEditFrame::Register(QWidget* control) {
    // The control stays disabled until the binding finds it in the configuration and enables it.
    control->setEnabled(false);
    FFields.push_back(control);
}

QLineEdit* TSkinEditFrame::AddEdit(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    Register(e);
    connect(e, &QLineEdit::textEdited, this, [this, e] { Touch(e); });
    return e;
}

QComboBox* TSkinEditFrame::AddCombo(const char* name, bool editable) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    Register(c);
    connect(c, &QComboBox::currentTextChanged, this, [this, c] { Touch(c); });
    return c;
}

TColorBox* TSkinEditFrame::AddColorBox(const char* name) {
    auto* c = new TColorBox(this);
    c->setObjectName(QLatin1String(name));
    c->ChooseColor = [this](const QColor& current, QWidget* parent) {
        return ChooseColor ? ChooseColor(current, parent)
                           : QColorDialog::getColor(current, parent, QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
    };
    Register(c);
    connect(c, &TColorBox::colorChanged, this, [this, c] { Touch(c); });
    return c;
}

QToolButton* TSkinEditFrame::AddStyleButton(const char* name, const char* caption, int tag) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    b->setCheckable(true);
    b->setProperty(kTagProperty, tag);
    QFont f = b->font();
    f.setBold(tag == 1);
    f.setItalic(tag == 2);
    f.setUnderline(tag == 4);
    b->setFont(f);
    b->setMinimumWidth(28);
    Register(b);
    connect(b, &QToolButton::toggled, this, [this, b] { Touch(b); });
    return b;
}

void TSkinEditFrame::NoteFocus(QWidget* control) {
    // A control that takes tab focus is noted itself; a container, such as a row of buttons or a
    // picture field, adds instead those of its direct children that take tab focus.
    if (control->focusPolicy() & Qt::TabFocus) {
        FFocusOrder.push_back(control);
        return;
    }
    for (QWidget* w : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->focusPolicy() & Qt::TabFocus) FFocusOrder.push_back(w);
}

void TSkinEditFrame::AddRow(const char* label, QWidget* control, int column) {
    NoteFocus(control);
    // FRows holds the next free grid row of each column; column 0 uses grid columns 0 and 1, and
    // column 1 uses grid columns 2 and 3.
    int& row = FRows[column];
    auto* l = new QLabel(QLatin1String(label), this);
    l->setBuddy(control);
    FGrid->addWidget(l, row, column * 2);
    FGrid->addWidget(control, row, column * 2 + 1);
    ++row;
}

void TSkinEditFrame::AddWideRow(const char* label, QWidget* control) {
    NoteFocus(control);
    // The wide row goes below the longer column and spans grid columns 1 to 3. With rows {3, 1} it
    // lands on row 3, and both columns continue at row 4.
    const int row = std::max(FRows[0], FRows[1]);
    auto* l = new QLabel(QLatin1String(label), this);
    l->setBuddy(control);
    FGrid->addWidget(l, row, 0);
    FGrid->addWidget(control, row, 1, 1, 3);
    FRows[0] = FRows[1] = row + 1;
}

QWidget* TSkinEditFrame::PictureField(QLineEdit* edit, const char* buttonCaption) {
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(edit, 1);
    auto* browse = new QPushButton(QLatin1String(buttonCaption), box);
    browse->setObjectName(edit->objectName() + QStringLiteral("Browse"));
    line->addWidget(browse);
    // The button is usable exactly when its field is.
    browse->setEnabled(false);
    connect(browse, &QPushButton::clicked, this, [this, edit] {
        // Without a ChoosePicture the button does nothing, and an empty answer keeps the field as
        // it was.
        if (!ChoosePicture) return;
        const std::string chosen = ChoosePicture(FromQString(edit->text()), this);
        if (chosen.empty()) return;
        edit->setText(ToQString(chosen));
        Touch(edit);
    });
    FBrowseButtons.push_back({edit, browse});
    return box;
}

void TSkinEditFrame::SyncBrowseButtons() {
    for (const auto& [edit, button] : FBrowseButtons) button->setEnabled(edit->isEnabled());
}

void TSkinEditFrame::DrawPicturePreview(const std::string& name) {
    QImage canvas = PreviewCanvas();
    // An empty name, or a file that does not load, leaves a plain canvas in the preview colour.
    if (!name.empty()) {
        const QImage picture(ToQString(PictureFile(name, SkinFolder)));
        if (!picture.isNull()) {
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(PicturePlacement(picture.size(), canvas.size()), picture);
        }
    }
    FPreview->SetPicture(std::move(canvas));
}

std::string TSkinEditFrame::CheckNumber(const QWidget* field, const char* message) {
    // A null or disabled field passes, so fields the configuration does not map never fail
    // validation.
    if (!field || !field->isEnabled()) return {};
    QString text;
    if (auto* e = qobject_cast<const QLineEdit*>(field)) text = e->text();
    else if (auto* c = qobject_cast<const QComboBox*>(field)) text = c->currentText();
    return TGUITools::IsInteger(FromQString(text)) ? std::string() : std::string(message);
}

QImage TSkinEditFrame::PreviewCanvas() const {
    // A box not laid out yet has no size of its own.
    const QSize size = FPreview->testAttribute(Qt::WA_Resized) ? FPreview->size() : FPreview->minimumSize();
    // expandedTo(1, 1) keeps the image non-empty even when the box has no size.
    QImage canvas(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(FPreviewColor);
    return canvas;
}

}  // namespace orvelle
