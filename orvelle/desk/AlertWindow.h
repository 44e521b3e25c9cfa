#pragma once
// The reminder pop-up: a small borderless window that slides in above the corner of the desktop's
// work area, shows "Alarm" and the reminder's text, stacks above earlier alerts and closes by
// itself or when clicked.
#include "orvelle/core/ReminderClock.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace orvelle {

class TAlertPopup : public QWidget {
    Q_OBJECT
public:
    TAlertPopup(const QString& title, const QString& text, QRect finalRect);
    static constexpr int kWidth = 148;
    static constexpr int kHeight = 121;
    static constexpr int kLifetimeMs = 186400;
    // Where it comes to rest after sliding in.
    QRect FinalRect() const { return FFinal; }
    bool TextHovered() const { return FTextHovered; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void Step();
    QRect TextRect() const;
    void SetTextHovered(bool on);
    bool FTextHovered = false;
    QString FTitle, FText;
    QRect FFinal;
    QTimer FSlide;
    QTimer FLife;
};

class TAlertWindow : public QObject, public IAlertWindow {
    Q_OBJECT
public:
    void ShowAlert(const std::string& title, const std::string& text) override;
    // The alerts on screen, oldest first.
    std::vector<TAlertPopup*> Open() const;

private:
    QRect NextSlot() const;
    std::vector<QPointer<TAlertPopup>> FPopups;
};

}  // namespace orvelle
