#pragma once
// The to-do sort dialog: three fields, each ascending or descending; OK writes calendar.ini.
#include "orvelle/core/QuilletManager.h"

#include <QDialog>
#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QRadioButton;

namespace orvelle {

class TSortForm : public QDialog {
    Q_OBJECT
public:
    // Shows the conditions stored in `iniPath`.
    explicit TSortForm(std::string iniPath, QWidget* parent = nullptr);

    // What the controls say now.
    TSortConditions Conditions() const;
    // Writes the conditions and closes with OK.
    void btnOKClick();
    // Every list back to "(none)"; nothing is written until OK.
    void btnClearAllClick();

    static const std::array<const char*, 7>& FieldNames();

private:
    void Load(const TSortConditions& conditions);
    void FollowChoices();

    std::string FIniPath;
    std::array<QGroupBox*, 3> FGroups{};
    std::array<QComboBox*, 3> FFields{};
    std::array<QRadioButton*, 3> FAscending{};
    std::array<QRadioButton*, 3> FDescending{};
};

}  // namespace orvelle
