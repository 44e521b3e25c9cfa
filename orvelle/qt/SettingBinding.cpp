/*
 * Moves setting values between a TGetSetting document and Qt controls. Load finds each bindable
 * control's element through the form configuration and its group through a widget property. It
 * puts the value in under a signal blocker and records the control as loaded. WatchChanges marks
 * the controls the user edits, and Store writes back only the controls that were loaded or
 * touched. PutValueText and ValueText convert each kind of widget both ways, and FailureText turns
 * Load's failures into one message.
 */
#include "orvelle/qt/SettingBinding.h"

#include "orvelle/core/XmlNode.h"
#include "orvelle/qt/QtText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace orvelle {

namespace {

bool IsSwitch(const QWidget* c) { return qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c); }

// Empty when SetGroup never set the property.
std::string GroupOf(const QWidget* control) {
    return FromQString(control->property(TSettingBinding::kGroupProperty).toString());
}

template <typename Control>
TSettingBinding::TPut PutNumber(Control* c, const std::string& text, std::string& reason) {
    // TextToInteger failures propagate to PutValueText's catch. Example: 15 on a spin box of 0..10
    // sets nothing and gives the reason "15 is outside 0..10".
    const int v = TextToInteger(text);
    if (v < c->minimum() || v > c->maximum()) {
        reason = std::to_string(v) + " is outside " + std::to_string(c->minimum()) + ".." + std::to_string(c->maximum());
        return TSettingBinding::TPut::DoesNotFit;
    }
    c->setValue(v);
    return TSettingBinding::TPut::Done;
}

}  // namespace

void TSettingBinding::SetGroup(QWidget* control, const char* group) {
    control->setProperty(kGroupProperty, QString::fromLatin1(group));
}

bool TSettingBinding::Bindable(const QWidget* c) {
    return qobject_cast<const QComboBox*>(c) || qobject_cast<const QLineEdit*>(c) || IsSwitch(c) ||
           qobject_cast<const QSpinBox*>(c) || qobject_cast<const QSlider*>(c);
}

std::string TSettingBinding::ValueText(const QWidget* c) {
    // QAbstractButton covers both check boxes and radio buttons.
    if (auto* b = qobject_cast<const QAbstractButton*>(c)) return BooleanToText(b->isChecked());
    if (auto* s = qobject_cast<const QSpinBox*>(c)) return std::to_string(s->value());
    if (auto* s = qobject_cast<const QSlider*>(c)) return std::to_string(s->value());
    if (auto* e = qobject_cast<const QLineEdit*>(c)) return FromQString(e->text());
    if (auto* d = qobject_cast<const QComboBox*>(c)) return FromQString(d->currentText());
    return {};
}

TSettingBinding::TPut TSettingBinding::PutValueText(QWidget* c, const std::string& text, std::string& reason) {
    // Only the button, spin box and slider conversions can throw here; an EConvertError becomes
    // Malformed with its message, and the control stays untouched.
    try {
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            b->setChecked(TextToBoolean(text));
            return TPut::Done;
        }
        if (auto* s = qobject_cast<QSpinBox*>(c)) return PutNumber(s, text, reason);
        if (auto* s = qobject_cast<QSlider*>(c)) return PutNumber(s, text, reason);
    } catch (const EConvertError& e) {
        reason = e.what();
        return TPut::Malformed;
    }
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        e->setText(ToQString(text));
        return TPut::Done;
    }
    if (auto* d = qobject_cast<QComboBox*>(c)) {
        // An editable drop-down takes any text.
        if (d->isEditable()) {
            d->setEditText(ToQString(text));
            return TPut::Done;
        }
        // The match is exact and case-sensitive. When nothing matches, index -1 clears the
        // selection, so the control shows nothing.
        const int i = d->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
        d->setCurrentIndex(i);
        if (i >= 0) return TPut::Done;
        reason = "\"" + text + "\" is not in the list";
        return TPut::DoesNotFit;
    }
    reason = "not a control that holds a setting";
    return TPut::Malformed;
}

