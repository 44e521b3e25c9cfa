#pragma once
#include "quillet/quillet_export.h"
#include <array>
#include <cstddef>
#include <vector>
#include <string_view>

#include "quillet/PropertyId.h"

namespace quillet {

// What a property's value is, as the library reads it.
enum class ValueKind : std::uint8_t {
    Component,  // a block of lines, not a value
    Text, TextList, Date, DateList, Integer, Word, Rule, Duration, Address, Uri, Geo, Offset
};

struct PropertyInfo {
    PropertyId Id;
    std::string_view Name;  // as the library writes it
    ValueKind Kind;
};

// The one table of the iCalendar names the library models: the lexer gives a name read in
// another case this spelling, the components look their properties up in it, the writers write
// its names. In the order of PropertyId.
inline constexpr PropertyInfo kPropertyTable[] = {
    {PropertyId::Class, "CLASS", ValueKind::Word},
    {PropertyId::Created, "CREATED", ValueKind::Date},
    {PropertyId::LastModified, "LAST-MODIFIED", ValueKind::Date},
    {PropertyId::DTStamp, "DTSTAMP", ValueKind::Date},
    {PropertyId::RecurrenceId, "RECURRENCE-ID", ValueKind::Date},
    {PropertyId::DTStart, "DTSTART", ValueKind::Date},
    {PropertyId::DTEnd, "DTEND", ValueKind::Date},
    {PropertyId::Due, "DUE", ValueKind::Date},
    {PropertyId::Completed, "COMPLETED", ValueKind::Date},
    {PropertyId::Percent, "PERCENT-COMPLETE", ValueKind::Integer},
    {PropertyId::Description, "DESCRIPTION", ValueKind::Text},
    {PropertyId::Location, "LOCATION", ValueKind::Text},
    {PropertyId::Summary, "SUMMARY", ValueKind::Text},
    {PropertyId::Transp, "TRANSP", ValueKind::Text},
    {PropertyId::UID, "UID", ValueKind::Text},
    {PropertyId::Geo, "GEO", ValueKind::Geo},
    {PropertyId::Organizer, "ORGANIZER", ValueKind::Address},
    {PropertyId::Url, "URL", ValueKind::Uri},
    {PropertyId::Priority, "PRIORITY", ValueKind::Integer},
    {PropertyId::Sequence, "SEQUENCE", ValueKind::Integer},
    {PropertyId::Status, "STATUS", ValueKind::Word},
    {PropertyId::Duration, "DURATION", ValueKind::Duration},
    {PropertyId::Attach, "ATTACH", ValueKind::Uri},
    {PropertyId::Attendee, "ATTENDEE", ValueKind::Address},
    {PropertyId::Categories, "CATEGORIES", ValueKind::TextList},
    {PropertyId::Comment, "COMMENT", ValueKind::Text},
    {PropertyId::Contact, "CONTACT", ValueKind::Text},
    {PropertyId::RequestStatus, "REQUEST-STATUS", ValueKind::Text},
    {PropertyId::RelatedTo, "RELATED-TO", ValueKind::Text},
    {PropertyId::Resources, "RESOURCES", ValueKind::TextList},
    {PropertyId::ExDate, "EXDATE", ValueKind::DateList},
    {PropertyId::RDate, "RDATE", ValueKind::DateList},
    {PropertyId::ExRule, "EXRULE", ValueKind::Rule},
    {PropertyId::RRule, "RRULE", ValueKind::Rule},
    {PropertyId::Action, "ACTION", ValueKind::Word},
    {PropertyId::Trigger, "TRIGGER", ValueKind::Duration},
    {PropertyId::Repeat, "REPEAT", ValueKind::Integer},
    {PropertyId::TZID, "TZID", ValueKind::Text},
    {PropertyId::TZUrl, "TZURL", ValueKind::Uri},
    {PropertyId::TZName, "TZNAME", ValueKind::Text},
    {PropertyId::TZOffsetFrom, "TZOFFSETFROM", ValueKind::Offset},
    {PropertyId::TZOffsetTo, "TZOFFSETTO", ValueKind::Offset},
    {PropertyId::FreeBusy, "FREEBUSY", ValueKind::Text},
    {PropertyId::Version, "VERSION", ValueKind::Text},
    {PropertyId::CalScale, "CALSCALE", ValueKind::Text},
    {PropertyId::Method, "METHOD", ValueKind::Text},
    {PropertyId::ProdID, "PRODID", ValueKind::Text},
    {PropertyId::VEvent, "VEVENT", ValueKind::Component},
    {PropertyId::VTodo, "VTODO", ValueKind::Component},
    {PropertyId::VJournal, "VJOURNAL", ValueKind::Component},
    {PropertyId::VFreeBusy, "VFREEBUSY", ValueKind::Component},
    {PropertyId::VTimeZone, "VTIMEZONE", ValueKind::Component},
    {PropertyId::VAlarm, "VALARM", ValueKind::Component},
    {PropertyId::Standard, "STANDARD", ValueKind::Component},
    {PropertyId::Daylight, "DAYLIGHT", ValueKind::Component},
};

constexpr bool TableInIdOrder() {
    for (std::size_t i = 0; i < std::size(kPropertyTable); ++i)
        if (static_cast<std::size_t>(kPropertyTable[i].Id) != i) return false;
    return std::size(kPropertyTable) == static_cast<std::size_t>(PropertyId::Other);
}
static_assert(TableInIdOrder(), "one row per PropertyId, in its order");
static_assert([] {
    for (const PropertyInfo& p : kPropertyTable)
        if ((p.Kind == ValueKind::Component) != (p.Id >= PropertyId::VEvent) || p.Name[0] < 'A' || p.Name[0] > 'Z')
            return false;
    return true;
}(), "properties first, components after them, every name upper case");

constexpr const PropertyInfo& InfoOf(PropertyId id) { return kPropertyTable[static_cast<std::size_t>(id)]; }
constexpr std::string_view NameOf(PropertyId id) { return InfoOf(id).Name; }
constexpr ValueKind KindOf(PropertyId id) { return InfoOf(id).Kind; }

// The rows of the properties, then those of the components.
inline constexpr std::size_t kFirstComponent = static_cast<std::size_t>(PropertyId::VEvent);

// The property rows by the first letter of their names.
struct PropertyBuckets {
    std::array<std::vector<PropertyInfo>, 26> byLetter;
    PropertyBuckets() {
        for (std::size_t i = 0; i < kFirstComponent; ++i)
            byLetter[static_cast<std::size_t>(kPropertyTable[i].Name[0] - 'A')].push_back(kPropertyTable[i]);
    }
};

// The property of a line's name, as the lexer gives it (known names in upper case); Other for
// any other name, a component's included. Asked for every line read, so it stays inline: the
// names of one first letter are few, and a bucket per letter beats hashing the name.
inline PropertyId PropertyIdOf(std::string_view name) {
    static const PropertyBuckets buckets;
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return PropertyId::Other;
    for (const PropertyInfo& p : buckets.byLetter[static_cast<std::size_t>(name[0] - 'A')])
        if (p.Name == name) return p.Id;
    return PropertyId::Other;
}

// The same for the name of a block.
inline PropertyId ComponentIdOf(std::string_view name) {
    for (std::size_t i = kFirstComponent; i < std::size(kPropertyTable); ++i)
        if (kPropertyTable[i].Name == name) return kPropertyTable[i].Id;
    return PropertyId::Other;
}
// The table's spelling of a property or component name given in any case; the name itself
// when the table does not hold it.
QUILLET_EXPORT std::string_view KnownPropertyName(std::string_view name);
QUILLET_EXPORT std::string_view KnownComponentName(std::string_view name);

}  // namespace quillet
