/*
 * Converts between a ServiceEvent and its Atom event entry and pulls the pieces the service needs
 * out of clients' entries. Times are kept in the state's form: date-times normalised to UTC with
 * FormatStateTime, dates as sent; AtomTimeOf turns them back on output. A single event has gd:when
 * with its reminders inside it, a recurring one has gd:recurrence with its reminders on the entry,
 * and the reader looks for reminders in the same place. ReadEventEntry overwrites every field it
 * reads, so a caller can apply a whole entry onto an existing event.
 */
#include "tools/gservice/EventEntry.h"

#include <cstdlib>

#include "tools/gservice/NamespacedXml.h"

namespace gservice {

namespace {

std::string EncodeId(const std::string& id) {
    std::string out;
    for (char c : id) {
        if (c == '@') out += "%40";
        else out += c;
    }
    return out;
}

// Accepts any text strtod consumes to its end: "10", "1.5", "-5" and " 10" pass, "10 " and "abc"
// fail. Empty text is rejected up front because strtod would leave end at its terminating zero and
// pass it.
bool ValidMinutes(const std::string& m) {
    if (m.empty()) return false;
    char* end = nullptr;
    std::strtod(m.c_str(), &end);
    return end && *end == '\0';
}

// "2009-05-01" stays a date; a date-time becomes UTC in the state's form.
bool NormaliseTime(const std::string& text, std::string& out, bool& dateOnly) {
    // A date keeps its original text; a date-time is reformatted, so differently written offsets
    // of one instant end up equal.
    std::int64_t t = 0;
    if (!ParseAtomTime(text, t, &dateOnly)) return false;
    out = dateOnly ? text : FormatStateTime(t);
    return true;
}

std::string AtomTimeOf(const std::string& stateTime, bool allDay) {
    // An all-day value is already a date and is passed through unchanged.
    if (allDay) return stateTime;
    std::int64_t t = 0;
    ParseAtomTime(stateTime, t);
    return FormatAtomTime(t);
}

}  // namespace

std::string EventFeedUrl(const ServiceCalendar& c, const std::string& visibility) {
    return "http://www.google.com/calendar/feeds/" + EncodeId(c.Id) + "/" + visibility + "/full";
}

pugi::xml_node AppendEventEntry(pugi::xml_node parent, const ServiceCalendar& c, const ServiceEvent& e,
                                const std::string& visibility, bool declare) {
    pugi::xml_node entry = parent.append_child("entry");
    if (declare) DeclareNamespaces(entry);
    // The self id ends in the event id, and the edit link adds the version: version 3 gives
    // ".../<id>/3", which EntryVersion reads back.
    const std::string self = EventFeedUrl(c, visibility) + "/" + e.Id;
    entry.append_child("id").text() = self.c_str();
    entry.append_child("published").text() = FormatAtomTime(e.Created).c_str();
    entry.append_child("updated").text() = FormatAtomTime(e.Updated).c_str();
    pugi::xml_node category = entry.append_child("category");
    category.append_attribute("scheme") = (kGdNs + "#kind").c_str();
    category.append_attribute("term") = (kGdNs + "#event").c_str();
    pugi::xml_node title = entry.append_child("title");
    title.append_attribute("type") = "text";
    title.text() = e.Title.c_str();
    pugi::xml_node content = entry.append_child("content");
    content.append_attribute("type") = "text";
    content.text() = e.Content.c_str();
    pugi::xml_node edit = entry.append_child("link");
    edit.append_attribute("rel") = "edit";
    edit.append_attribute("type") = "application/atom+xml";
    edit.append_attribute("href") = (self + "/" + std::to_string(e.Version)).c_str();
    entry.append_child("gd:eventStatus").append_attribute("value") = e.Status.c_str();
    entry.append_child("gd:transparency").append_attribute("value") = e.Transparency.c_str();
    entry.append_child("gd:where").append_attribute("valueString") = e.Where.c_str();
    pugi::xml_node reminderParent = entry;
    if (!e.Recurrence.empty()) {
        entry.append_child("gd:recurrence").text() = e.Recurrence.c_str();
    } else {
        pugi::xml_node when = entry.append_child("gd:when");
        when.append_attribute("startTime") = AtomTimeOf(e.Start, e.AllDay).c_str();
        when.append_attribute("endTime") = AtomTimeOf(e.End, e.AllDay).c_str();
        reminderParent = when;
    }
    for (const auto& r : e.Reminders) {
        pugi::xml_node rn = reminderParent.append_child("gd:reminder");
        rn.append_attribute("method") = r.Method.c_str();
        rn.append_attribute("minutes") = r.Minutes.c_str();
    }
    if (!e.OriginalEvent.empty()) {
        pugi::xml_node original = entry.append_child("gd:originalEvent");
        original.append_attribute("id") = e.OriginalEvent.c_str();
        original.append_attribute("href") = (EventFeedUrl(c, visibility) + "/" + e.OriginalEvent).c_str();
    }
    for (const auto& x : e.Extended) {
        pugi::xml_node xn = entry.append_child("gd:extendedProperty");
        xn.append_attribute("name") = x.Name.c_str();
        xn.append_attribute("value") = x.Value.c_str();
    }
    // The UID comes from e.Uid(), not from any field the reader fills.
    entry.append_child("Vantrel:uid").append_attribute("value") = e.Uid().c_str();
    return entry;
}

bool ReadEventEntry(pugi::xml_node entry, ServiceEvent& e, std::string& error) {
    if (!Is(entry, kAtomNs, "entry")) {
        error = "Not an Atom entry";
        return false;
    }
    e.Title = Child(entry, kAtomNs, "title").text().get();
    e.Content = Child(entry, kAtomNs, "content").text().get();
    e.Where = Child(entry, kGdNs, "where").attribute("valueString").value();
    const pugi::xml_node status = Child(entry, kGdNs, "eventStatus");
    // An absent element defaults to confirmed or opaque; an element present without a value
    // attribute gives an empty string.
    e.Status = status ? status.attribute("value").value() : kGdNs + "#event.confirmed";
    const pugi::xml_node transparency = Child(entry, kGdNs, "transparency");
    e.Transparency = transparency ? transparency.attribute("value").value() : kGdNs + "#event.opaque";

    const pugi::xml_node recurrence = Child(entry, kGdNs, "recurrence");
    const pugi::xml_node when = Child(entry, kGdNs, "when");
    pugi::xml_node reminderParent = entry;
    // Cleared first so that an update switching between gd:recurrence and gd:when keeps nothing of
    // the old form.
    e.Recurrence.clear();
    e.Start.clear();
    e.End.clear();
    e.AllDay = false;
    if (recurrence) {
        e.Recurrence = recurrence.text().get();
        // Only the presence of the text DTSTART is checked; the rule itself is not parsed.
        if (e.Recurrence.find("DTSTART") == std::string::npos) {
            error = "Recurrence without DTSTART";
            return false;
        }
    } else if (when) {
        bool startDate = false, endDate = false;
        if (!NormaliseTime(when.attribute("startTime").value(), e.Start, startDate)) {
            error = "Invalid startTime";
            return false;
        }
        const std::string end = when.attribute("endTime").value();
        // A missing endTime makes the end equal the start; mixing kinds fails, so start
        // "2009-05-01" with end "2009-05-01T10:00:00Z" is an invalid endTime.
        if (end.empty()) {
            e.End = e.Start;
            endDate = startDate;
        } else if (!NormaliseTime(end, e.End, endDate) || endDate != startDate) {
            error = "Invalid endTime";
            return false;
        }
        e.AllDay = startDate;
        reminderParent = when;
    } else {
        error = "An event needs gd:when or gd:recurrence";
        return false;
    }
    e.Reminders.clear();
    for (pugi::xml_node r : Children(reminderParent, kGdNs, "reminder")) {
        Reminder rem{r.attribute("method").value(), r.attribute("minutes").value()};
        // A reminder without a method counts as "alert".
        if (rem.Method.empty()) rem.Method = "alert";
        if (!ValidMinutes(rem.Minutes)) {
            error = "Invalid reminder minutes";
            return false;
        }
        e.Reminders.push_back(rem);
    }
    // An entry sent whole replaces the event's properties, as it replaces everything else.
    e.Extended.clear();
    for (pugi::xml_node x : Children(entry, kGdNs, "extendedProperty")) {
        const std::string name = x.attribute("name").value();
        if (name.empty()) {
            error = "An extended property needs a name";
            return false;
        }
        e.Extended.push_back({name, x.attribute("value").value()});
    }
    return true;
}

// Reads the gd:when startTime under the given node and drops '-' and ':', so "2009-05-01" becomes
// "20090501"; this is the form that ends an exception instance's id.
bool OriginalStart(pugi::xml_node original, std::string& out) {
    std::string text;
    bool dateOnly = false;
    if (!NormaliseTime(Child(original, kGdNs, "when").attribute("startTime").value(), text, dateOnly)) return false;
    out.clear();
    for (char c : text)
        if (c != '-' && c != ':') out += c;
    return true;
}

std::string EntryIdSegment(pugi::xml_node entry) {
    const std::string id = Child(entry, kAtomNs, "id").text().get();
    // Without any '/', rfind gives npos, and npos + 1 wraps to 0, so the whole id is returned.
    return id.substr(id.rfind('/') + 1);
}

int EntryVersion(pugi::xml_node entry) {
    // The first edit link whose last path segment is all digits wins; an empty segment is skipped,
    // and -1 means no such link.
    for (pugi::xml_node link : Children(entry, kAtomNs, "link")) {
        if (std::string(link.attribute("rel").value()) != "edit") continue;
        const std::string href = link.attribute("href").value();
        const std::string last = href.substr(href.rfind('/') + 1);
        if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos) return std::atoi(last.c_str());
    }
    return -1;
}

}  // namespace gservice
