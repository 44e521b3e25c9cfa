/*
 * Paints a two-pane desktop picture of one skin with QPainter. RenderPreview builds five window
 * images: two month windows, the event and to-do lists, and the weather grid. Each starts from
 * NineSlice over the panel image read from the skin folder. RenderPreview then lays the five out
 * twice, over a dark and a pale Wallpaper. TCanvas adds the shadowed text the month window needs,
 * using Blur on a separate black copy of that text. Every image is read from the data folder, so
 * the generated files must already be there; a file that fails to load is drawn as nothing instead
 * of raising an error.
 */
#include "SkinPreview.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <vector>

#include "ImageFile.h"

namespace skingen {

namespace {

// Place draws each window at 204/255, an opacity of 0.8.
constexpr int ConstantAlpha = 204;  // the default transparency setting 8 of 10

// With points true, the size is converted at 96 dpi and rounded, so 12 becomes 16 pixels and 11
// becomes 15 (14.67 rounded). Otherwise the size is taken as pixels.
QFont MakeFont(const TFontSpec& spec, bool points) {
    QFont font(QString::fromStdString(spec.Family));
    font.setPixelSize(points ? static_cast<int>(std::lround(spec.Size * 96.0 / 72.0)) : spec.Size);
    font.setBold(spec.Style & 1);
    font.setItalic(spec.Style & 2);
    font.setUnderline(spec.Style & 4);
    font.setStrikeOut(spec.Style & 8);
    return font;
}

// The 4000-pixel box with TextDontClip only anchors the text: (x, y) is the top-left of its first
// line, and nothing is cut or wrapped.
void DrawTextAt(QPainter& p, const QFont& font, const QString& text, double x, double y, const QColor& colour) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(x, y, 4000, 4000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

// Wraps at maxWidth and returns the area the text takes. Callers use its height for row heights
// and its width for centring and right alignment.
QRectF Measure(const QFont& font, const QString& text, int maxWidth) {
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, maxWidth, 2000), Qt::TextWordWrap, text);
}

// The windows' shadow blur: kernel 1 7 21 35 35 21 7 1, rows then columns, in place.
void Blur(QImage& image) {
    // The taps sum to 128, so dividing by 128 keeps a flat area at its level. A pixel takes its
    // value from x - 3 to x + 4, or from y - 3 to y + 4.
    static const int k[8] = {1, 7, 21, 35, 35, 21, 7, 1};
    const int w = image.width(), h = image.height();
    // Reads clamp only the right edge. The loop bounds keep the other taps inside the image, and
    // the vertical pass stops at h - 5 so that y + 4 stays on the last row.
    auto at = [&](int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y))[std::min(x, w - 1)]; };
    auto mix = [&](auto tap) {
        int a = 0, r = 0, g = 0, b = 0;
        for (int i = 0; i < 8; ++i) {
            const QRgb c = tap(i);
            a += k[i] * qAlpha(c); r += k[i] * qRed(c); g += k[i] * qGreen(c); b += k[i] * qBlue(c);
        }
        return qRgba(r / 128, g / 128, b / 128, a / 128);
    };
    for (int x = 4; x <= w - 2; ++x)
        for (int y = 4; y <= h - 2; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = mix([&](int i) { return at(x - 3 + i, y); });
    for (int x = 4; x <= w - 2; ++x)
        for (int y = 4; y <= h - 5; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = mix([&](int i) { return at(x, y - 3 + i); });
}

// Holds the window image being built. The text helpers paint onto it in place, so later calls draw
// over earlier ones.
class TCanvas {
public:
    explicit TCanvas(int w, int h) : Image(NewImage(w, h)) {}
    QImage Image;

    // Draws the text in black on a strip as wide as the canvas, blurs the strip and lays it at y.
    // It then paints the coloured text over the same spot, which gives a soft halo around the
    // glyphs.
    void ShadowText(const QString& text, int x, int y, const TFontSpec& spec) {
        const QFont font = MakeFont(spec, true);
        QImage strip = NewImage(Image.width(), spec.Size + 20);
        {
            QPainter p(&strip);
            p.setRenderHint(QPainter::TextAntialiasing);
            DrawTextAt(p, font, text, x, 0, Qt::black);
        }
        Blur(strip);
        QPainter p(&Image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(0, y, strip);
        DrawTextAt(p, font, text, x, y, spec.Color);
    }

    struct TLayerText { QString Text; double X, Y; QColor Colour; };
    // Draws all items in one go: each goes onto a coloured layer and onto a black layer, both
    // layerHeight rows tall. With shadow on, the black layer is blurred and stretched 3 pixels
    // wider and taller, which pushes the shadow down and right, more so further from the top-left.
    // The coloured layer is drawn on top.
    void LayerText(const QFont& font, const std::vector<TLayerText>& items, bool shadow, int layerHeight) {
        QImage text = NewImage(Image.width(), layerHeight);
        QImage dark = NewImage(Image.width(), layerHeight);
        {
            QPainter pt(&text), pd(&dark);
            for (const TLayerText& item : items) {
                DrawTextAt(pt, font, item.Text, item.X, item.Y, item.Colour);
                DrawTextAt(pd, font, item.Text, item.X, item.Y, Qt::black);
            }
        }
        QPainter p(&Image);
        if (shadow) {
            Blur(dark);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(0, 0, Image.width() + 3, layerHeight + 3), dark);
        }
        p.drawImage(0, 0, text);
    }
};

// Cuts the panel at its margins into a 3×3 grid and draws each piece into the matching cell of the
// canvas: corners keep their size, edges stretch one way and the middle stretches both ways.
// Source columns end at width - 1, so the image's last column is not used. A panel that fails to
// load leaves the canvas unchanged.
void NineSlice(QImage& canvas, const std::string& file, const TMargins& m) {
    QImage image(QString::fromStdString(file));
    if (image.isNull()) return;
    const int W = image.width() - 1, H = image.height(), w = canvas.width(), h = canvas.height();
    const int sx[4] = {0, m.Left, W - m.Right, W}, sy[4] = {0, m.Top, H - m.Bottom, H};
    const int tx[4] = {0, m.Left, w - m.Right, w}, ty[4] = {0, m.Top, h - m.Bottom, h};
    QPainter p(&canvas);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawImage(QRect(tx[c], ty[r], tx[c + 1] - tx[c], ty[r + 1] - ty[r]),
                        image.copy(QRect(sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r])));
}

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

