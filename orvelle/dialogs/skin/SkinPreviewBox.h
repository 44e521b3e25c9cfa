#pragma once
// The preview box of a skin editor panel: shows the picture the panel drew; a double click asks
// for another background colour.
#include <QImage>
#include <QWidget>

namespace orvelle {

class TSkinPreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit TSkinPreviewBox(QWidget* parent = nullptr);
    void SetPicture(QImage picture);
    const QImage& Picture() const { return FPicture; }

signals:
    void doubleClicked();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage FPicture;
};

}  // namespace orvelle
