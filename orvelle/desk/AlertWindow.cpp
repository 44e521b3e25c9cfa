/*
 * Shows reminder pop-ups in a column above the bottom-right corner of the work area.
 * TAlertWindow::ShowAlert first drops pointers to pop-ups that are already deleted, then asks
 * NextSlot for a resting place based on how many are still open. Each TAlertPopup starts below the
 * work area, and its slide timer moves it up until it reaches that place. A single-shot timer or
 * any click closes it, which emits closed and deletes it, so the QPointer held by the window
 * becomes null. Hovering over the drawn text repaints it blue and underlined.
 */
#include "orvelle/desk/AlertWindow.h"

#include "orvelle/qt/QtText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace orvelle {

namespace {
// Gap between stacked alerts, then their distance from the right edge and from the bottom edge of
// the work area.
constexpr int kMargin = 2;
constexpr int kAcross = 16;
constexpr int kDown = 2;
constexpr int kScrollStep = 9;  // pixels per slide step
// 0x00BBGGRR 16764057: red 0x99, green 0xCC, blue 0xFF.
const QColor kGradientTop(0x99, 0xCC, 0xFF);
}  // namespace

TAlertPopup::TAlertPopup(const QString& title, const QString& text, QRect finalRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FTitle(title), FText(text),
      FFinal(finalRect) {
    // Deletion on close is what nulls the QPointer in TAlertWindow, so a closed alert no longer
    // takes a slot.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title);
    setObjectName(QStringLiteral("AlertForm"));
    setToolTip(text);
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
    // Slides up from below the work area's edge into its place.
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    // Starts just below the work area unless the final top is lower. With no screen, QRect() has a
    // bottom of -1, so the start is max(final top, 0).
    move(FFinal.left(), std::max(FFinal.top(), area.bottom() + 1));
    connect(&FSlide, &QTimer::timeout, this, [this] { Step(); });
    // One step every 15 ms.
    FSlide.start(15);
    FLife.setSingleShot(true);
    connect(&FLife, &QTimer::timeout, this, &QWidget::close);
    // Closes after kLifetimeMs even if it is never clicked.
    FLife.start(kLifetimeMs);
}

void TAlertPopup::Step() {
    // With a final top of 700 and y at 760, the steps go 751, 742 and so on until the value is
    // clamped to 700; reaching it stops the timer.
    const int top = std::max(FFinal.top(), y() - kScrollStep);
    move(FFinal.left(), top);
    if (top == FFinal.top()) FSlide.stop();
}

void TAlertPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, kGradientTop);
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
    p.setPen(QColor(0x66, 0x88, 0xAA));
    // The outline is shrunk by one pixel so the right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // A small bell beside the title, where the icon goes.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x55, 0x88));
    QPainterPath bell;
    bell.moveTo(12, 22);
    bell.quadTo(12, 10, 16, 10);
    bell.quadTo(20, 10, 20, 22);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawRect(QRectF(10, 21, 12, 2));
    p.drawEllipse(QPointF(16, 24.5), 1.8, 1.8);

    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(11);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    // Starts at x 28, right of the bell, and leaves 8 pixels at the right edge.
    p.drawText(QRect(28, 8, width() - 36, 18), Qt::AlignLeft | Qt::AlignVCenter, FTitle);

    // Under the mouse the text reads as a link: blue and underlined.
    QFont body(QStringLiteral("Tahoma"));
    body.setPixelSize(11);
    body.setUnderline(FTextHovered);
    p.setFont(body);
    p.setPen(FTextHovered ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
    p.drawText(TextRect(), Qt::AlignCenter | Qt::TextWordWrap, FText);
}

// For a 148×121 alert this gives 132×81 starting at (8, 32), below the title.
QRect TAlertPopup::TextRect() const { return QRect(8, 32, width() - 16, height() - 40); }

void TAlertPopup::SetTextHovered(bool on) {
    // Repaints only on a change, since mouse moves arrive often.
    if (on == FTextHovered) return;
    FTextHovered = on;
    update();
}

void TAlertPopup::mouseMoveEvent(QMouseEvent* event) {
    // The text's own extent, not the whole box below the title.
    QFont body(QStringLiteral("Tahoma"));
    body.setPixelSize(11);
    // Uses the same font and flags as paintEvent, so the hover area matches the text as drawn.
    const QRect ink = QFontMetrics(body).boundingRect(TextRect(), Qt::AlignCenter | Qt::TextWordWrap, FText);
    SetTextHovered(!FText.isEmpty() && ink.contains(event->position().toPoint()));
}

void TAlertPopup::leaveEvent(QEvent*) { SetTextHovered(false); }

void TAlertPopup::mousePressEvent(QMouseEvent*) { close(); }

void TAlertPopup::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}

// Skips deleted alerts; the order is oldest first because ShowAlert appends.
std::vector<TAlertPopup*> TAlertWindow::Open() const {
    std::vector<TAlertPopup*> open;
    for (const auto& p : FPopups)
        if (p) open.push_back(p);
    return open;
}

QRect TAlertWindow::NextSlot() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to an 800×600 area when there is no primary screen.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Alerts stack upwards from the work area's bottom-right corner, one above the other.
    const int stacked = static_cast<int>(Open().size());
    // For an area of 1920×1040 at the origin, left is 1756; the first alert's bottom is 1038 and
    // its top 917, and the second rests 123 pixels higher, at 794. Tops are clamped to the area's
    // top when the column overflows.
    const int left = area.right() + 1 - kAcross - TAlertPopup::kWidth;
    const int bottom = area.bottom() + 1 - kDown - stacked * (TAlertPopup::kHeight + kMargin);
    return QRect(left, std::max(area.top(), bottom - TAlertPopup::kHeight), TAlertPopup::kWidth, TAlertPopup::kHeight);
}

void TAlertWindow::ShowAlert(const std::string& title, const std::string& text) {
    // Pruning keeps the vector from growing; NextSlot's count already skips null pointers.
    FPopups.erase(std::remove_if(FPopups.begin(), FPopups.end(), [](const QPointer<TAlertPopup>& p) { return !p; }),
                  FPopups.end());
    // Has no parent; WA_DeleteOnClose alone ends its life.
    auto* popup = new TAlertPopup(ToQString(title), ToQString(text), NextSlot());
    FPopups.emplace_back(popup);
    popup->show();
}

}  // namespace orvelle
