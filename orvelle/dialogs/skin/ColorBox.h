#pragma once
// A drop-down of colours: the standard colours by name, the current colour when it is none of them
// (shown as "#RRGGBB"), and "Custom..." at the end, which asks for any colour.
#include <QColor>
#include <QComboBox>
#include <functional>

namespace orvelle {

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);

    QColor Color() const;
    // Selects the colour (adding it when it is not listed) without telling colorChanged.
    void SetColor(const QColor& color);
    // Asks for a colour when "Custom..." is chosen; the colour dialog when not set. An invalid
    // answer keeps the colour as it was.
    std::function<QColor(const QColor& current, QWidget* parent)> ChooseColor;

signals:
    // The user chose another colour.
    void colorChanged(const QColor& color);

private:
    void Chosen(int index);
    int IndexOf(const QColor& color) const;
    int AddColor(const QColor& color, const QString& name, int at);

    QColor FColor;
};

}  // namespace orvelle
