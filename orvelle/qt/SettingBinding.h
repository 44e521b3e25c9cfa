#pragma once
// The controls' side of TGetSetting: puts document values into a dialog's controls by the control
// map of a form configuration, and writes them back. Each control is loaded on its own: a missing or
// malformed value leaves that control as it was and is reported, the others still load. Only the
// controls that were loaded or changed by the user are written back, so a value that could not be
// read is never overwritten by a control's design-time state.
#include "orvelle/core/FormConfig.h"
#include "orvelle/core/GetSetting.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace orvelle {

class TSettingBinding {
public:
    // The name of the widget property that holds a control's group (the section of the document).
    static constexpr const char* kGroupProperty = "settingGroup";
    static void SetGroup(QWidget* control, const char* group);

    // Drop-down, line edit, check box, radio button, spin edit and track bar.
    static bool Bindable(const QWidget* control);
    // The control's value as the document writes it: "True"/"False", decimal, or the text.
    static std::string ValueText(const QWidget* control);
    // Puts the text into the control. Malformed: the text does not convert (the control is
    // unchanged); DoesNotFit: a number out of the control's range (unchanged) or a text the list
    // lacks (no entry selected). `reason` says which and why.
    enum class TPut { Done, DoesNotFit, Malformed };
    static TPut PutValueText(QWidget* control, const std::string& text, std::string& reason);

    struct TFailure {
        std::string Control;  // the control's name
        std::string Place;    // "group/element"
        std::string Reason;
    };

    // Loads the controls, in order, under signal blockers. Values that do not fit are not reported:
    // the control shows what it can and the stored value stays as it is. `whenEmpty` gives the value
    // an empty element stands for, when it has one.
    std::vector<TFailure> Load(const TGetSetting& document, const TFormConfig& config, const QList<QWidget*>& controls,
                               const std::function<std::optional<std::string>(const std::string& group,
                                                                              const std::string& element)>& whenEmpty = {});
    // Writes every control that was loaded or changed since, to each element the map names for it.
    void Store(TGetSetting& document, const TFormConfig& config) const;

    // Marks changes by the user from now on and calls `changed` after each.
    void WatchChanges(std::function<void(QWidget*)> changed = {});
    void Touch(QWidget* control) { FTouched.insert(control); }
    bool IsLoaded(const QWidget* control) const { return FLoaded.count(control) != 0; }
    bool IsTouched(const QWidget* control) const { return FTouched.count(control) != 0; }
    // Loaded, or changed by the user: what Store writes.
    bool Holds(const QWidget* control) const { return IsLoaded(control) || IsTouched(control); }

    // One message for all failures: a line per element.
    static std::string FailureText(const std::vector<TFailure>& failures);

private:
    QList<QPointer<QWidget>> FControls;
    std::set<const QWidget*> FLoaded;
    std::set<const QWidget*> FTouched;
};

}  // namespace orvelle
