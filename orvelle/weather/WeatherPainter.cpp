/*
 * Renders a TForecastPicture onto the canvas with fonts and colours from the skin. Day 0 gets the
 * wide top cell with a large icon, the conditions, the temperatures and the city name. The other
 * days each get a label, an icon and temperatures in their layout cell. PaintError draws an error
 * picture with wrapped text instead. Both do nothing on an empty canvas.
 */
#include "orvelle/weather/WeatherPainter.h"

#include "orvelle/desk/DeskForm.h"
#include "orvelle/qt/QtText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace orvelle {

const char* const kWeatherErrorText = "  Can'get weather data Please check network and click 'Refresh' again";

namespace {

QColor ColorOf(TColor c) { return QColor::fromRgba(c); }

// Only digits and minus signs count, so "-3" passes while "12.5", "?" and "" do not.
bool IsNumber(const std::string& t) { return !t.empty() && t != "?" && t.find_first_not_of("-0123456789") == std::string::npos; }

// The degree sign goes only after a number: "21" becomes "21°", while "?" stays "?".
QString Degrees(const std::string& t) { return ToQString(t) + (IsNumber(t) ? QStringLiteral("\u00B0") : QString()); }

void DrawIcon(QPainter& p, const std::string& path, const QRect& square) {
    QImage image(ToQString(path));
    // A missing or unreadable image file, or an empty square, draws nothing.
    if (image.isNull() || square.width() <= 0 || square.height() <= 0) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(square, image.scaled(square.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation),
                QRect(QPoint(0, 0), square.size()));
}

}  // namespace

void TWeatherPainter::Paint(TGdiTool& tool, const TXMLWindowSettingType& skin, const TWeatherLayout& layout,
                            const TForecastPicture& picture) {
    QImage& canvas = tool.Canvas();
    if (canvas.isNull()) return;
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TXMLFontType bigFont = skin.EventDay().Font();
    const TXMLFontType listFont = skin.EventList().Font();
    QFont big = SkinFont(bigFont, 1);
    // The temperature font is twice the skin's size, at least 14 pixels: size 9 gives 18, size 5
    // gives 14. The day labels use the size less one, at least 9.
    big.setPixelSize(std::max(14, bigFont.Size() * 2));
    const QFont list = SkinFont(listFont, 0);
    QFont label = SkinFont(bigFont, 1);
    label.setPixelSize(std::max(9, bigFont.Size() - 1));
    const QColor listColor = ColorOf(listFont.Color());
    const QColor bigColor = ColorOf(bigFont.Color());

    // Stops at the shorter of the layout's and the picture's day counts, so a short forecast
    // leaves later cells blank.
    for (int i = 0; i < layout.Days() && i < static_cast<int>(picture.Days.size()); ++i) {
        const TShownDay& day = picture.Days[i];
        const QRect cell = layout.DayRect(i).ToQRect();
        if (i == 0) {
            // The icons are drawn 64 pixels square: at that size they stay sharp.
            const int side = std::min(64, cell.height() - 12);
            // With row 0 80 pixels high, side is min(64, 68) = 64 and the icon's top sits
            // (80-64)/2+2 = 10 pixels down. The text area to its right keeps 10 pixels on the left
            // and 8 on the right.
            DrawIcon(p, day.IconPath, QRect(cell.left() + 10, cell.top() + (cell.height() - side) / 2 + 2, side, side));
            const QRect text(cell.left() + side + 10, cell.top() + 6, cell.width() - side - 18, cell.height() - 12);
            p.setFont(list);
            p.setPen(listColor);
            const QFontMetrics lm(list);
            // The conditions fill the text area's top line, elided to its width.
            p.drawText(QRect(text.left(), text.top(), text.width(), lm.height()), Qt::AlignRight | Qt::AlignTop,
                       lm.elidedText(ToQString(day.Conditions), Qt::ElideRight, text.width()));
            p.setFont(big);
            p.setPen(bigColor);
            // An unknown low (the night's forecast not out yet) is left out rather than shown as "?".
            QString temps = Degrees(day.High);
            // High "21", Low "12" and Unit "C" give "21° / 12°C". With Low "?" this becomes
            // "21°C". With both "?" it is just "?", with no unit.
            if (IsNumber(day.Low)) temps += QStringLiteral(" / ") + Degrees(day.Low);
            if (IsNumber(day.High) || IsNumber(day.Low)) temps += ToQString(picture.Unit);
            p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, temps);
            p.setFont(list);
            p.setPen(listColor);
            // The city name sits on the bottom line of the same text area.
            p.drawText(QRect(text.left(), text.bottom() - lm.height(), text.width(), lm.height()),
                       Qt::AlignRight | Qt::AlignBottom, lm.elidedText(ToQString(picture.CityName), Qt::ElideRight, text.width()));
            continue;
        }
        const QFontMetrics labelMetrics(label);
        const QFontMetrics lm(list);
        const QRect labelRect(cell.left(), cell.top() + 1, cell.width(), labelMetrics.height());
        p.setFont(label);
        p.setPen(bigColor);
        p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, ToQString(day.Label));
        // The temperature line sits at the foot of the cell, just above its bottom edge.
        const QRect tempRect(cell.left() + 2, cell.bottom() + 1 - lm.height() - 1, cell.width() - 4, lm.height());
        // The icon fills the height between the label and the temperature line, at least 8 pixels.
        const int side = std::max(8, tempRect.top() - labelRect.bottom() - 2);
        DrawIcon(p, day.IconPath, QRect(cell.center().x() - side / 2 + 1, labelRect.bottom() + 1, side, side));
        p.setFont(list);
        p.setPen(listColor);
        // Unlike the top cell, both values are always shown here, "?" included.
        p.drawText(tempRect, Qt::AlignHCenter | Qt::AlignVCenter, Degrees(day.High) + QStringLiteral(" / ") + Degrees(day.Low));
    }
}

void TWeatherPainter::PaintError(TGdiTool& tool, const std::string& picturePath, const std::string& text, QPoint origin) {
    QImage& canvas = tool.Canvas();
    if (canvas.isNull()) return;
    const QImage picture(ToQString(picturePath));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(origin);
    // Without a loadable picture the text wraps to the canvas width right of origin. With one, it
    // wraps to the picture's width. The text box is never narrower than 10.
    int width = canvas.width() - origin.x();
    if (!picture.isNull()) {
        p.drawImage(0, 0, picture);
        width = picture.width();
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(30, 20, std::max(10, width - 30 - 10), canvas.height() - origin.y() - 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               ToQString(text));
}

}  // namespace orvelle
