#pragma once
// The font panel: position, font, size, style, colours, day spacing and shadow of a text item.
#include "orvelle/dialogs/skin/SkinEditFrame.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orvelle {

class TColorBox;

class TFontSetFrame : public TSkinEditFrame {
    Q_OBJECT
public:
    explicit TFontSetFrame(QWidget* parent = nullptr);

    void DrawPreview() override;
    std::string Validate() override;

    QLineEdit* edtPosX;
    QLineEdit* edtPosY;
    QComboBox* cbDayFontName;
    QComboBox* cbbDayFontSize;
    QToolButton* btnDayBold;
    QToolButton* btnDayItalic;
    QToolButton* btnDayUnderline;
    TColorBox* cbFontColor;
    TColorBox* cbHolidayColor;
    QLineEdit* edtSpace;
    QComboBox* cbbShadow;
};

// The installed font families (a skin's family that is not installed is added when it is loaded).
void FillFontNames(QComboBox* box);

}  // namespace orvelle
