#pragma once
#include <pugixml.hpp>
#include <string>

#include "tools/gservice/ServiceState.h"

namespace gservice {

// The address that names an event in ids and edit links.
std::string EventFeedUrl(const ServiceCalendar& c, const std::string& visibility);

// Appends the event's Atom entry (id, dates, title, content, edit link, gd:eventStatus,
// gd:transparency, gd:where, gd:when with gd:reminder or gd:recurrence with gd:reminder,
// gd:extendedProperty, Vantrel:uid). The namespaces are those declared by the enclosing element unless
// `declare` is set.
pugi::xml_node AppendEventEntry(pugi::xml_node parent, const ServiceCalendar& c, const ServiceEvent& e,
                                const std::string& visibility, bool declare = false);

// Reads what a client may set from an entry (title, content, where, when or recurrence,
// reminders, status, transparency, extended properties) into `e`; false with a message when the entry is unusable.
bool ReadEventEntry(pugi::xml_node entry, ServiceEvent& e, std::string& error);

// The instance a gd:originalEvent names, as the id of an override ends: 20090501T100000Z or 20090501.
bool OriginalStart(pugi::xml_node original, std::string& out);

// The last segment of the entry's Atom id; empty when there is none.
std::string EntryIdSegment(pugi::xml_node entry);

// The version the entry's edit link names; -1 when it names none.
int EntryVersion(pugi::xml_node entry);

}  // namespace gservice
