#pragma once
// What the two editors share: a modal dialog that marks an editor open, comes back where the user
// left it (formpos.ini, a section per dialog) and reports through one message hook.
#include <QDialog>
#include <functional>
#include <string>

namespace orvelle {

class TEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Boxes with the application's title; tests replace it to read the messages.
    std::function<void(const std::string& text, bool error)> ShowMessage;

protected:
    TEditorDialog(const char* name, const char* caption, QWidget* parent);
    void done(int result) override;
};

}  // namespace orvelle