// A six-row month: May 2026 starts on a Friday and has 31 days.
QImage MonthWindow(const TSkinStyle& skin, const std::string& data, const char* monthName, int firstColumn,
                   int days, int today) {
    const TMonthStyle& m = skin.MonthItems;
    // Counts the rows the month needs, including the empty cells before day 1. May (firstColumn 6,
    // 31 days) gives (5 + 31 + 6) / 7 = 6; September (3, 30) gives 38 / 7 = 5.
    const int rows = (firstColumn - 1 + days + 6) / 7;
    // Rows are one and a half day-font sizes apart, for example 21 pixels for a 14-pixel font. The
    // height then adds one more font size below the last row, the same sum the fit test uses for
    // five rows.
    const int rowHeight = m.Day.Size * 150 / 100;
    const int height = m.DayOffset.y() + rowHeight * rows + m.Day.Size;
    TCanvas c(skin.Calendar.Width, height);
    const std::string skinFolder = data + "/skins/" + skin.Name + "/";
    NineSlice(c.Image, skinFolder + skin.Calendar.Bitmap, skin.Calendar.Margin);
    c.ShadowText("2026", m.YearOffset.x(), m.YearOffset.y(), m.Year);
    c.ShadowText(monthName, m.MonthOffset.x(), m.MonthOffset.y(), m.Month);

    const char* names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    std::vector<TCanvas::TLayerText> weekdays;
    for (int col = 1; col <= 7; ++col)
        weekdays.push_back({names[col - 1], double(col * m.Dayspace + m.DayOffset.x() - m.WeekDay.Size),
                            double(m.DayOffset.y() - m.Dayspace * 70 / 100), m.WeekDay.Color});
    c.LayerText(MakeFont(m.WeekDay, false), weekdays, true, 100);

    const QFont dayFont = MakeFont(m.Day, false);
    std::vector<TCanvas::TLayerText> numbers;
    for (int n = 1; n <= days; ++n) {
        // Cells count from 0 across the whole grid: May 15 is cell 5 + 14 = 19, which is row 2,
        // column 6. Two-digit numbers shift 5 pixels left.
        const int cell = firstColumn - 1 + n - 1, row = cell / 7, col = cell % 7 + 1;
        const double x = col * m.Dayspace + m.DayOffset.x() - (n >= 10 ? 5 : 0);
        const double y = row * rowHeight + m.DayOffset.y();
        // These sample event days are drawn in HolidayColor; all other days use the Day font
        // colour.
        const bool events = n == 4 || n == 12 || n == 20 || n == 28 || n == 15;
        numbers.push_back({QString::number(n), x, y, events ? m.HolidayColor : m.Day.Color});
        // The today image is stretched over the number's measured box, starting 3 pixels higher
        // and 5 pixels taller. It is drawn before the numbers' layer, so the digits end up on top.
        // A today of 0, as for September, matches no day and draws no marker.
        if (n == today) {
            const QRectF size = Measure(dayFont, QString::number(n), 100);
            QPainter p(&c.Image);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(x, y - 3, std::round(size.width()), std::round(size.height()) + 5),
                        QImage(QString::fromStdString(data + "/img/today.png")));
        }
    }
    c.LayerText(dayFont, numbers, m.DayShadow, c.Image.height());
    // Week numbers are sample labels, one per row, counting up from 18.
    if (m.WeekNumberVisible)
        for (int r = 0; r < rows; ++r)
            c.ShadowText(QString::number(18 + r), m.WeekNumberOffset.x(), m.WeekNumberOffset.y() + r * rowHeight,
                         m.WeekNumber);
    QPainter p(&c.Image);
    // The arrow images are drawn last, over everything else, at their offsets.
    p.drawImage(m.NextOffset, QImage(QString::fromStdString(skinFolder + "next.png")));
    p.drawImage(m.PrevOffset, QImage(QString::fromStdString(skinFolder + "prev.png")));
    return c.Image;
}

