/*
 * Tests the to-do dialog against a calendar file loaded by the list-window fixture. Each test
 * opens an existing to-do or a new one, changes controls, presses OK and checks the lines written
 * to mine.ics. It covers properties the user did not touch staying as written, the links between
 * status, percent and priority, refusing a due day before the start, the "None" state of the date
 * pickers, and the read-only form while syncing.
 */
#include "orvelle/dialogs/TodoEntryFrm.h"

#include "ListWindowFixture.h"
#include "orvelle/core/SyncFlags.h"
#include "quillet/iCalendar.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace orvelle;
using desktest::At;
using desktest::Cal;

namespace {

// CRLF on both sides matches a whole content line, so "PRIORITY:3" does not match "PRIORITY:30".
bool Has(const std::string& text, const std::string& line) { return text.find("\r\n" + line + "\r\n") != std::string::npos; }

class TodoEntryTest : public desktest::ListWindowTest {
protected:
    std::string Path() const { return Data("mine.ics"); }
    void LoadWith(const std::string& body) {
        AddCalendar("mine", Cal(body));
        Load();
    }
    // Each call replaces the previous form. An empty uid opens a new to-do, and an unknown uid
    // leaves TheTodo unset. IsEdit and TheTodo are set before Prepare so the form loads that
    // to-do. Messages are collected in Shown instead of being shown in boxes.
    TTodoEntryForm& Open(const std::string& uid) {
        Form = std::make_unique<TTodoEntryForm>(*Manager);
        if (!uid.empty()) {
            Form->IsEdit = true;
            for (const auto& t : Manager->Calendar(0)->Todos())
                if (t->UID()->Value() == uid) Form->TheTodo = t;
        }
        Form->ShowMessage = [this](const std::string& text, bool) { Shown.push_back(text); };
        Form->Prepare();
        return *Form;
    }
    // A refused OK leaves the form usable, so a test can correct it and press again.
    bool PressOK() {
        Form->btnOK->click();
        return Form->result() == QDialog::Accepted;
    }
    std::unique_ptr<TTodoEntryForm> Form;
    std::vector<std::string> Shown;
};

TEST_F(TodoEntryTest, WhatTheUserDidNotTouchStaysAsItWas) {
    LoadWith(desktest::Todo("t", "Report",
                            "DUE;TZID=America/New_York:20260305T170000\r\nPRIORITY:3\r\nDTSTAMP:20260101T000000Z\r\n"));
    TTodoEntryForm& f = Open("t");
    EXPECT_EQ(f.cbStatus->currentIndex(), -1);  // no STATUS is not "Canceled"
    EXPECT_EQ(f.cbPrioity->currentText(), "High");
    EXPECT_EQ(f.dtpDue->date(), QDate(2026, 3, 5));  // the day on New York's clock
    EXPECT_TRUE(TTodoEntryForm::IsNone(f.dtpStart));
    f.edtSummary->setText("Report, final");
    ASSERT_TRUE(PressOK());
    std::string text = ReadFile(Path());
    // The status box was never set, so no STATUS line is written.
    EXPECT_EQ(text.find("STATUS:"), std::string::npos) << text;
    EXPECT_TRUE(Has(text, "DUE;TZID=America/New_York:20260305T170000")) << text;
    EXPECT_TRUE(Has(text, "PRIORITY:3"));
    EXPECT_TRUE(Has(text, "X-VOD-ISMODIFIED:1"));

    // A new due day keeps the zone and the hour.
    Open("t").dtpDue->setDate(QDate(2026, 3, 9));
    ASSERT_TRUE(PressOK());
    text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "DUE;TZID=America/New_York:20260309T170000")) << text;

    // "None" clears it.
    TTodoEntryForm::SetNone(Open("t").dtpDue);
    ASSERT_TRUE(PressOK());
    // No line containing DUE remains anywhere in the file.
    EXPECT_EQ(ReadFile(Path()).find("DUE"), std::string::npos) << ReadFile(Path());
}

