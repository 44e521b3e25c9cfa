/*
 * Builds the header panel, which shows either a picture or a text, and keeps the visible rows, the
 * picture field and the preview in line with the chosen mode. The mode combo is created directly
 * rather than through the base class, so it is never registered, disabled or written to the skin.
 * The mode follows from whether the picture field holds a name. Loaded sets the mode after the
 * binding fills the controls. A user's choice in the combo goes through ShowMode, which holds the
 * picture name aside or restores it, and the preview is then redrawn.
 */
#include "orvelle/dialogs/skin/HeaderSetFrame.h"

#include "orvelle/desk/GdiTool.h"
#include "orvelle/qt/QtText.h"
#include "orvelle/dialogs/skin/ColorBox.h"
#include "orvelle/dialogs/skin/FontSetFrame.h"
#include "orvelle/dialogs/skin/SkinPictures.h"
#include "orvelle/dialogs/skin/SkinPreviewBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

namespace orvelle {

THeaderSetFrame::THeaderSetFrame(QWidget* parent) : TSkinEditFrame(parent) {
    cbbType = new QComboBox(this);
    cbbType->setObjectName(QStringLiteral("cbbType"));
    // Index 0 is picture mode and index 1 is text mode; PictureMode, Loaded and ShowMode all
    // depend on this order.
    cbbType->addItems({QLatin1String(kPictureHeader), QLatin1String(kTextHeader)});
    edtBmpname = AddEdit("edtBmpname");
    edtText = AddEdit("edtText");
    cbFontName = AddCombo("cbFontName", false);
    FillFontNames(cbFontName);
    cbbFontSize = AddCombo("cbbFontSize", true);
    for (int size = 8; size <= 40; ++size) cbbFontSize->addItem(QString::number(size));
    cbFontColor = AddColorBox("cbFontColor");
    btnBold = AddStyleButton("btnBold", "B", 1);
    btnItalic = AddStyleButton("btnItalic", "I", 2);
    btnUnderline = AddStyleButton("btnUnderline", "U", 4);
    edtPosX = AddEdit("edtPosX");
    edtPosY = AddEdit("edtPosY");

    auto* styles = new QWidget(this);
    auto* line = new QHBoxLayout(styles);
    line->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : {btnBold, btnItalic, btnUnderline}) line->addWidget(b);
    line->addStretch(1);

    AddWideRow("Header", cbbType);
    QWidget* picture = PictureField(edtBmpname, "...");
    AddWideRow("Picture", picture);
    AddWideRow("Text", edtText);
    AddRow("Font", cbFontName, 0);
    AddRow("Size", cbbFontSize, 1);
    AddRow("Color", cbFontColor, 0);
    AddRow("Style", styles, 1);
    AddRow("Left", edtPosX, 0);
    AddRow("Top", edtPosY, 1);
    // These lists decide which rows ShowRows hides; the picture row is the field's container and
    // the style row is the button container.
    FPictureRows = {picture};
    FTextRows = {edtText, cbFontName, cbbFontSize, cbFontColor, styles};

    // activated is emitted only for a user's choice and not for setCurrentIndex, so the
    // programmatic index changes in Loaded and ShowMode do not come back here.
    connect(cbbType, &QComboBox::activated, this, [this](int index) {
        ShowMode(index == 0);
        DrawPreview();
    });
}

bool THeaderSetFrame::PictureMode() const { return cbbType->currentIndex() == 0; }

void THeaderSetFrame::Loaded() {
    const bool picture = !edtBmpname->text().isEmpty();
    {
        const QSignalBlocker blocker(cbbType);
        cbbType->setCurrentIndex(picture ? 0 : 1);
    }
    // A name held aside during an earlier text mode is dropped, so it cannot return into a freshly
    // loaded skin.
    FHeldPicture.clear();
    ShowRows(picture);
    SetPreviewColor(DefaultPreviewColor());
}

void THeaderSetFrame::ShowRows(bool picture) {
    for (QWidget* w : FPictureRows) w->setVisible(picture);
    for (QWidget* w : FTextRows) w->setVisible(!picture);
    // Each label of the grid follows the row of its control.
    for (QLabel* label : findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (!buddy) continue;
        // A control inside a container (the picture box or the style row) is hidden through that
        // container, so the label checks the container. isHidden is used because isVisible is
        // false for every row while the frame itself is not shown.
        QWidget* row = buddy->parentWidget() != this ? buddy->parentWidget() : buddy;
        label->setVisible(!row->isHidden());
    }
}

void THeaderSetFrame::ShowMode(bool picture) {
    {
        const QSignalBlocker blocker(cbbType);
        cbbType->setCurrentIndex(picture ? 0 : 1);
    }
    ShowRows(picture);
    // For example, switching to text with "top.png" in the field moves the name to FHeldPicture
    // and empties the field, and Touch marks the field so the empty name is stored. Switching back
    // restores "top.png" only if the field is still empty.
    if (!picture && !edtBmpname->text().isEmpty()) {
        FHeldPicture = edtBmpname->text();
        edtBmpname->clear();
        Touch(edtBmpname);
    } else if (picture && edtBmpname->text().isEmpty() && !FHeldPicture.isEmpty()) {
        edtBmpname->setText(FHeldPicture);
        FHeldPicture.clear();
        Touch(edtBmpname);
    }
}

void THeaderSetFrame::DrawPreview() {
    if (PictureMode()) {
        DrawPicturePreview(FromQString(edtBmpname->text()));
        return;
    }
    QImage canvas = PreviewCanvas();
    {
        auto tool = TGdiTool::CreateForBitmap(canvas);
        tool->SetFont(FromQString(cbFontName->currentText()), std::max(1, cbbFontSize->currentText().toInt()), ButtonStyle());
        tool->DrawText(FromQString(edtText->text()), kTextInset, kTextInset, OpaqueColor(cbFontColor));
    }
    Preview()->SetPicture(std::move(canvas));
}

std::string THeaderSetFrame::Validate() {
    return FirstFault({CheckNumber(edtPosX, "Left should be a number"), CheckNumber(edtPosY, "Top should be a number"),
                       CheckNumber(cbbFontSize, "Font size should be a number")});
}

void THeaderSetFrame::CommitPictures() { CommitPicture(edtBmpname); }

}  // namespace orvelle
