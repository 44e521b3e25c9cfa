/*
 * Builds the modal About dialog: the program name in an enlarged bold label, a selectable version
 * line, a read-only browser holding the notices, and an OK button that accepts the dialog.
 * LicenceText supplies the notices: a fixed list of libraries, then the installed LOCATIONS.txt if
 * it can be read, or else a sentence pointing to that file.
 */
#include "orvelle/dialogs/AboutForm.h"

#include "orvelle/qt/QtText.h"
#include "platform/AtomicFile.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace orvelle {

namespace {

constexpr const char* kLibraries =
    "Orvelle is built on these libraries, each under its own licence:\n"
    "  Qt 6 (Core, Gui, Widgets, Multimedia): GNU LGPL version 3\n"
    "  pugixml: MIT licence\n"
    "  libcurl: curl licence (MIT style)\n"
    "  date and tz by Howard Hinnant: MIT licence\n"
    "  nlohmann/json: MIT licence\n"
    "  libxcb: MIT licence\n"
    "\n"
    "Forecasts without a key come from Open-Meteo (open-meteo.com), whose data is licensed under "
    "Creative Commons Attribution 4.0.\n";

}  // namespace

std::string TAboutForm::LicenceText(const std::string& installedFolder) {
    std::string text = kLibraries;
    std::string locations;
    // The folder is joined to the file name by plain concatenation, so it must end with a
    // separator. An empty folder skips the read and gives the fallback sentence.
    if (!installedFolder.empty() && platform::TryReadWholeFile(installedFolder + "LOCATIONS.txt", locations))
        text += "\n" + locations;
    else
        text += "\nThe location files carry their sources in LOCATIONS.txt of the installed data.\n";
    return text;
}

TAboutForm::TAboutForm(const std::string& version, const std::string& installedFolder, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Orvelle"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    lblProgram = new QLabel(QStringLiteral("Orvelle"));
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    QFont big = lblProgram->font();
    // The label uses 1.6 times the default point size, so a 9 point face becomes 14.4 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblProgram->setFont(big);
    lblVersion = new QLabel(QStringLiteral("Version %1 — a desktop calendar").arg(ToQString(version)));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    memLicences = new QTextBrowser;
    memLicences->setObjectName(QStringLiteral("memLicences"));
    memLicences->setPlainText(ToQString(LicenceText(installedFolder)));
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(lblProgram);
    root->addWidget(lblVersion);
    // Stretch 1 gives the notices all the height left over when the dialog grows.
    root->addWidget(memLicences, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    root->addLayout(buttons);
    resize(660, 460);
}

}  // namespace orvelle
