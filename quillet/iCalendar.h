#pragma once
#include "quillet/quillet_export.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quillet/CalendarLink.h"
#include "quillet/Collections.h"
#include "quillet/DateValue.h"
#include "quillet/Event.h"
#include "quillet/EventCollection.h"
#include "quillet/LoadWarning.h"
#include "quillet/Text.h"
#include "quillet/TimeZone.h"
#include "quillet/TodoCollection.h"

namespace quillet {

class iCalendar;
class ContentLineList;
struct CalendarLines;
using iCalendarPtr = std::shared_ptr<iCalendar>;
struct EventDay;
QUILLET_EXPORT std::vector<EventDay> QueryEventDays(const std::vector<iCalendarPtr>& calendars, DateValue vFromDate,
                                     DateValue vToDate);

// One VCALENDAR: loads, queries and saves a calendar file.
class QUILLET_EXPORT iCalendar : public std::enable_shared_from_this<iCalendar> {
public:
    static iCalendarPtr Create();
    ~iCalendar();

    EventCollection& Events();
    TodoCollection& Todos() { return todos_; }
    FreeBusyCollection& FreeBusies() { return freeBusies_; }
    // The calendar's VTIMEZONE definitions. Handing the collection out for change forgets the
    // zones worked out from it, so edits made through it count from the next conversion on.
    TimeZoneCollection& TimeZones() {
        zoneCache_.clear();
        bounds_.clear();
        ownZoneKnown_ = false;
        return timeZones_;
    }
    const TimeZoneCollection& TimeZones() const { return timeZones_; }
    XPropList& XProp() { return xprop_; }
    const std::shared_ptr<Text>& CalScale() const { return calScale_; }
    void SetCalScale(std::shared_ptr<Text> v) { calScale_ = std::move(v); }
    const std::shared_ptr<Text>& Method() const { return method_; }
    void SetMethod(std::shared_ptr<Text> v) { method_ = std::move(v); }
    const std::shared_ptr<Text>& ProdID() const { return prodId_; }
    void SetProdID(std::shared_ptr<Text> v) { prodId_ = std::move(v); }
    const std::shared_ptr<Text>& Version() const { return version_; }
    void SetVersion(std::shared_ptr<Text> v) { version_ = std::move(v); }

    const std::string& filename() const { return filename_; }
    void Setfilename(std::string v) { filename_ = std::move(v); }

    // Attributes kept for the application; the library never reads them.
    const std::string& Name() const { return name_; }
    void SetName(std::string v) { name_ = std::move(v); }
    bool IsActive() const { return isActive_; }
    void SetIsActive(bool v) { isActive_ = v; }
    bool IsGoogleCalendar() const { return isGoogle_; }
    void SetIsGoogleCalendar(bool v) { isGoogle_ = v; }
    int NativeIndex() const { return nativeIndex_; }
    void SetNativeIndex(int v) { nativeIndex_ = v; }
    std::int32_t Color() const { return color_; }
    void SetColor(std::int32_t v) { color_ = v; }
    const std::string& CalendarType() const { return calendarType_; }
    void SetCalendarType(std::string v) { calendarType_ = std::move(v); }
    bool IsReadOnly() const { return isReadOnly_; }
    void SetIsReadOnly(bool v) { isReadOnly_ = v; }

    const CalendarLink& SelfLink() const { return selfLink_; }

    void LoadFromFile(const std::string& vFileName);
    void SaveToFile(const std::string& vFileName = std::string());
    void TryParse(std::string_view vData);
    std::string ToString() const;
    // What the last LoadFromFile or TryParse met and read past: lines kept as written,
    // components not shown, blocks closed where their END was missing.
    const std::vector<LoadWarning>& LoadWarnings() const { return loadWarnings_; }

    std::string GetXPropValue(std::string_view vAttrName) const;
    void SetXPropValue(const std::string& vAttrName, const std::string& vAttrValue);

    // A new item of this calendar, marked as made now (Component::MarkCreated).
    EventPtr CreateEvent();
    TodoPtr CreateTodo();
    TimeZonePtr CreateTimeZone();

