#pragma once
#include "orvelle/core/QuilletManager.h"

#include <string>

class QWidget;

namespace orvelle {

// Error boxes with the application's title as caption.
class TQtMessageBox : public IMessageBox {
public:
    void ShowError(const std::string& text) override;
};

void ShowErrorMessage(const std::string& text, QWidget* parent = nullptr);
void ShowInfoMessage(const std::string& text, QWidget* parent = nullptr);

// Entries whose windows are still to come say so instead of doing nothing.
void ShowNotAvailableYet(const std::string& feature, QWidget* parent = nullptr);

}  // namespace orvelle