struct TRow { QString Text; bool Header = false; QColor Dot; bool Bold = false; bool Done = false; };

// Lays rows top to bottom from the list origin, each as tall as its wrapped text plus 5. The
// heights are measured first with the same fonts, so the image fits the rows exactly: list origin
// Y + rows + bottom margin, plus 10 for the event list. With no rows this is the lowest height the
// fit test checks.
QImage ListWindow(const TSkinStyle& skin, const TWindowStyle& w, const std::string& data,
                  const std::vector<TRow>& rows, bool todo) {
    const QFont list = MakeFont(skin.EventList, false), day = MakeFont(skin.EventDay, false);
    // Headers use the EventDay font and other rows use EventList; Bold and Done only add bold and
    // strike-out.
    auto fontOf = [&](const TRow& r) {
        QFont f = r.Header ? day : list;
        if (r.Bold) f.setBold(true);
        if (r.Done) f.setStrikeOut(true);
        return f;
    };
    int sum = 0;
    for (const TRow& r : rows) sum += int(std::lround(Measure(fontOf(r), r.Text, w.TextMaxWidth).height())) + 5;
    const int height = w.Offset.y() + sum + w.Margin.Bottom + (todo ? 0 : 10);
    QImage image = NewImage(w.Width, height);
    NineSlice(image, data + "/skins/" + skin.Name + "/" + w.Bitmap, w.Margin);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    int y = w.Offset.y();
    const int x = w.Offset.x() + 5;
    // To-do dots are centred on a one-line row: a 17-pixel line gives (17 + 5 - 5) / 2 - 3 = 5, so
    // the 7-pixel dot spans 5 to 12. Event dots drop a fixed 4 pixels.
    const int dotDrop = todo ? (int(std::lround(Measure(list, "1", 100).height())) + 5 - 5) / 2 - 3 : 4;
    for (const TRow& r : rows) {
        const QFont f = fontOf(r);
        const int h = int(std::lround(Measure(f, r.Text, w.TextMaxWidth).height())) + 5;
        // An invalid colour, the default QColor, means the row has no dot.
        if (r.Dot.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(r.Dot);
            p.drawEllipse(QRectF(x, y + dotDrop, 7, 7));
        }
        QColor colour = r.Header ? skin.EventDay.Color : skin.EventList.Color;
        // Done rows are lightened by 40 per channel, capped at 255, and drawn at alpha 150.
        if (r.Done) colour = QColor(std::min(255, colour.red() + 40), std::min(255, colour.green() + 40),
                                    std::min(255, colour.blue() + 40), 150);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(x, y, w.TextMaxWidth, h), Qt::TextWordWrap, r.Text);
        y += h;
    }
    // The window header is drawn after the rows, so it lies over any row that reaches it.
    DrawTextAt(p, MakeFont(w.HeaderFont, false), QString::fromStdString(w.HeaderText), w.HeaderOffset.x(),
               w.HeaderOffset.y(), w.HeaderFont.Color);
    return image;
}

