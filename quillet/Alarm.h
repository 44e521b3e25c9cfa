/*
 * Holds one VALARM: an action code, texts, a trigger given either as a duration relative to the
 * occurrence or as an absolute date-time, a repeat count with its interval, attendees, an
 * attachment, extra properties and collected occurrence times. TryParse fills it from text or from
 * a range of content lines, Reset clears it, and ToString gives back its inner lines, which the
 * owning component wraps in BEGIN and END. The component sets itself through SetOwner after making
 * or reading the alarm. The link is weak, so an alarm never keeps its component alive.
 */
#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>

#include "quillet/ContentLine.h"
#include "quillet/Collections.h"
#include "quillet/Date_Time.h"
#include "quillet/Duration.h"
#include "quillet/Lazy.h"

namespace quillet {

// Codes held in action_ as a plain int; a new alarm starts at eNONE.
enum EnumAlarmAction { eNONE = 0, eAUDIO = 1, eDISPLAY = 2, eEMAIL = 3, ePROCEDURE = 4, eSMS = 5 };

class Component;
class Event;
class Todo;

// One VALARM of an event or a to-do.
class QUILLET_EXPORT Alarm {
public:
    Alarm();

    int Action() const { return action_; }
    void SetAction(int v) { action_ = v; }
    const std::shared_ptr<Text>& Description() const { return Lazy(description_); }
    void SetDescription(std::shared_ptr<Text> v) { description_ = std::move(v); }
    // Trigger and Duration are made in the member initialisers, so these getters give a non-null
    // pointer unless a setter stored null.
    const std::shared_ptr<quillet::Duration>& Trigger() const { return trigger_; }
    void SetTrigger(std::shared_ptr<quillet::Duration> v) { trigger_ = std::move(v); }
    const std::shared_ptr<Text>& Summary() const { return Lazy(summary_); }
    void SetSummary(std::shared_ptr<Text> v) { summary_ = std::move(v); }
    Cal_AddressCollection& Attendee() { return attendee_; }
    const std::shared_ptr<quillet::Duration>& Duration() const { return duration_; }
    void SetDuration(std::shared_ptr<quillet::Duration> v) { duration_ = std::move(v); }
    int Repeat() const { return repeat_; }
    void SetRepeat(int v) { repeat_ = v; }
    const std::shared_ptr<URI>& Attach() const { return Lazy(attach_); }
    void SetAttach(std::shared_ptr<URI> v) { attach_ = std::move(v); }
    XPropList& XProp() { return xprop_; }
    Date_TimeCollection& OccurTimes() { return occurTimes_; }

    // The trigger's reference point: RELATED=END counts from the end of the occurrence.
    bool TriggerRelatedToEnd() const { return relatedEnd_; }
    void SetTriggerRelatedToEnd(bool v) { relatedEnd_ = v; }
    // An absolute trigger (VALUE=DATE-TIME): the alarm fires once at that instant.
    const Date_TimePtr& TriggerTime() const { return Lazy(triggerTime_); }
    // Tests the field itself rather than calling TriggerTime, so asking does not go through Lazy
    // for an alarm that has only a relative trigger.
    bool HasAbsoluteTrigger() const { return triggerTime_ && triggerTime_->IsSet(); }

    // Alarm instant (UTC seconds) for an occurrence given by its UTC start and end.
    Secs AlarmInstant(Secs occurrenceStartUtc, Secs occurrenceEndUtc) const;

    std::shared_ptr<Event> vEvent() const;
    std::shared_ptr<quillet::Todo> Todo() const;
    // Component passes weak_from_this().lock(), which is null when the component is not owned by a
    // shared_ptr; the alarm then has no owner.
    void SetOwner(const std::shared_ptr<Component>& owner) { owner_ = owner; }

    void AddOccurTime(Date_TimePtr dt) { occurTimes_.Add(std::move(dt)); }

    void Reset();
    void TryParse(std::string_view text);
    void TryParse(const ContentLineRange& lines);
    std::string ToString() const;

private:
    int action_ = eNONE;
    std::string actionParams_;  // parameters of the ACTION line, written back as read
    mutable std::shared_ptr<Text> description_;
    std::shared_ptr<quillet::Duration> trigger_ = std::make_shared<quillet::Duration>();
    mutable std::shared_ptr<Text> summary_;
    Cal_AddressCollection attendee_;
    std::shared_ptr<quillet::Duration> duration_ = std::make_shared<quillet::Duration>();
    int repeat_ = 0;
    mutable std::shared_ptr<URI> attach_;
    XPropList xprop_;
    Date_TimeCollection occurTimes_;
    bool relatedEnd_ = false;
    bool triggerRead_ = false;
    std::string triggerParams_;
    mutable Date_TimePtr triggerTime_;
    std::weak_ptr<Component> owner_;
};

using AlarmPtr = std::shared_ptr<Alarm>;
using AlarmCollection = Collection<Alarm>;

}  // namespace quillet
