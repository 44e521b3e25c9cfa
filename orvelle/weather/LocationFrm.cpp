/*
 * A dialog that keeps all location records in FRecords and rebuilds its list from FilterLocations
 * on every edit of the text field. FShown holds pointers into FRecords in list order, so row n of
 * the list is FShown[n]. FRecords is not changed after construction, which keeps those pointers
 * valid for the dialog's life. accept turns the current row into FSelected, and an event filter
 * moves the focus between the field and the list with the arrow keys.
 */
#include "orvelle/weather/LocationFrm.h"

#include "orvelle/qt/QtText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvelle {

TLocationForm::TLocationForm(const std::string& dataFolder, QWidget* parent)
    : TLocationForm(LoadLocations(dataFolder), parent) {}

TLocationForm::TLocationForm(std::vector<TLocationRecord> records, QWidget* parent)
    : QDialog(parent), FRecords(std::move(records)) {
    Build();
}

void TLocationForm::Build() {
    setObjectName(QStringLiteral("LocationForm"));
    setWindowTitle(QStringLiteral("Select Location"));
    // The default reports the problem in a critical message box; accept calls it only when it is
    // set.
    ShowNoSelection = [this](const std::string& text) {
        QMessageBox::critical(this, QApplication::applicationName(), ToQString(text));
    };
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("City name or US postal code:"), this);
    edtCity = new QLineEdit(this);
    edtCity->setObjectName(QStringLiteral("edtCity"));
    prompt->setBuddy(edtCity);
    lvCities = new QListWidget(this);
    lvCities->setObjectName(QStringLiteral("lvCities"));
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(prompt);
    layout->addWidget(edtCity);
    layout->addWidget(lvCities, 1);
    layout->addWidget(lblFound);
    layout->addWidget(buttons);
    resize(440, 460);
    connect(buttons, &QDialogButtonBox::accepted, this, &TLocationForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLocationForm::reject);
    // Both typing and Return rebuild the list; a double click goes through accept, which checks
    // the row.
    connect(edtCity, &QLineEdit::textChanged, this, [this] { FilterCities(); });
    connect(edtCity, &QLineEdit::returnPressed, this, [this] { FilterCities(); });
    connect(lvCities, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    edtCity->installEventFilter(this);
    lvCities->installEventFilter(this);
}

void TLocationForm::SetCityName(const std::string& name) { edtCity->setText(ToQString(name)); }

void TLocationForm::FilterCities() {
    lvCities->clear();
    // The stored name reads "Berlin, DE": the part before the comma is the place.
    std::string typed = FromQString(edtCity->text());
    // Text that begins with a digit keeps its comma, so a postal code search is not cut.
    if (const auto comma = typed.find(','); comma != std::string::npos && !typed.empty() && !std::isdigit(static_cast<unsigned char>(typed[0])))
        typed = typed.substr(0, comma);
    FShown = FilterLocations(FRecords, typed, kMaxShown);
    for (const TLocationRecord* r : FShown) lvCities->addItem(ToQString(r->ListText()));
    // Exactly kMaxShown entries are reported as cut at the limit, and any smaller count as the
    // full number of matches.
    if (static_cast<int>(FShown.size()) == kMaxShown)
        lblFound->setText(QStringLiteral("Top 100 of all matched items"));
    else
        lblFound->setText(QStringLiteral("Found %1 matched item(s)").arg(FShown.size()));
    // The first row is preselected, so OK without a click takes the best match.
    if (lvCities->count() > 0) lvCities->setCurrentRow(0);
}

void TLocationForm::accept() {
    const int row = lvCities->currentRow();
    // An empty list gives row -1: the message appears and the dialog stays open.
    if (row < 0 || row >= static_cast<int>(FShown.size())) {
        if (ShowNoSelection) ShowNoSelection("No city is selected.");
        return;
    }
    FSelected = FShown[row];
    QDialog::accept();
}

bool TLocationForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == edtCity && key == Qt::Key_Down && lvCities->count() > 0) {
            lvCities->setFocus();
            // The key is consumed so that the field does not also handle it.
            return true;
        }
        // Up leaves the list only from its top row, or when no row is current.
        if (watched == lvCities && key == Qt::Key_Up && lvCities->currentRow() <= 0) {
            edtCity->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orvelle
