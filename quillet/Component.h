#pragma once
#include "quillet/quillet_export.h"
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/ContentLine.h"
#include "quillet/Alarm.h"
#include "quillet/CalendarLink.h"
#include "quillet/Collections.h"
#include "quillet/Date_Time.h"
#include "quillet/Duration.h"
#include "quillet/GEO.h"
#include "quillet/Lazy.h"
#include "quillet/Period.h"
#include "quillet/PropertyId.h"

namespace quillet {

struct PropertyEntry;

// What events and to-dos have in common: their shared properties, alarms, X-properties, the link
// to their calendar, and the reading and writing of those properties.
class QUILLET_EXPORT Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    const std::string& Class() const { return class_; }
    void SetClass(std::string v) { class_ = std::move(v); }
    const Date_TimePtr& Created() const { return Lazy(created_); }
    void SetCreated(Date_TimePtr v) { created_ = std::move(v); }
    const std::shared_ptr<Text>& Description() const { return Lazy(description_); }
    void SetDescription(std::shared_ptr<Text> v) { description_ = std::move(v); }
    const std::shared_ptr<quillet::GEO>& GEO() const { return Lazy(geo_); }
    void SetGEO(std::shared_ptr<quillet::GEO> v) { geo_ = std::move(v); }
    const Date_TimePtr& Last_Modified() const { return Lazy(lastModified_); }
    void SetLast_Modified(Date_TimePtr v) { lastModified_ = std::move(v); }
    const std::shared_ptr<Text>& Location() const { return Lazy(location_); }
    void SetLocation(std::shared_ptr<Text> v) { location_ = std::move(v); }
    const std::shared_ptr<Cal_Address>& Organizer() const { return Lazy(organizer_); }
    void SetOrganizer(std::shared_ptr<Cal_Address> v) { organizer_ = std::move(v); }
    int Priority() const { return priority_; }
    void SetPriority(int v) { priority_ = v; }
    const Date_TimePtr& DTStamp() const { return dtstamp_; }
    void SetDTStamp(Date_TimePtr v) { dtstamp_ = std::move(v); }
    int Sequence() const { return sequence_; }
    void SetSequence(int v) { sequence_ = v; }
    // The position of the STATUS keyword in the kind's list; -1 when the item has none (read
    // without one, or new): such an item is written without a STATUS line.
    int Status() const { return status_; }
    void SetStatus(int v);
    const std::shared_ptr<Text>& Summary() const { return summary_; }
    void SetSummary(std::shared_ptr<Text> v) { summary_ = std::move(v); }
    const std::shared_ptr<Text>& UID() const { return uid_; }
    void SetUID(std::shared_ptr<Text> v) { uid_ = std::move(v); }
    const std::shared_ptr<quillet::URI>& URL() const { return Lazy(url_); }
    void SetURL(std::shared_ptr<quillet::URI> v) { url_ = std::move(v); }
    const Date_TimePtr& RecurID() const { return Lazy(recurId_); }
    // An instance that overrides one occurrence of a series (its RECURRENCE-ID is set); asked
    // without making the RECURRENCE-ID of every event that has none.
    bool HasRecurID() const { return recurId_ && recurId_->IsSet(); }
    void SetRecurID(Date_TimePtr v) { recurId_ = std::move(v); }

    URICollection& Attach() { return Extra().attach; }
    const URICollection& Attach() const { return Seen().attach; }
    Cal_AddressCollection& Attendee() { return attendee_; }
    TextCollection& Categories() { return Extra().categories; }
    const TextCollection& Categories() const { return Seen().categories; }
    TextCollection& Comment() { return Extra().comment; }
    const TextCollection& Comment() const { return Seen().comment; }
    TextCollection& Contact() { return Extra().contact; }
    const TextCollection& Contact() const { return Seen().contact; }
    Date_TimeCollection& ExDate() { return Extra().exdate; }
    const Date_TimeCollection& ExDate() const { return Seen().exdate; }
    RecurCollection& ExRule() { return Extra().exrule; }
    const RecurCollection& ExRule() const { return Seen().exrule; }
    TextCollection& RStatus() { return Extra().rstatus; }
    const TextCollection& RStatus() const { return Seen().rstatus; }
    TextCollection& Related_To() { return Extra().relatedTo; }
    const TextCollection& Related_To() const { return Seen().relatedTo; }
    TextCollection& Resources() { return Extra().resources; }
    const TextCollection& Resources() const { return Seen().resources; }
    Date_TimeCollection& RDate() { return Extra().rdate; }
    const Date_TimeCollection& RDate() const { return Seen().rdate; }
    RecurCollection& RRule() { return rrule_; }
    XPropList& XProp() { return xprop_; }
    const XPropList& XProp() const { return xprop_; }
    PeriodCollection& Periods() { return periods_; }
    const PeriodCollection& Periods() const { return periods_; }
    AlarmCollection& Alarms() { return alarms_; }
    const AlarmCollection& Alarms() const { return alarms_; }

