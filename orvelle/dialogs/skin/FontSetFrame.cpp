/*
 * Builds the skin editor's font panel and draws its sample text. The constructor creates each
 * control through the base class, which registers it disabled and in panel order, then lays the
 * controls out in two columns; the binding later finds them by object name, enables them and fills
 * them. DrawPreview reads the current font, size, style bits, colour and shadow choice and draws
 * one sample line on a fresh canvas. Validate checks the numeric fields in their panel order.
 */
#include "orvelle/dialogs/skin/FontSetFrame.h"

#include "orvelle/desk/GdiTool.h"
#include "orvelle/qt/QtText.h"
#include "orvelle/dialogs/skin/ColorBox.h"
#include "orvelle/dialogs/skin/SkinPreviewBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace orvelle {

void FillFontNames(QComboBox* box) {
    for (const QString& family : QFontDatabase::families()) box->addItem(family);
}

namespace {

// Puts the controls side by side with no margins; the trailing stretch keeps them packed to the
// left.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> controls) {
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : controls) line->addWidget(c);
    line->addStretch(1);
    return box;
}

}  // namespace

TFontSetFrame::TFontSetFrame(QWidget* parent) : TSkinEditFrame(parent) {
    edtPosX = AddEdit("edtPosX");
    edtPosY = AddEdit("edtPosY");
    cbDayFontName = AddCombo("cbDayFontName", false);
    FillFontNames(cbDayFontName);
    cbbDayFontSize = AddCombo("cbbDayFontSize", true);
    // The list offers sizes 6 to 26, but the combo is editable, so any other text can be typed;
    // Validate rejects it when it is not a number.
    for (int size = 6; size <= 26; ++size) cbbDayFontSize->addItem(QString::number(size));
    btnDayBold = AddStyleButton("btnDayBold", "B", 1);
    btnDayItalic = AddStyleButton("btnDayItalic", "I", 2);
    btnDayUnderline = AddStyleButton("btnDayUnderline", "U", 4);
    cbFontColor = AddColorBox("cbFontColor");
    cbHolidayColor = AddColorBox("cbHolidayColor");
    edtSpace = AddEdit("edtSpace");
    cbbShadow = AddCombo("cbbShadow", false);
    cbbShadow->addItems({QStringLiteral("true"), QStringLiteral("false")});

    // Rows alternate between column 0 and column 1, so Left and Top share the first grid row, Font
    // and Size the second, and so on.
    AddRow("Left", edtPosX, 0);
    AddRow("Top", edtPosY, 1);
    AddRow("Font", cbDayFontName, 0);
    AddRow("Size", cbbDayFontSize, 1);
    AddRow("Color", cbFontColor, 0);
    AddRow("Style", Row(this, {btnDayBold, btnDayItalic, btnDayUnderline}), 1);
    AddRow("Color(with event)", cbHolidayColor, 0);
    AddRow("Space", edtSpace, 1);
    AddRow("Shadow", cbbShadow, 0);
}

void TFontSetFrame::DrawPreview() {
    QImage canvas = PreviewCanvas();
    {
        auto tool = TGdiTool::CreateForBitmap(canvas);
        const std::string family = FromQString(cbDayFontName->currentText());
        // toInt gives 0 for text that is not a number, and the max(1, ...) below turns that into
        // size 1.
        const int size = cbbDayFontSize->currentText().toInt();
        const int style = ButtonStyle();
        const TColor color = OpaqueColor(cbFontColor);
        // The drawing layer is the canvas less 20 pixels each way, and at least 1; a 300x120 box
        // gives 280x100.
        tool->SetLayerSize(std::max(1, canvas.width() - 20), std::max(1, canvas.height() - 20));
        // Only the day numbers have a shadow to choose; other text is drawn plain.
        if (cbbShadow->isEnabled() && cbbShadow->currentText() == QLatin1String("true")) {
            tool->DrawShadowText("Sample 1 2 3 4", kTextInset, kTextInset, color, std::max(1, size), style, family);
        } else {
            tool->SetFont(family, std::max(1, size), style);
            tool->DrawText("Sample 1 2 3 4", kTextInset, kTextInset, color);
        }
    }
    // The inner block has already destroyed the tool by the time the canvas is moved into the
    // preview box.
    Preview()->SetPicture(std::move(canvas));
}

std::string TFontSetFrame::Validate() {
    return FirstFault({CheckNumber(edtPosX, "Left should be a number"), CheckNumber(edtPosY, "Top should be a number"),
                       CheckNumber(cbbDayFontSize, "Font size should be a number"),
                       CheckNumber(edtSpace, "Space should be a number")});
}

}  // namespace orvelle
