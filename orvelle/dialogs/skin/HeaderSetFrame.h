#pragma once
// The header panel: a picture, or a text in a font and colour at a position.
#include "orvelle/dialogs/skin/SkinEditFrame.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orvelle {

class TColorBox;

class THeaderSetFrame : public TSkinEditFrame {
    Q_OBJECT
public:
    static constexpr const char* kPictureHeader = "Use picture as header";
    static constexpr const char* kTextHeader = "Use text as header";

    explicit THeaderSetFrame(QWidget* parent = nullptr);

    void DrawPreview() override;
    std::string Validate() override;
    void CommitPictures() override;
    // Picture mode when the picture field names one, else text mode; the preview colour is reset.
    void Loaded() override;
    bool PictureMode() const;

    QComboBox* cbbType;
    QLineEdit* edtBmpname;
    QLineEdit* edtText;
    QComboBox* cbFontName;
    QComboBox* cbbFontSize;
    TColorBox* cbFontColor;
    QToolButton* btnBold;
    QToolButton* btnItalic;
    QToolButton* btnUnderline;
    QLineEdit* edtPosX;
    QLineEdit* edtPosY;

private:
    // Shows the settings of the mode. Text mode keeps the picture name aside, so the skin stores
    // none and the window draws the text; picture mode puts it back.
    void ShowMode(bool picture);
    void ShowRows(bool picture);

    std::vector<QWidget*> FPictureRows;
    std::vector<QWidget*> FTextRows;
    QString FHeldPicture;
};

}  // namespace orvelle