TEST_F(TodoEntryTest, StatusPercentAndPriorityAsChosen) {
    LoadWith(desktest::Todo("t", "Report", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:50\r\n"));
    TTodoEntryForm& f = Open("t");
    EXPECT_EQ(f.cbStatus->currentText(), "In process");
    EXPECT_EQ(f.edtComplete->value(), 50);
    f.cbStatus->setCurrentText("Completed");
    // Choosing Completed sets 100%; setting 40% then moves the status back to In process.
    EXPECT_EQ(f.edtComplete->value(), 100);
    f.edtComplete->setValue(40);
    EXPECT_EQ(f.cbStatus->currentText(), "In process");
    f.cbStatus->setCurrentText("Canceled");
    f.cbPrioity->setCurrentText("Low");
    ASSERT_TRUE(PressOK());
    const std::string text = ReadFile(Path());
    EXPECT_TRUE(Has(text, "STATUS:CANCELLED")) << text;
    EXPECT_TRUE(Has(text, "PRIORITY:9"));
    // With Canceled chosen, the file gets 0 although the box last held 40.
    EXPECT_TRUE(Has(text, "PERCENT-COMPLETE:0"));
}

TEST_F(TodoEntryTest, ANewToDoAndItsValidation) {
    LoadWith("");
    const std::string before = ReadFile(Path());
    TTodoEntryForm& f = Open("");
    f.dtpStart->setDate(QDate(2026, 5, 10));
    f.dtpDue->setDate(QDate(2026, 5, 9));
    f.edtSummary->setText("Plan");
    // Due 9 May before start 10 May is refused with one message, and the file stays byte for byte
    // as before.
    EXPECT_FALSE(PressOK());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Due date should be after the start date");
    EXPECT_EQ(ReadFile(Path()), before);

    TTodoEntryForm::SetNone(f.dtpDue);
    f.cbPrioity->setCurrentText("High");
    ASSERT_TRUE(PressOK());
    const std::string text = ReadFile(Path());
    EXPECT_NE(text.find("\r\nUID:"), std::string::npos);
    EXPECT_NE(text.find("\r\nDTSTAMP:"), std::string::npos);
    // The start was picked as a day only, so it is written as a DATE value. The new to-do also
    // gets its own UID, DTSTAMP and the status NEEDS-ACTION.
    EXPECT_TRUE(Has(text, "DTSTART;VALUE=DATE:20260510")) << text;
    EXPECT_TRUE(Has(text, "PRIORITY:1"));
    EXPECT_TRUE(Has(text, "STATUS:NEEDS-ACTION"));
    EXPECT_TRUE(Has(text, "X-VOD-ISMODIFIED:1"));
}

TEST_F(TodoEntryTest, DeleteEmptiesAPickerAndAClickFillsItWithToday) {
    LoadWith(desktest::Todo("t", "Report", "DUE;VALUE=DATE:20260305\r\n"));
    TTodoEntryForm& f = Open("t");
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete turns a filled picker into None.
    QApplication::sendEvent(f.dtpDue, &del);
    EXPECT_TRUE(TTodoEntryForm::IsNone(f.dtpDue));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.dtpDue->findChild<QLineEdit*>(), &press);  // a click on its text
    EXPECT_EQ(f.dtpDue->date(), QDate::currentDate());
}

// Keys, the wheel and the steps of the context menu leave "None" as a click does: at today, never
// at a day next to the marker date that would then be saved.
TEST_F(TodoEntryTest, EveryWayOutOfNoneGivesToday) {
    LoadWith(desktest::Todo("t", "Report"));
    const QDate today = QDate::currentDate();
    const std::vector<std::pair<const char*, std::function<void(QDateEdit&)>>> ways = {
        {"up", [](QDateEdit& p) { QKeyEvent k(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier); QApplication::sendEvent(&p, &k); }},
        {"down", [](QDateEdit& p) { QKeyEvent k(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier); QApplication::sendEvent(&p, &k); }},
        {"page up", [](QDateEdit& p) { QKeyEvent k(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier); QApplication::sendEvent(&p, &k); }},
        {"a digit", [](QDateEdit& p) { QKeyEvent k(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2"); QApplication::sendEvent(&p, &k); }},
        {"wheel up", [](QDateEdit& p) {
             QWheelEvent w(QPointF(5, 5), p.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&p, &w);
         }},
        {"step (context menu)", [](QDateEdit& p) { p.stepBy(1); }},
    };
    // A freshly opened form for each way, so each one starts from None.
    for (const auto& [name, act] : ways) {
        TTodoEntryForm& f = Open("t");
        ASSERT_TRUE(TTodoEntryForm::IsNone(f.dtpDue)) << name;
        act(*f.dtpDue);
        EXPECT_EQ(f.dtpDue->date(), today) << name;
        EXPECT_FALSE(TTodoEntryForm::IsNone(f.dtpDue)) << name;
    }
    // Tab moves on and leaves the picker empty; once out, the keys step the date as usual.
    TTodoEntryForm& f = Open("t");
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(f.dtpDue, &tab);
    EXPECT_TRUE(TTodoEntryForm::IsNone(f.dtpDue));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(f.dtpDue, &up);
    ASSERT_TRUE(PressOK());
    // The saved due day is today's date.
    EXPECT_TRUE(Has(ReadFile(Path()), "DUE;VALUE=DATE:" + today.toString("yyyyMMdd").toStdString())) << ReadFile(Path());
}

TEST_F(TodoEntryTest, ReadOnlyWhileSyncing) {
    LoadWith(desktest::Todo("t", "Report"));
    // The flag is set before the form is opened.
    orvelle::SetSyncing(true);
    TTodoEntryForm& f = Open("t");
    EXPECT_FALSE(f.btnOK->isEnabled());
    EXPECT_EQ(f.windowTitle(), "Todo (Read only while syncing)");
}

}  // namespace
