#include "orvelle/dialogs/skin/BGSetFrame.h"

#include "orvelle/qt/QtText.h"
#include "orvelle/dialogs/skin/SkinPictures.h"

#include <QLineEdit>

namespace orvelle {

// Lays out the skin background panel and checks its number fields. All nine edits exist in both
// modes, but the positions-only panel lays out only Left and Top and hides the rest. Validate
// skips the hidden fields, while DrawPreview and CommitPictures use the picture name field in
// either mode.
TBGSetFrame::TBGSetFrame(bool positionsOnly, QWidget* parent) : TSkinEditFrame(parent), FPositionsOnly(positionsOnly) {
    edtBmpName = AddEdit("edtBmpName");
    edtPosX = AddEdit("edtPosX");
    edtPosY = AddEdit("edtPosY");
    edtMarginTop = AddEdit("edtMarginTop");
    edtMarginLeft = AddEdit("edtMarginLeft");
    edtMarginBottom = AddEdit("edtMarginBottom");
    edtMarginRight = AddEdit("edtMarginRight");
    edtWidth = AddEdit("edtWidth");
    edtTextWidth = AddEdit("edtTextWidth");

    if (positionsOnly) {
        AddRow("Left", edtPosX, 0);
        AddRow("Top", edtPosY, 1);
        for (QLineEdit* hidden : {edtBmpName, edtMarginTop, edtMarginLeft, edtMarginBottom, edtMarginRight, edtWidth,
                                  edtTextWidth})
            hidden->hide();
        return;
    }
    AddWideRow("Picture filename", PictureField(edtBmpName, "Browse..."));
    AddRow("Left", edtPosX, 0);
    AddRow("Top", edtPosY, 1);
    AddRow("Top margin", edtMarginTop, 0);
    AddRow("Left margin", edtMarginLeft, 1);
    AddRow("Bottom margin", edtMarginBottom, 0);
    AddRow("Right margin", edtMarginRight, 1);
    AddRow("Width", edtWidth, 0);
    AddRow("Text width", edtTextWidth, 1);
}

void TBGSetFrame::DrawPreview() { DrawPicturePreview(FromQString(edtBmpName->text())); }

// Messages are gathered in field order, Left and Top first, then width, margins and text width for
// the full panel; FirstFault reduces them to the one text returned.
std::string TBGSetFrame::Validate() {
    std::vector<std::string> faults = {CheckNumber(edtPosX, "Left should be a number"),
                                       CheckNumber(edtPosY, "Top should be a number")};
    if (!FPositionsOnly) {
        faults.push_back(CheckNumber(edtWidth, "Width should be a number"));
        faults.push_back(CheckNumber(edtMarginTop, "Top margin should be a number"));
        faults.push_back(CheckNumber(edtMarginLeft, "Left margin should be a number"));
        faults.push_back(CheckNumber(edtMarginBottom, "Bottom margin should be a number"));
        faults.push_back(CheckNumber(edtMarginRight, "Right margin should be a number"));
        // The list windows wrap their rows at this width; a word here would give them none.
        faults.push_back(CheckNumber(edtTextWidth, "Text width should be a number"));
    }
    return FirstFault(faults);
}

// Only the picture field is committed; the others hold numbers.
void TBGSetFrame::CommitPictures() { CommitPicture(edtBmpName); }

}  // namespace orvelle
