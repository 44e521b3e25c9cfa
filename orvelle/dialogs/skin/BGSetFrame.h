#pragma once
// The background panel: picture, position of the list, border margins, window width and text width.
#include "orvelle/dialogs/skin/SkinEditFrame.h"

class QLineEdit;

namespace orvelle {

class TBGSetFrame : public TSkinEditFrame {
    Q_OBJECT
public:
    explicit TBGSetFrame(QWidget* parent = nullptr) : TBGSetFrame(false, parent) {}

    void DrawPreview() override;
    std::string Validate() override;
    void CommitPictures() override;

    QLineEdit* edtBmpName;
    QLineEdit* edtPosX;
    QLineEdit* edtPosY;
    QLineEdit* edtMarginTop;
    QLineEdit* edtMarginLeft;
    QLineEdit* edtMarginBottom;
    QLineEdit* edtMarginRight;
    QLineEdit* edtWidth;
    QLineEdit* edtTextWidth;

protected:
    // positionsOnly: only the position fields are shown (the picture still shows in the preview).
    TBGSetFrame(bool positionsOnly, QWidget* parent);

private:
    bool FPositionsOnly;
};

}  // namespace orvelle