    // The zone a TZID means in this calendar: its own VTIMEZONE of that name, else the IANA or
    // Windows zone of that name; null for the host zone. Kept per TZID.
    ZoneRulesPtr ZoneFor(const std::string& tzid) const;
    // The zone the calendar's own times are written in: the one its events' starts and
    // recurrence ids name most, else its X-WR-TIMEZONE; null when it names none it can resolve.
    // Worked out once per reading (a change of its zones or X-properties asks again).
    ZoneRulesPtr OwnZone() const;
    EventCollection QueryEvent(DateValue vFromDate, DateValue vToDate);
    // Alarms of events that fire in [from, to) (host-local); each gets its times in OccurTimes.
    AlarmCollection QueryAlarm(DateValue vFromDate, DateValue vToDate);
    EventPtr GetEventByUID(std::string_view vUID) const;

    void Dispose();

    // Runs both query passes over this calendar's events, appending to `result`.
    void QueryEventInto(EventCollection& result, DateValue vFromDate, DateValue vToDate);
    // Computes the periods in [from, to) of overriding instances (events with RECURRENCE-ID) of this
    // calendar and takes the occurrences they replace out of their masters, whose periods must be
    // computed for the same range already; for a query that goes its own way over the events.
    void ComputeInstances(const std::vector<EventPtr>& instances, DateValue vFromDate, DateValue vToDate);

private:
    friend class Event;  // an event computed on its own asks whether it is an older revision
    friend std::vector<EventDay> QueryEventDays(const std::vector<iCalendarPtr>&, DateValue, DateValue);
    // What QueryEventDays remembers of an event between queries, in collection order: its raw times
    // and, for an event that happens once, its start and end on its own clock. An entry is trusted
    // only while it describes the same object with the same raw times.
    struct EventBounds {
        const Event* Ev = nullptr;
        bool AllDay = false;
        Secs RawStart = 0, RawEnd = 0, Start = 0, End = 0;
    };
    static const EventBounds& Bounds(EventBounds& memo, Event& ev);
    // An event QueryEventDays found, with the start time of day it is sorted by.
    struct DayHit {
        EventPtr Ev;
        bool AllDay;
        Secs TimeOfDay;
    };
    // Appends this calendar's events that occur in [from, queryTo) to `found`, masters first, then
    // the overriding instances (gathered in `overrides`), all with their periods computed.
    void CollectDayEvents(std::vector<DayHit>& found, std::vector<EventPtr>& overrides, DateValue vFromDate,
                          Secs queryTo);
    // `lines`, when given, holds the text the entries were read from.
    void ReadEntries(CalendarLines& read, ContentLineList* lines);
    // Marks the events that do not count in queries: older revisions of one UID (or of one
    // instance), instances of occurrences their master excludes or no longer has.
    void RefreshRevisions();
    void SortWarnings();
    // Raises 777 for text that holds no calendar at all.
    static void CheckIsCalendar(bool sawCalendar, const CalendarLines& entries, const std::string& file);
    iCalendar() = default;
    void CheckAlive() const;

    CalendarLink selfLink_;
    std::unique_ptr<EventCollection> events_;
    TodoCollection todos_;
    FreeBusyCollection freeBusies_;
    TimeZoneCollection timeZones_;
    mutable std::unordered_map<std::string, ZoneRulesPtr> zoneCache_;
    mutable ZoneRulesPtr ownZone_;
    mutable bool ownZoneKnown_ = false;
    std::vector<EventBounds> bounds_;
    XPropList xprop_;
    std::vector<LoadWarning> loadWarnings_;
    // Components kept as read because they cannot be used, each written back before the
    // component of its kind it preceded in the file (`before` of that kind read before it).
    struct KeptComponent {
        size_t before;
        std::shared_ptr<PropertyEntry> entry;
    };
    std::vector<KeptComponent> kept_;
    // What RefreshRevisions last worked from (see there).
    std::uint64_t revisionsKey_ = 0;
    bool revisionsKnown_ = false;
    std::shared_ptr<Text> calScale_ = std::make_shared<Text>();
    std::shared_ptr<Text> method_ = std::make_shared<Text>();
    std::shared_ptr<Text> prodId_ = std::make_shared<Text>();
    std::shared_ptr<Text> version_ = std::make_shared<Text>();
    std::string filename_;
    std::string name_;
    bool isActive_ = false, isGoogle_ = false, isReadOnly_ = false;
    int nativeIndex_ = 0;
    std::int32_t color_ = 0;
    std::string calendarType_;
    bool disposed_ = false;
};

}  // namespace quillet
