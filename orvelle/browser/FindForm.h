#pragma once
// "Find...": a text, the events whose summary, location or description hold it, and a jump to the
// chosen one.
#include "orvelle/browser/EventSearch.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QLabel;

namespace orvelle {

class TFindForm : public QDialog {
    Q_OBJECT
public:
    TFindForm(const TQuilletManager& manager, std::vector<bool> shown, QWidget* parent = nullptr);

    void Search();
    const std::vector<TFoundEvent>& Results() const { return FResults; }
    // Called with the chosen result; the dialog closes.
    std::function<void(const TFoundEvent&)> OnJump;
    void Jump(int row);

private:
    const TQuilletManager& FManager;
    std::vector<bool> FShown;
    std::vector<TFoundEvent> FResults;
    QLineEdit* FText = nullptr;
    QListWidget* FList = nullptr;
    QLabel* FCount = nullptr;
};

}  // namespace orvelle
