#include "orvelle/desk/AlertWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace orvelle;

// Reminders due together stack above each other instead of replacing one another; a click closes one.
TEST(AlertWindow, AlertsStackAndAClickClosesOne) {
    TAlertWindow alerts;
    alerts.ShowAlert("Alarm", "Dentist");
    alerts.ShowAlert("Alarm", "Call Anna back");
    std::vector<TAlertPopup*> open = alerts.Open();
    ASSERT_EQ(open.size(), 2u);
    for (TAlertPopup* p : open) {
        EXPECT_EQ(p->size(), QSize(148, 121));
        EXPECT_EQ(p->windowTitle(), "Alarm");
    }
    EXPECT_EQ(open[1]->toolTip(), "Call Anna back");
    // Where each comes to rest: the second just above the first, neither overlapping.
    const QRect first = open[0]->FinalRect(), second = open[1]->FinalRect();
    EXPECT_EQ(first.left(), second.left());
    EXPECT_LT(second.bottom(), first.top());
    EXPECT_EQ(first.size(), QSize(148, 121));

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(open[0], &click);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alerts.Open().size(), 1u);
}
