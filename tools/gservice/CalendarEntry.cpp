/*
 * Converts between a ServiceCalendar and its Atom entry in the calendar-list feeds.
 * AppendCalendarEntry builds the entry, with an id and alternate link made from the
 * percent-encoded calendar id. ReadCalendarEntry fills title, summary, color and hidden from a
 * client's entry and leaves all other fields of the calendar untouched. The writer uses prefixed
 * element names, which resolve only where the namespaces are declared, hence the declare flag for
 * an entry that is a document's root.
 */
#include "tools/gservice/CalendarEntry.h"

#include "tools/gservice/NamespacedXml.h"

namespace gservice {

pugi::xml_node AppendCalendarEntry(pugi::xml_node parent, const ServiceCalendar& c, const std::string& feed,
                                   const std::string& accessLevel, bool declare) {
    std::string encoded;
    // Each '@' becomes "%40", so an id "team@example" appears as "team%40example" in the id and
    // the link.
    for (char ch : c.Id) encoded += ch == '@' ? std::string("%40") : std::string(1, ch);
    pugi::xml_node entry = parent.append_child("entry");
    if (declare) DeclareNamespaces(entry);
    // The feed argument picks the path segment between "default/" and "/full/".
    entry.append_child("id").text() =
        ("http://www.google.com/calendar/feeds/default/" + feed + "/full/" + encoded).c_str();
    entry.append_child("updated").text() = FormatAtomTime(c.Updated).c_str();
    pugi::xml_node title = entry.append_child("title");
    title.append_attribute("type") = "text";
    title.text() = c.Title.c_str();
    pugi::xml_node summary = entry.append_child("summary");
    summary.append_attribute("type") = "text";
    summary.text() = c.Summary.c_str();
    pugi::xml_node alt = entry.append_child("link");
    alt.append_attribute("rel") = "alternate";
    alt.append_attribute("type") = "application/atom+xml";
    alt.append_attribute("href") = ("http://www.google.com/calendar/feeds/" + encoded + "/private/full").c_str();
    entry.append_child("Vantrel:accesslevel").append_attribute("value") = accessLevel.c_str();
    entry.append_child("Vantrel:color").append_attribute("value") = c.Color.c_str();
    entry.append_child("Vantrel:hidden").append_attribute("value") = c.Hidden ? "true" : "false";
    // The time zone is always written as UTC, whatever the calendar holds.
    entry.append_child("Vantrel:timezone").append_attribute("value") = "UTC";
    return entry;
}

bool ReadCalendarEntry(pugi::xml_node entry, ServiceCalendar& c, std::string& error) {
    if (!Is(entry, kAtomNs, "entry")) {
        error = "Not an Atom entry";
        return false;
    }
    c.Title = Child(entry, kAtomNs, "title").text().get();
    if (c.Title.empty()) {
        error = "A calendar needs a title";
        return false;
    }
    c.Summary = Child(entry, kAtomNs, "summary").text().get();
    const std::string color = Child(entry, kCalNs, "color").attribute("value").value();
    // A color is replaced only when sent, so the calendar's existing one stays otherwise.
    if (!color.empty()) c.Color = color;
    // Anything but exactly "true", an absent element included, gives false.
    c.Hidden = std::string(Child(entry, kCalNs, "hidden").attribute("value").value()) == "true";
    return true;
}

}  // namespace gservice
