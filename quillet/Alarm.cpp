/*
 * Reads and writes one alarm component of a calendar. TryParse takes content lines, stores the
 * known properties in fields and keeps any other property as an extra one. ToString writes the
 * fields back in a fixed order, followed by the kept extra properties. A trigger is either a
 * duration from the owner's start or end, or a date-time; AlarmInstant turns it into seconds for
 * one occurrence. The content-line TryParse resets the alarm first, so a reused object starts
 * empty.
 */
#include "quillet/Alarm.h"

#include "quillet/internal/ContentLines.h"
#include "quillet/Event.h"
#include "quillet/LibraryError.h"
#include "quillet/LoadWarning.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"
#include "quillet/Todo.h"

namespace quillet {

namespace {
// action_ holds the position IndexInList finds in this list, or -1 when no known ACTION was read.
// ToString writes it back through ItemInList.
constexpr std::string_view kActionList = "NONE|AUDIO|DISPLAY|EMAIL|PROCEDURE|SMS";
}

Alarm::Alarm() = default;

std::shared_ptr<Event> Alarm::vEvent() const { return std::dynamic_pointer_cast<Event>(owner_.lock()); }

std::shared_ptr<quillet::Todo> Alarm::Todo() const {
    return std::dynamic_pointer_cast<quillet::Todo>(owner_.lock());
}

void Alarm::Reset() {
    action_ = -1;
    description_.reset();
    summary_.reset();
    attach_.reset();
    // Objects nobody else holds are reset in place: a new alarm being read needs no second set.
    if (trigger_.use_count() != 1) trigger_ = std::make_shared<quillet::Duration>();
    trigger_->Reset();
    if (duration_.use_count() != 1) duration_ = std::make_shared<quillet::Duration>();
    duration_->Reset();
    repeat_ = 0;
    attendee_ = Cal_AddressCollection();
    xprop_ = XPropList();
    relatedEnd_ = false;
    // Clearing this lets the next read accept its first TRIGGER instead of keeping it as a second
    // one.
    triggerRead_ = false;
    triggerParams_.clear();
    actionParams_.clear();
    triggerTime_.reset();
}

// For a relative trigger, the trigger's span is added to the start, or to the end when RELATED=END
// was read. For example, a span of -900 with a start of 36000 gives 35100. An absolute trigger
// ignores the occurrence.
Secs Alarm::AlarmInstant(Secs occurrenceStartUtc, Secs occurrenceEndUtc) const {
    if (HasAbsoluteTrigger()) return triggerTime_->ValueSeconds();
    return (relatedEnd_ ? occurrenceEndUtc : occurrenceStartUtc) + trigger_->Span();
}

void Alarm::TryParse(std::string_view text) { ParseLinesOf(*this, text); }

void Alarm::TryParse(const ContentLineRange& lines) {
    Reset();
    int badTrigger = -1;  // line of an unreadable TRIGGER
    PooledEntries entries(lines);
    for (PropertyEntry& e : entries) {
        if (e.IsComponent) {
            xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            continue;
        }
        // Trailing spaces are dropped from the value before matching and parsing, so "AUDIO "
        // still counts as AUDIO.
        std::string_view raw = RawOf(e);
        while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
        const int line = e.Line;
        const PropertyId prop = PropertyIdOf(e.Name);
        const bool trigger = prop == PropertyId::Trigger;
        if (trigger && triggerRead_) {
            // One trigger an alarm: a second is kept as written, its value and parameters together.
            ReadScope::Warn(line, e.Name, "a second TRIGGER of one alarm is kept as read");
            xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            continue;
        }
        // `read` is false when this line could not be taken. Only a failed TRIGGER is fatal: its
        // line is noted below.
        bool read = ReadOrKeep(e, xprop_, [&] {
            int action = -1;
            // An ACTION outside the list matches none of the branches below and ends up kept as an
            // extra property.
            if (prop == PropertyId::Action && (action = IndexInList(kActionList, ToUpper(raw))) != -1) {
                action_ = action;
                actionParams_ = e.Params;
            } else if (prop == PropertyId::Description) {
                ReadText(description_, e);
            } else if (prop == PropertyId::Summary) {
                ReadText(summary_, e);
            } else if (trigger) {
                // Value and parameters come from the same line, and only once it has been read.
                const bool relatedEnd = EqualsIgnoreCase(FindParam(e.Params, "RELATED"), "END");
                if (EqualsIgnoreCase(FindParam(e.Params, "VALUE"), "DATE-TIME")) {
                    auto at = std::make_shared<Date_Time>();
                    at->TryParse(raw);
                    triggerTime_ = std::move(at);
                    // VALUE is stripped because ToString writes ";VALUE=DATE-TIME" itself; keeping
                    // it would write the parameter twice.
                    triggerParams_ = StripParams(e.Params, {"VALUE"});
                } else {
                    auto offset = std::make_shared<quillet::Duration>();
                    // The new trigger is built apart and assigned only after it parses, so a
                    // failure leaves the earlier trigger fields untouched.
                    offset->Reset();
                    offset->TryParse(raw);
                    trigger_ = std::move(offset);
                    triggerParams_ = e.Params;
                }
                relatedEnd_ = relatedEnd;
                triggerRead_ = true;
            } else if (prop == PropertyId::Duration) {
                auto d = std::make_shared<quillet::Duration>();
                d->Reset();
                d->TryParse(raw);
                duration_ = std::move(d);
            } else if (prop == PropertyId::Attendee) {
                // Every ATTENDEE is added, and each keeps its own parameters.
                attendee_.Add(std::string(raw))->SetParams(e.Params);
            } else if (prop == PropertyId::Repeat) {
                repeat_ = ParseInteger(raw);
            } else if (prop == PropertyId::Attach) {
                Attach()->SetValue(std::string(raw));
                attach_->SetParams(e.Params);
            } else {
                xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            }
        });
        // If several TRIGGER lines fail, the last one's line is reported.
        if (!read && trigger) badTrigger = line;
    }
    if (badTrigger >= 0) {
        // An alarm that cannot say when it rings is of no use; its owner keeps it as written.
        LibraryError err(kErrFormat, "Alarm", "Invalid Alarm format");
        // The error carries the file being read, the line and the property name, so the owner can
        // point at the bad trigger.
        err.SetLocation(ReadScope::File(), badTrigger, std::string(NameOf(PropertyId::Trigger)));
        throw err;
    }
}

std::string Alarm::ToString() const {
    using P = PropertyId;
    const std::string trigger(NameOf(P::Trigger));
    std::vector<std::string> lines;
    if (action_ != -1) {
        // A value outside the list's range cannot be written, so it raises a subscript error
        // instead of writing an unknown name.
        if (action_ < -1 || action_ > eSMS) ThrowSubscript("Alarm");
        lines.push_back(std::string(NameOf(P::Action)) + actionParams_ + ":" + ItemInList(kActionList, action_));
    }
    if (description_) WriteText(lines, NameOf(P::Description), *description_);
    if (HasAbsoluteTrigger()) {
        // An absolute trigger is a UTC time; one read floating is written back as read.
        const std::string at = triggerTime_->IsFloating() ? triggerTime_->ValueText()
                                                          : FormatBasicDateTime(SecondsToFields(triggerTime_->ValueSeconds())) + "Z";
        lines.push_back(trigger + ";VALUE=DATE-TIME" + triggerParams_ + ":" + at);
    } else if (trigger_->AllSeconds() != 0 || triggerRead_ || (action_ != eNONE && action_ != -1)) {
        // An alarm at the very start is still an alarm: its zero trigger is written out.
        std::string d = trigger_->AllSeconds() == 0 ? "PT0S" : trigger_->ToString();
        // A trigger is written when it is nonzero, when one was read, or when a real action is
        // set. For example, ACTION:DISPLAY with no TRIGGER read yields "TRIGGER:PT0S".
        lines.push_back(trigger + triggerParams_ + ":" + d);
    }
    if (summary_) WriteText(lines, NameOf(P::Summary), *summary_);
    for (const auto& a : attendee_) WriteRaw(lines, NameOf(P::Attendee), a->Params(), a->Value());
    // A zero DURATION and a zero REPEAT are left out.
    if (duration_->AllSeconds() != 0) WriteRaw(lines, NameOf(P::Duration), {}, duration_->ToString());
    if (repeat_ != 0) WriteRaw(lines, NameOf(P::Repeat), {}, std::to_string(repeat_));
    if (attach_) WriteRaw(lines, NameOf(P::Attach), attach_->Params(), attach_->Value());
    // Extra properties come last, including a second TRIGGER kept as it was read.
    WriteXProps(lines, xprop_);
    return JoinLines(lines);
}

}  // namespace quillet
