#include "orvelle/dialogs/NoneDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

namespace orvelle {

namespace {
// Stands for "no date": the picker's lowest date, which it shows as its special text.
const QDate kNoDate(1900, 1, 1);

// Keys that move the focus or close the dialog rather than change the date.
bool LeavesTheDateAlone(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return true;
        default:
            return (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;  // shortcuts, mnemonics
    }
}
}  // namespace

TNoneDateEdit::TNoneDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral("None"));
    setCalendarPopup(true);
    // The text part takes the clicks on the date itself.
    lineEdit()->installEventFilter(this);
}

bool TNoneDateEdit::IsNone() const { return date() == kNoDate; }

void TNoneDateEdit::SetNone() { setDate(kNoDate); }

bool TNoneDateEdit::LeaveNone() {
    if (!IsNone()) return false;
    setDate(QDate::currentDate());
    return true;
}

void TNoneDateEdit::stepBy(int steps) {
    if (LeaveNone()) return;
    QDateEdit::stepBy(steps);
}

void TNoneDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        SetNone();
        event->accept();
        return;
    }
    if (!LeavesTheDateAlone(*event) && LeaveNone()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TNoneDateEdit::wheelEvent(QWheelEvent* event) {
    if (LeaveNone()) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void TNoneDateEdit::mousePressEvent(QMouseEvent* event) {
    LeaveNone();
    QDateEdit::mousePressEvent(event);
}

bool TNoneDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) LeaveNone();
    return QDateEdit::eventFilter(watched, event);
}

}  // namespace orvelle