    int NativeIndex() const { return nativeIndex_; }
    void SetNativeIndex(int v) { nativeIndex_ = v; }

    const Date_TimePtr& DTStart() const { return dtstart_; }

    std::shared_ptr<iCalendar> Quillet() const { return ResolveLink(link_); }
    virtual void SetQuillet(const CalendarLink& link);

    AlarmPtr CreateAlarm();

    // Writing an item stamps nothing: CREATED and LAST-MODIFIED are written as read, and an
    // item read without them is written without them. A caller that makes or changes an item
    // says so, and the item carries the stamp from then on:
    // "I made this item" (a new event or to-do of the user's): CREATED and LAST-MODIFIED become
    // now, in UTC. iCalendar::CreateEvent and CreateTodo call it; Event::Create and Todo::Create
    // (what readers and converters build on) do not.
    void MarkCreated();
    // "I changed this item" (an edit, a move, "done"): LAST-MODIFIED becomes now, in UTC.
    void MarkModified();

    std::string GetXPropValue(std::string_view vAttrName) const;
    void SetXPropValue(const std::string& vAttrName, const std::string& vAttrValue);
    // Removes every entry of that name.
    void RemoveXPropValue(std::string_view vAttrName);

protected:
    using Prop = PropertyId;

    Component();
    void ResetCommon();
    // Fresh dtstamp_, dtstart_, end_ and duration_, all four in one allocation: a calendar holds
    // thousands of components, and each part on its own would cost an allocation and its upkeep.
    void MakeCore();
    // Reads the component's inner lines; failures become 777 with `errorText`.
    void ParseComponent(const ContentLineRange& lines, const char* errorText);
    // Properties only one kind of component has; false sends the entry to XProp.
    virtual bool ReadOwn(Prop prop, const PropertyEntry& e, std::string_view raw) = 0;
    virtual std::string_view StatusList() const = 0;
    virtual const char* LogName() const = 0;
    // Whether a line of this modelled property was kept as read because its value was unreadable.
    bool KeepsUnread(std::string_view name) const;

    // Writers for the fixed line order; the kinds add their own lines in between.
    void WriteHead(std::vector<std::string>& lines);        // CLASS … SEQUENCE
    void WriteStatus(std::vector<std::string>& lines);      // STATUS
    void WriteSummary(std::vector<std::string>& lines);     // SUMMARY
    void WriteStart(std::vector<std::string>& lines);       // UID, URL, RECURRENCE-ID, DTSTART
    void WriteTail(std::vector<std::string>& lines);        // ATTACH … XProp, alarms
    std::string ParamsOf(std::string_view name) const;
    // The end (DTEND or DUE) as stored, or derived from the start and duration and then stored.
    const Date_TimePtr& DerivedEnd(Date_TimePtr& end);
    // Setting either end point keeps the stored duration in step with the other.
    void SetStartValue(DateValue v, const Date_TimePtr& end);
    void SetEndValue(DateValue v, Date_TimePtr& end);

    std::string class_;
    mutable Date_TimePtr created_, lastModified_;
    // Made when first asked for, like the ones above: many events have no description or
    // location, and only the edited instances of a series have a RECURRENCE-ID.
    mutable Date_TimePtr recurId_;
    mutable std::shared_ptr<Text> description_, location_;
    Date_TimePtr dtstamp_, dtstart_;
    // DTEND for an event, DUE for a to-do.
    Date_TimePtr end_;
    std::shared_ptr<Text> summary_, uid_;
    mutable std::shared_ptr<quillet::GEO> geo_;
    mutable std::shared_ptr<Cal_Address> organizer_;
    mutable std::shared_ptr<quillet::URI> url_;
    std::shared_ptr<quillet::Duration> duration_;
    int priority_ = 0, sequence_ = 0, status_ = 0;
    int nativeIndex_ = 0;  // beside the other numbers: no padding after either
    Cal_AddressCollection attendee_;
    RecurCollection rrule_;
    XPropList xprop_;
    PeriodCollection periods_;
    AlarmCollection alarms_;
    // What most components lack lives apart, made when first asked for: a calendar holds
    // thousands of components, and each of these lists would cost its size in every one.
    struct Rare {
        URICollection attach;
        TextCollection categories, comment, contact, rstatus, relatedTo, resources;
        Date_TimeCollection exdate, rdate;
        RecurCollection exrule;
        // Parameters of the properties held as plain numbers or words (CLASS, PRIORITY …).
        std::map<std::string, std::string, std::less<>> scalarParams;
    };
    Rare& Extra() {
        if (!rare_) rare_ = std::make_unique<Rare>();
        return *rare_;
    }
    // For reading only: what the component holds, without making anything.
    const Rare& Seen() const {
        static const Rare none;
        return rare_ ? *rare_ : none;
    }
    std::unique_ptr<Rare> rare_;
    CalendarLink link_;

private:
    bool ReadCommon(Prop prop, PropertyEntry& e, std::string_view raw);
};

}  // namespace quillet
