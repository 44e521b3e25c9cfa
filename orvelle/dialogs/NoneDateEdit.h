#pragma once
// A date picker that may hold no date: it then shows "None". Delete puts it there; any way of
// changing it (a click, the calendar, arrow and page keys, typing, the wheel, the context menu's
// steps) leaves that state at today, never at a day next to the marker date that could be saved.
#include <QDateEdit>

namespace orvelle {

class TNoneDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TNoneDateEdit(QWidget* parent = nullptr);

    bool IsNone() const;
    void SetNone();
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaves the no-date state at today; true when it was in it.
    bool LeaveNone();
};

}  // namespace orvelle
