#pragma once
// "About Orvelle": the program's name and version and the licences of what ships with it.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace orvelle {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // installedFolder: the installed data (share/orvelle/), whose LOCATIONS.txt credits the
    // location files.
    TAboutForm(const std::string& version, const std::string& installedFolder, QWidget* parent = nullptr);

    // The notices shown: the libraries the program is built on and the data it ships.
    static std::string LicenceText(const std::string& installedFolder);

    QLabel* lblProgram = nullptr;
    QLabel* lblVersion = nullptr;
    QTextBrowser* memLicences = nullptr;
    QPushButton* btnOK = nullptr;
};

}  // namespace orvelle