std::vector<TSettingBinding::TFailure> TSettingBinding::Load(
    const TGetSetting& document, const TFormConfig& config, const QList<QWidget*>& controls,
    const std::function<std::optional<std::string>(const std::string&, const std::string&)>& whenEmpty) {
    std::vector<TFailure> failures;
    for (QWidget* c : controls) {
        // A control already bound, by this Load or an earlier one, is skipped, so loading again
        // neither adds it twice nor overwrites it.
        if (!Bindable(c) || FControls.contains(c)) continue;
        const std::string name = FromQString(c->objectName());
        const std::string element = config.ElementOf(name);
        if (element.empty()) continue;  // not a setting's control (or an inner part of one)
        FControls.append(c);
        const std::string group = GroupOf(c);
        // Used only in failure messages.
        const std::string place = group + "/" + element;
        std::optional<std::string> value = document.FindValue(group, element);
        // Line edits and drop-downs take the text as it is. Other controls get it trimmed, and a
        // blank value may be replaced by whenEmpty's substitute, for example an element holding
        // only spaces on a check box.
        const bool text = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c);
        if (!text && value && TrimText(*value).empty() && whenEmpty) {
            if (std::optional<std::string> d = whenEmpty(group, element)) value = d;
        }
        if (!value) {
            // An absent text is an empty one; a switch or a number has no such state to show.
            if (!text) failures.push_back({name, place, "the element is missing"});
            continue;
        }
        // The blocker keeps programmatic changes from reaching handlers, including those
        // WatchChanges connects, so loading never counts as a user edit.
        const QSignalBlocker blocker(c);
        std::string reason;
        switch (PutValueText(c, text ? *value : TrimText(*value), reason)) {
            case TPut::Done: FLoaded.insert(c); break;
            case TPut::DoesNotFit: break;  // shown as far as it can be; the stored value stays
            case TPut::Malformed: failures.push_back({name, place, reason}); break;
        }
    }
    return failures;
}

void TSettingBinding::Store(TGetSetting& document, const TFormConfig& config) const {
    for (const QPointer<QWidget>& c : FControls) {
        if (!c || !Holds(c)) continue;
        // A non-editable drop-down with no selection, as left by a value missing from its list, is
        // skipped so the stored value stays.
        if (auto* d = qobject_cast<QComboBox*>(c.data()); d && !d->isEditable() && d->currentIndex() < 0) continue;
        const std::string value = ValueText(c);
        // One control may feed several elements; each gets the same text.
        for (const std::string& element : config.ElementsOf(FromQString(c->objectName())))
            document.SetValue(GroupOf(c), element, value);
    }
}

void TSettingBinding::WatchChanges(std::function<void(QWidget*)> changed) {
    for (const QPointer<QWidget>& p : FControls) {
        QWidget* c = p.data();
        if (!c) continue;
        // The control itself is the connection's context, so the connection ends when the control
        // is destroyed.
        auto touched = [this, c, changed] {
            Touch(c);
            if (changed) changed(c);
        };
        if (auto* b = qobject_cast<QAbstractButton*>(c)) QObject::connect(b, &QAbstractButton::toggled, c, touched);
        else if (auto* s = qobject_cast<QSpinBox*>(c)) QObject::connect(s, &QSpinBox::valueChanged, c, touched);
        else if (auto* s = qobject_cast<QSlider*>(c)) QObject::connect(s, &QSlider::valueChanged, c, touched);
        else if (auto* e = qobject_cast<QLineEdit*>(c)) QObject::connect(e, &QLineEdit::textChanged, c, touched);
        else if (auto* d = qobject_cast<QComboBox*>(c)) {
            QObject::connect(d, &QComboBox::currentIndexChanged, c, touched);
            // Editable drop-downs report typing through editTextChanged, which the index signal
            // misses.
            if (d->isEditable()) QObject::connect(d, &QComboBox::editTextChanged, c, touched);
        }
    }
}

std::string TSettingBinding::FailureText(const std::vector<TFailure>& failures) {
    std::string text = failures.size() == 1 ? "This setting could not be read and shows its default:"
                                            : "These settings could not be read and show their defaults:";
    // Example: one failure gives the singular heading followed by a line such as "grp/elem
    // ('name'): reason".
    for (const TFailure& f : failures) text += "\n" + f.Place + " ('" + f.Control + "'): " + f.Reason;
    return text;
}

}  // namespace orvelle
