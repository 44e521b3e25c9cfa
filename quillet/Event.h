#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>

#include "quillet/ContentLine.h"
#include "quillet/Component.h"

namespace quillet {

enum EnumEventStatus { TENTATIVE = 0, CONFIRMED = 1, CANCELLED = 2 };

class Event;
using EventPtr = std::shared_ptr<Event>;

// One VEVENT.
class QUILLET_EXPORT Event : public Component {
public:
    Event();
    static EventPtr Create() { return std::make_shared<Event>(); }
    // A new event read from text: what Create followed by TryParse gives, without resetting twice.
    static EventPtr Parse(std::string_view vData);
    static EventPtr Parse(const ContentLineRange& lines);

    const std::shared_ptr<Text>& Transp() const { return Lazy(transp_); }
    void SetTransp(std::shared_ptr<Text> v) { transp_ = std::move(v); }

    const Date_TimePtr& DTEnd();
    const std::shared_ptr<quillet::Duration>& Duration();
    bool IsActive() const { return status_ != CANCELLED; }
    bool IsAllDay();

    void SetDTStartValue(DateValue vDTStart);
    void SetDTEndValue(DateValue vDTEnd);

    std::string ToString();
    void TryParse(std::string_view vData);
    void TryParse(const ContentLineRange& lines);

    bool WillOccureInDay(DateValue vDate) const;
    EventPtr Clone();

    // Rebuilds Periods with the occurrences that overlap [from, to) on the event's clock.
    void ComputePeriods(DateValue from, DateValue to);

    void Reset();

protected:
    bool ReadOwn(Prop prop, const PropertyEntry& e, std::string_view raw) override;
    std::string_view StatusList() const override { return "TENTATIVE|CONFIRMED|CANCELLED"; }
    const char* LogName() const override { return "Event"; }

private:
    friend class iCalendar;  // its query computes the instances first, then takes them out of their masters
    // The periods of this event alone, without taking an instance's occurrence out of its masters.
    void ComputeOwnPeriods(DateValue from, DateValue to);
    // Takes out of the master's periods the occurrence each instance replaces, in the instances'
    // order: for each, the first period it names that is still there.
    static void RemoveOverridden(Event& master, const std::vector<const Event*>& instances);
    // The starts [lo, hi) on the master's clock that the RECURRENCE-ID `rid` names: an instant for
    // a timed master; for an all-day master the day, read on the id's own clock, whatever the host.
    static std::pair<Secs, Secs> NamedOccurrence(const Date_Time& rid, bool masterAllDay);
    // Whether this series has an occurrence starting in [lo, hi), and whether an EXDATE takes it
    // out; the periods computed for a query are left as they are.
    bool HasOccurrenceIn(Secs lo, Secs hi);
    bool ExcludesOccurrenceIn(Secs lo, Secs hi);
    // RECURRENCE-ID;RANGE=THISANDFUTURE: the change applies to the later occurrences too.
    bool AppliesToFuture() const;
    // Gives this instance the master's occurrences from its id on, moved and sized as it is, up to
    // `until` (the id of the next such instance, on the master's clock), and takes them out of the
    // master; in [from, to).
    // Occurrences in `replaced` belong to instances of their own.
    void TakeFutureOccurrences(Event& master, Secs until, Secs from, Secs to,
                               const std::vector<std::pair<Secs, Secs>>& replaced);

    bool hidden_ = false;  // an older revision, or an instance its master no longer has
    bool orphan_ = false;  // an instance whose calendar holds no master: its own rules count

    mutable std::shared_ptr<Text> transp_;  // made when first asked for
};

}  // namespace quillet
