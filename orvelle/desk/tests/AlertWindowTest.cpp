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

namespace {
// Pixels of the text's area that are mostly blue.
int BluePixels(QWidget& w) {
    const QImage img = w.grab().toImage();
    int n = 0;
    for (int y = 32; y < img.height() - 8; ++y)
        for (int x = 8; x < img.width() - 8; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.blue() > 180 && c.red() < 90 && c.green() < 90) ++n;
        }
    return n;
}
void MoveTo(QWidget& w, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}
}  // namespace

// The text turns blue and underlined under the mouse, and back when the mouse leaves it.
TEST(AlertWindow, TheTextIsBlueAndUnderlinedUnderTheMouse) {
    TAlertWindow alerts;
    alerts.ShowAlert("Alarm", "Dentist at ten");
    TAlertPopup& popup = *alerts.Open().front();
    EXPECT_EQ(BluePixels(popup), 0);
    MoveTo(popup, {74, 72});  // the middle of the text
    EXPECT_TRUE(popup.TextHovered());
    const int hovered = BluePixels(popup);
    EXPECT_GT(hovered, 20);
    MoveTo(popup, {4, 115});  // the corner, away from the text
    EXPECT_FALSE(popup.TextHovered());
    EXPECT_EQ(BluePixels(popup), 0);
    MoveTo(popup, {74, 72});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&popup, &leave);
    EXPECT_FALSE(popup.TextHovered());
}
