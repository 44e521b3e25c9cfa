/*
 * Checks TSettingBinding's static PutValueText and ValueText on check box, spin box, slider, fixed
 * and editable combo boxes, and line edit. For each row the test checks the put result, the text
 * read back afterwards, and that a reason is given exactly when the put is not Done. Rows run in
 * order on shared controls, so a refused put on the check box, spin box or slider leaves the value
 * of the row before: "9" lies outside 1–7 and keeps 5. The fixed list matches case exactly and
 * reads back empty after a miss. Check boxes trim and ignore case, while line edits keep spaces.
 */
#include "orvelle/qt/SettingBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace orvelle;
using TPut = TSettingBinding::TPut;

// Each kind of control takes the text forms the settings file holds and gives back the written form.
TEST(SettingBinding, TextFormsPerControlKind) {
    QCheckBox check;
    QSpinBox spin;
    spin.setRange(1, 7);
    QSlider slider;
    slider.setRange(0, 10);
    QComboBox list, editable;
    list.addItems({"Blue", "Paper(light)"});
    editable.setEditable(true);
    QLineEdit edit;
    struct {
        QWidget* Control;
        const char* Text;
        TPut Want;
        const char* After;  // ValueText afterwards
    } rows[] = {
        {&check, "true", TPut::Done, "True"},       {&check, "0", TPut::Done, "False"},
        {&check, " TRUE ", TPut::Done, "True"},     {&check, "maybe", TPut::Malformed, "True"},
        {&check, "", TPut::Malformed, "True"},     {&spin, "5", TPut::Done, "5"},
        {&spin, "9", TPut::DoesNotFit, "5"},        {&spin, "x", TPut::Malformed, "5"},
        {&slider, "3", TPut::Done, "3"},            {&slider, "-1", TPut::DoesNotFit, "3"},
        {&list, "Paper(light)", TPut::Done, "Paper(light)"}, {&list, "paper(light)", TPut::DoesNotFit, ""},
        {&editable, "anything", TPut::Done, "anything"}, {&edit, " kept as is ", TPut::Done, " kept as is "},
    };
    for (const auto& r : rows) {
        std::string reason;
        EXPECT_EQ(TSettingBinding::PutValueText(r.Control, r.Text, reason), r.Want) << r.Text;
        EXPECT_EQ(TSettingBinding::ValueText(r.Control), r.After) << r.Text;
        EXPECT_EQ(reason.empty(), r.Want == TPut::Done) << r.Text;
    }
}
