/*
 * A colour combo box: swatches for the standard named colours, then a "Custom..." entry that opens
 * a colour dialog. FColor holds the colour shown. SetColor selects or inserts it with signals
 * blocked, while a user's pick goes through Chosen, which updates FColor and emits colorChanged.
 */
#include "orvelle/dialogs/skin/ColorBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace orvelle {

namespace {

struct TNamedColor {
    const char* Name;
    QRgb Value;
};

constexpr TNamedColor kStandardColors[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},  {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},  {"Lime", 0x00FF00},   {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

const QString kCustom = QStringLiteral("Custom...");

// A 14×14 swatch; the 0…13 rectangle draws a grey border around the whole of it.
QIcon Swatch(const QColor& color) {
    QPixmap p(14, 14);
    p.fill(color);
    QPainter painter(&p);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.drawRect(0, 0, 13, 13);
    return QIcon(p);
}

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    // Inserting at count() appends, so colours keep table order with Custom last; the handler is
    // connected after the first selection, so construction emits nothing.
    for (const TNamedColor& c : kStandardColors) AddColor(QColor::fromRgb(c.Value), QString::fromLatin1(c.Name), count());
    addItem(kCustom);
    FColor = Qt::black;
    setCurrentIndex(0);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { Chosen(index); });
}

QColor TColorBox::Color() const { return FColor; }

int TColorBox::AddColor(const QColor& color, const QString& name, int at) {
    // The colour is stored as item data; Custom has none, which is how IndexOf skips it.
    insertItem(at, Swatch(color), name, color);
    return at;
}

int TColorBox::IndexOf(const QColor& color) const {
    for (int i = 0; i < count(); ++i) {
        const QVariant v = itemData(i);
        // Matches on RGB alone, so alpha never tells entries apart.
        if (v.isValid() && v.value<QColor>().rgb() == color.rgb()) return i;
    }
    return -1;
}

void TColorBox::SetColor(const QColor& color) {
    const QSignalBlocker blocker(this);
    // Alpha is dropped; an unlisted colour is inserted at the top under its upper-case hex name,
    // such as "#1A2B3C".
    FColor = QColor(color.rgb());
    int i = IndexOf(FColor);
    if (i < 0) i = AddColor(FColor, FColor.name().toUpper(), 0);
    setCurrentIndex(i);
}

void TColorBox::Chosen(int index) {
    if (index < 0) return;
    QColor chosen;
    if (itemText(index) == kCustom) {
        // ChooseColor replaces the dialog when set; an invalid result means cancelled, and
        // SetColor reselects the previous entry without emitting.
        chosen = ChooseColor ? ChooseColor(FColor, this)
                             : QColorDialog::getColor(FColor, this, QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid()) {
            SetColor(FColor);  // back to the colour shown before
            return;
        }
        SetColor(chosen);
    } else {
        chosen = itemData(index).value<QColor>();
        FColor = chosen;
    }
    emit colorChanged(FColor);
}

}  // namespace orvelle