// The image is a fixed 210 pixels high, and the text width is split into three equal columns. Two
// lines right-aligned at the grid's right edge sit above the grid, with tops at 40 and 65. Six day
// cells fill two rows of 54 pixels starting at y 80.
QImage WeatherWindow(const TSkinStyle& skin, const std::string& data) {
    const TWindowStyle& w = skin.Weather;
    QImage image = NewImage(w.Width, 210);
    NineSlice(image, data + "/skins/" + skin.Name + "/" + w.Bitmap, w.Margin);
    QPainter p(&image);
    const int colWidth = w.TextMaxWidth / 3;
    const QFont list = MakeFont(skin.EventList, false), day = MakeFont(skin.EventDay, false);
    auto right = [&](const QFont& f, const QString& text, int bottomGap) {
        const double width = Measure(f, text, 1000).width();
        DrawTextAt(p, f, text, 3 * colWidth - width, 80 - bottomGap, f == day ? skin.EventDay.Color : skin.EventList.Color);
    };
    right(day, "21   12", 40);
    right(list, "Springfield", 15);
    const char* labels[] = {"SAT", "SUN", "MON", "TUE", "WED", "THU"};
    for (int i = 1; i <= 6; ++i) {
        // i runs from 1 to 6: i = 4 gives column 0 of row 2, so its cell spans y 134 to 188.
        const int col = (i - 1) % 3, row = (i - 1) / 3 + 1;
        const int left = col * colWidth, top = 80 + (row - 1) * 54, bottom = top + 54;
        const QString label = labels[i - 1];
        // The day label is centred in its column. The two numbers sit 27 and 54 pixels into the
        // cell, with their tops 26 pixels above its bottom.
        DrawTextAt(p, list, label, left + (colWidth - Measure(list, label, 1000).width()) / 2, top,
                   skin.EventList.Color);
        DrawTextAt(p, list, QString::number(18 + i), left + 27, bottom - 12 - 14, skin.EventList.Color);
        DrawTextAt(p, list, QString::number(9 + i), left + 54, bottom - 12 - 14, skin.EventList.Color);
    }
    return image;
}

// Draws a vertical gradient, pale or dark, under a radial glow. The glow is centred 30% across and
// 25% down, with a radius of 35% of the width, and is stronger on the pale wallpaper.
QImage Wallpaper(int w, int h, bool pale) {
    QImage image = NewImage(w, h);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    if (pale) {
        sky.setColorAt(0, QColor(222, 232, 240));
        sky.setColorAt(1, QColor(190, 205, 190));
    } else {
        sky.setColorAt(0, QColor(36, 72, 112));
        sky.setColorAt(0.6, QColor(92, 120, 132));
        sky.setColorAt(1, QColor(60, 84, 60));
    }
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sun(w * 0.3, h * 0.25, w * 0.35);
    sun.setColorAt(0, QColor(255, 255, 240, pale ? 200 : 120));
    sun.setColorAt(1, QColor(255, 255, 240, 0));
    p.fillRect(image.rect(), sun);
    return image;
}

// Resets the opacity afterwards so the next wallpaper is drawn fully opaque.
void Place(QPainter& p, const QImage& window, int x, int y) {
    p.setOpacity(ConstantAlpha / 255.0);
    p.drawImage(x, y, window);
    p.setOpacity(1);
}

}  // namespace

QImage RenderPreview(const TSkinStyle& skin, const std::string& dataFolder) {
    // MonthNames[4] is May and MonthNames[8] is September; firstColumn counts Sunday as 1.
    const QImage may = MonthWindow(skin, dataFolder, MonthNames[4], 6, 31, 15);
    const QImage sept = MonthWindow(skin, dataFolder, MonthNames[8], 3, 30, 0);
    // Fields in order: text, header, dot colour, bold, done.
    const std::vector<TRow> events = {
        {"Today  May 15", true, QColor()},
        {"  All day - Team offsite", false, QColor(64, 160, 90)},
        {"  14:30 - Dentist, then pick up the parcel at the post office", false, QColor(70, 110, 200)},
        {"Sat  May 16", true, QColor()},
        {"  Multiday - Trip to the coast", false, QColor(200, 80, 60)},
    };
    const std::vector<TRow> todos = {
        {"  Renew passport", false, QColor(247, 148, 29), true},
        {"  Send the quarterly report", false, QColor(85, 116, 185)},
        {"  Water the plants", false, QColor(), false},
        {"  Book flights", false, QColor(), false, true},
    };
    const QImage list = ListWindow(skin, skin.Appointment, dataFolder, events, false);
    const QImage todo = ListWindow(skin, skin.Task, dataFolder, todos, true);
    const QImage weather = WeatherWindow(skin, dataFolder);

    // Each pane holds two window columns, with 20 pixels outside and between them. The height
    // takes the taller column plus 20 above and below. The left column is May, events and to-dos
    // with two 1-pixel gaps; the right is September over weather with one.
    const int pane = 2 * skin.Calendar.Width + 60;
    const int height = std::max(may.height() + list.height() + todo.height() + 2, sept.height() + weather.height() + 1) + 40;
    QImage out = NewImage(2 * pane, height);
    QPainter p(&out);
    // The left pane gets the dark wallpaper and the right the pale one; both show the same
    // windows.
    for (int i = 0; i < 2; ++i) {
        const int left = i * pane;
        p.drawImage(left, 0, Wallpaper(pane, height, i == 1));
        Place(p, may, left + 20, 20);
        Place(p, list, left + 20, 20 + may.height() + 1);
        Place(p, todo, left + 20, 20 + may.height() + list.height() + 2);
        Place(p, sept, left + 40 + skin.Calendar.Width, 20);
        Place(p, weather, left + 40 + skin.Calendar.Width, 20 + sept.height() + 1);
    }
    return out;
}

}  // namespace skingen
