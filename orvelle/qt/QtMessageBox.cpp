/*
 * Shows error and information boxes titled with the application's display name, or "Orvelle" when
 * none is set. TQtMessageBox::ShowError forwards to ShowErrorMessage without passing a parent.
 */
#include "orvelle/qt/QtMessageBox.h"

#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QMessageBox>

namespace orvelle {

namespace {
QString Caption() {
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Orvelle") : name;
}
}  // namespace

void TQtMessageBox::ShowError(const std::string& text) { ShowErrorMessage(text); }

void ShowErrorMessage(const std::string& text, QWidget* parent) {
    QMessageBox::critical(parent, Caption(), ToQString(text));
}

void ShowInfoMessage(const std::string& text, QWidget* parent) {
    QMessageBox::information(parent, Caption(), ToQString(text));
}

// The feature name begins the sentence.
void ShowNotAvailableYet(const std::string& feature, QWidget* parent) {
    ShowInfoMessage(feature + " is not available yet in this version of Orvelle.", parent);
}

}  // namespace orvelle
