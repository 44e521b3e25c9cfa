#pragma once
// "Select Location": the places of the data folder's location files whose names begin with the
// typed text, at most 100, one of which the user picks.
#include "orvelle/weather/Location.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace orvelle {

class TLocationForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxShown = 100;
    explicit TLocationForm(const std::string& dataFolder, QWidget* parent = nullptr);
    // Also for tests: the records instead of the files.
    TLocationForm(std::vector<TLocationRecord> records, QWidget* parent = nullptr);

    void SetCityName(const std::string& name);
    void FilterCities();
    // The chosen record after OK; null before or without one.
    const TLocationRecord* Selected() const { return FSelected; }
    int RecordCount() const { return static_cast<int>(FRecords.size()); }

    QLineEdit* Edit() const { return edtCity; }
    QListWidget* List() const { return lvCities; }
    QLabel* FoundLabel() const { return lblFound; }
    // Says that no place is selected; tests replace it.
    std::function<void(const std::string&)> ShowNoSelection;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();

    std::vector<TLocationRecord> FRecords;
    std::vector<const TLocationRecord*> FShown;
    const TLocationRecord* FSelected = nullptr;
    QLineEdit* edtCity = nullptr;
    QListWidget* lvCities = nullptr;
    QLabel* lblFound = nullptr;
};

}  // namespace orvelle
