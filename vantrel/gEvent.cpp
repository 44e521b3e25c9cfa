/*
 * Keeps one calendar event as a parsed VEVENT together with the text of its Atom entry, and copies
 * data between the two. AttachEntry stores an incoming entry with its namespace declarations
 * added, then rebuilds the event's alarms from the entry's reminders. Fill writes the title,
 * content, location, timing, reminders, status and transparency into an entry; timing is either
 * one gd:when or a gd:recurrence block. ToBatchEntry builds or reloads the entry, fills it for
 * insert and update, stamps a batch id and operation, and stores the result as the new entry text.
 * Each method that edits the entry parses the text into a temporary document and prints it back
 * afterwards.
 */
#include "vantrel/gEvent.h"

#include "util/Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "quillet/Recur.h"
#include "quillet/iCalendar.h"
#include "vantrel/Errors.h"
#include "vantrel/ServicePaths.h"
#include "vantrel/Util.h"
#include "vantrel/gCalendar.h"

namespace vantrel {

namespace {

// The position of a name in this list is the action number stored on an alarm, so the list order
// must match kDefaultAction and the 0..5 range check in Fill.
const char* kActions = "none|audio|alert|email|procedure|sms";
const char* kStatuses = "tentative|confirmed|cancelled";
constexpr int kDefaultAction = 2;  // alert
constexpr int kDefaultStatus = 1;  // confirmed

// Reuses the first child of that name and adds one only when none exists, so filling an entry
// again does not duplicate its elements.
pugi::xml_node Need(pugi::xml_node parent, const char* name) {
    pugi::xml_node n = parent.child(name);
    return n ? n : parent.append_child(name);
}

void SetAttr(pugi::xml_node n, const char* name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a = value.c_str();
}

// Takes the first match on each pass until none is left, so every child of that name goes, not
// just one.
void RemoveAll(pugi::xml_node parent, const char* name) {
    while (pugi::xml_node n = parent.child(name)) parent.remove_child(n);
}

// An absent property yields an empty string, so filling clears the field instead of keeping stale
// text.
std::string TextOf(const std::shared_ptr<quillet::Text>& t) { return t ? t->Value() : std::string(); }

// An entry carries its own declarations, so that it means the same wherever it is sent.
void Declare(pugi::xml_node entry) {
    // Only missing declarations are added, so a prefix the entry already declares keeps its value.
    const std::pair<const char*, const std::string*> names[] = {
        {"xmlns", &kAtomNamespace}, {"xmlns:gd", &kGDataNamespace}, {"xmlns:Vantrel", &kCalendarNamespace}};
    for (const auto& [name, uri] : names)
        if (!entry.attribute(name)) entry.append_attribute(name) = uri->c_str();
}

std::string Print(pugi::xml_node entry) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, so printing and parsing again does not grow
    // the text.
    entry.print(out, "", pugi::format_raw);
    return out.str();
}

// The kept text of an entry, parsed again to be changed.
pugi::xml_node Load(pugi::xml_document& doc, const std::string& text) {
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    // An entry that does not parse, or has no root element, throws LibraryError rather than
    // yielding an empty node.
    if (!parsed || !doc.document_element())
        throw LibraryError(kErrRequest, "gEvent", std::string("Invalid entry: ") + parsed.description());
    return doc.document_element();
}

// Gives the iCalendar basic form, YYYYMMDD, or YYYYMMDDTHHMMSS when withTime is set, with no zone
// suffix.
std::string Basic(const quillet::DateFields& f, bool withTime) {
    char buf[32];
    if (withTime)
        std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
    else
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", f.year, f.month, f.day);
    return buf;
}

// A rule's UNTIL in UTC, so that the service reads it whatever zone the start has. A floating
// UNTIL is a wall time on the clock of the event's start.
std::string RuleText(const quillet::Recur& r, const quillet::Date_Time& start) {
    std::string text = r.ToString();
    const quillet::Date_TimePtr& until = r.pUntil();
    // An absent UNTIL or a date-only UNTIL is left exactly as the rule prints it.
    if (!until || !until->IsSet() || until->IsDate()) return text;
    const size_t at = text.find("UNTIL=");
    if (at == std::string::npos) return text;
    // The UNTIL value runs to the next ';', or to the end when it is the rule's last part.
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    quillet::Secs instant = quillet::ToSeconds(until->GetUTC());
    // Only a floating UNTIL on a timed start is reread on the start's zone; a UTC UNTIL or one
    // with its own TZID keeps the instant from GetUTC.
    if (!until->IsUTCTime() && until->TZID().empty() && !start.IsDate())
        if (quillet::ZoneRulesPtr zone = start.Zone()) instant = zone->ToUTC(until->LocalSeconds());
    const std::string utc = Basic(quillet::SecondsToFields(instant), true) + "Z";
    // Six is the length of "UNTIL=", so only the value between it and the next part is replaced.
    return text.substr(0, at + 6) + utc + text.substr(end);
}

// The minutes of a reminder, read leniently ("15", "15.0", " 15 "); -1 when unusable.
int ReminderMinutes(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Text with no number, a non-finite value, a negative value or one above 1e8 gives -1; the
    // upper bound keeps the int conversion in range.
    if (end == text || !std::isfinite(v) || v < 0 || v > 1e8) return -1;
    // Rounds half away from zero: "15.4" gives 15 and "15.5" gives 16.
    return static_cast<int>(std::lround(v));
}

}  // namespace

gEvent::gEvent() = default;
gEvent::~gEvent() = default;

std::string gEvent::Title() const { return FEvent ? TextOf(FEvent->Summary()) : std::string(); }
std::string gEvent::UID() const { return FEvent ? TextOf(FEvent->UID()) : std::string(); }
std::string gEvent::ID() const { return UID().substr(0, 26); }

std::string gEvent::XML() const { return FEntry; }

// The entry text is stored even when no VEVENT is attached; reminders are read only when there is
// one.
void gEvent::AttachEntry(const std::string& vEntryXml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(vEntryXml.c_str());
    if (!parsed || !doc.document_element())
        throw LibraryError(kErrRequest, "gEvent", std::string("Invalid entry: ") + parsed.description());
    pugi::xml_node entry = doc.document_element();
    Declare(entry);
    FEntry = Print(entry);
    if (!FEvent) return;
    // A single event keeps its reminders under gd:when, while a recurring one keeps them on the
    // entry itself, the same layout Fill writes.
    pugi::xml_node parent = entry.child("gd:when") ? entry.child("gd:when") : entry;
    // Existing alarms are cleared first, so an entry with no reminders leaves the event with none.
    FEvent->Alarms().Clear();
    for (pugi::xml_node r = parent.child("gd:reminder"); r; r = r.next_sibling("gd:reminder")) {
        const int m = ReminderMinutes(r.attribute("minutes").value());
        if (m < 0) continue;  // a reminder we cannot read is no reason to lose the event
        std::string method = r.attribute("method").value();
        // A missing method or one not in kActions falls back to alert.
        int action = method.empty() ? kDefaultAction : IndexOfItem(kActions, method);
        if (action < 0) action = kDefaultAction;
        quillet::AlarmPtr alarm = FEvent->CreateAlarm();
        alarm->SetAction(action);
        auto d = std::make_shared<quillet::Duration>();
        // A negative duration places the alarm before the start. For m = 1500 the fields are 0
        // weeks, 1 day, 1 hour and 0 minutes, which is 1500 minutes.
        d->SetPositive(false);
        d->SetWeeks(m / 10080);
        d->SetDays((m / 1440) % 7);
        d->SetHours((m / 60) % 24);
        d->SetMinutes(m % 60);
        d->SetSeconds(0);
        alarm->SetTrigger(d);
    }
}

std::string gEvent::FormatTime(const quillet::Date_Time& v) const {
    // The value is written as a plain date when it is a date itself or when the whole event is
    // all-day.
    const bool allDay = v.IsDate() || (FEvent && FEvent->IsAllDay());
    if (allDay) {
        const quillet::DateFields f = quillet::SecondsToFields(v.IsDate() ? v.ValueSeconds() : v.ZoneSeconds());
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.year, f.month, f.day);
        return buf;
    }
    // The wall time on the value's own clock with the offset in force at that instant.
    const quillet::Secs wall = v.ZoneSeconds();
    const quillet::Secs utc = quillet::ToSeconds(v.GetUTC());
    // The offset in minutes is the wall time minus UTC. Wall 19800 s behind UTC gives -330,
    // written as "-05:30".
    const long offset = static_cast<long>(wall - utc) / 60;
    const quillet::DateFields f = quillet::SecondsToFields(wall);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000%c%02ld:%02ld", f.year, f.month, f.day, f.hour,
                  f.minute, f.second, offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return buf;
}

std::string gEvent::RecurrenceText() const {
    if (!FEvent) return {};
    const quillet::Date_TimePtr& start = FEvent->DTStart();
    // Lines are joined with CRLF, as iCalendar text requires.
    std::string text = "DTSTART" + start->ToString() + "\r\n";
    // DTEND has the value type of DTSTART; a date start without an end lasts one day.
    quillet::Date_Time end = *FEvent->DTEnd();
    if (start->IsDate()) {
        quillet::Secs s = start->ValueSeconds();
        quillet::Secs e = end.IsSet() ? (end.IsDate() ? end.ValueSeconds() : end.ZoneSeconds()) : 0;
        // The end is cut to a whole day. A missing end, or one on or before the start, becomes the
        // start plus one day.
        e -= e % quillet::kSecondsPerDay;
        if (e <= s) e = s + quillet::kSecondsPerDay;
        text += "DTEND;VALUE=DATE:" + Basic(quillet::SecondsToFields(e), false) + "\r\n";
    } else {
        // A timed start with no end, or with a date end, gets its own start as end, which is zero
        // length.
        if (!end.IsSet() || end.IsDate()) end = *start;
        text += "DTEND" + end.ToString() + "\r\n";
    }
    // Each rule's UNTIL goes out in UTC, as RuleText describes.
    for (const auto& r : FEvent->RRule()) text += "RRULE:" + RuleText(*r, *start) + "\r\n";
    for (const auto& d : FEvent->ExDate()) text += "EXDATE" + d->ToString() + "\r\n";
    for (const auto& d : FEvent->RDate()) text += "RDATE" + d->ToString() + "\r\n";
    // The definitions of the zones the times name, so the service reads them as meant.
    std::set<std::string> zones;
    // Only the zones named by the start and the end are collected.
    for (const quillet::Date_Time* d : {start.get(), &end}) if (!d->TZID().empty()) zones.insert(d->TZID());
    // Without an owning calendar no zone definitions are appended.
    if (auto cal = FEvent->Quillet()) {
        for (const auto& z : cal->TimeZones())
            if (zones.count(z->TZID())) {
                std::string def = z->ToString();
                // A definition is forced to end in CRLF and is wrapped in BEGIN/END lines when it
                // does not already start with BEGIN:VTIMEZONE.
                if (def.size() < 2 || def.substr(def.size() - 2) != "\r\n") def += "\r\n";
                if (def.rfind("BEGIN:VTIMEZONE", 0) != 0) def = "BEGIN:VTIMEZONE\r\n" + def + "END:VTIMEZONE\r\n";
                text += def;
            }
    }
    return text;
}

// One changed occurrence of a series is sent as that instance of the series: the series' id and
// the start the occurrence had in it.
void gEvent::AppendOriginalEvent(pugi::xml_node entry) const {
    // The series id is the UID with the service suffix removed, but only when the UID is longer
    // than that suffix.
    std::string series = FEvent->UID() ? FEvent->UID()->Value() : std::string();
    if (series.size() > kServiceUidSuffix.size() &&
        series.compare(series.size() - kServiceUidSuffix.size(), kServiceUidSuffix.size(), kServiceUidSuffix) == 0)
        series.resize(series.size() - kServiceUidSuffix.size());
    pugi::xml_node original = entry.append_child("gd:originalEvent");
    original.append_attribute("id") = series.c_str();
    // The caller must make sure RecurID is set; ToBatchEntry checks this before calling.
    const quillet::Date_Time& rid = *FEvent->RecurID();
    std::string start;
    // A date recurrence id is written as a plain date, and a timed one as its UTC instant with a Z
    // suffix.
    if (rid.IsDate()) {
        start = FormatTime(rid);
    } else {
        const quillet::DateFields f = quillet::SecondsToFields(quillet::ToSeconds(rid.GetUTC()));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", f.year, f.month, f.day, f.hour, f.minute,
                      f.second);
        start = buf;
    }
    original.append_child("gd:when").append_attribute("startTime") = start.c_str();
}

void gEvent::FillEntry() {
    // Does nothing without both a stored entry and an event.
    if (FEntry.empty() || !FEvent) return;
    pugi::xml_document doc;
    pugi::xml_node entry = Load(doc, FEntry);
    Fill(entry);
    FEntry = Print(entry);
}

void gEvent::Fill(pugi::xml_node entry) const {
    if (!FEvent) return;
    Need(entry, "title").text() = TextOf(FEvent->Summary()).c_str();
    Need(entry, "content").text() = TextOf(FEvent->Description()).c_str();
    SetAttr(Need(entry, "gd:where"), "valueString", TextOf(FEvent->Location()));
    pugi::xml_node reminderParent = entry;
    // A recurring event gets a gd:recurrence block and loses any gd:when; a single event does the
    // reverse.
    if (FEvent->RRule().Count() > 0) {
        RemoveAll(entry, "gd:when");
        Need(entry, "gd:recurrence").text() = RecurrenceText().c_str();
    } else {
        RemoveAll(entry, "gd:recurrence");
        pugi::xml_node when = Need(entry, "gd:when");
        const quillet::Date_TimePtr& start = FEvent->DTStart();
        SetAttr(when, "startTime", FormatTime(*start));
        std::string end;
        if (start->IsDate()) {
            // An all-day event ends on the day after its last; without an end it lasts one day.
            const quillet::Date_TimePtr& dtend = FEvent->DTEnd();
            quillet::Secs e = dtend && dtend->IsSet() ? (dtend->IsDate() ? dtend->ValueSeconds() : dtend->ZoneSeconds()) : 0;
            e -= e % quillet::kSecondsPerDay;
            // Same rule as the all-day end in RecurrenceText: a missing or too-early end becomes
            // the start plus one day.
            if (e <= start->ValueSeconds()) e = start->ValueSeconds() + quillet::kSecondsPerDay;
            quillet::Date_Time d;
            d.SetIsDate(true);
            d.SetValueSeconds(e);
            end = FormatTime(d);
        } else {
            const quillet::Date_TimePtr& dtend = FEvent->DTEnd();
            end = FormatTime(dtend && dtend->IsSet() ? *dtend : *start);
        }
        SetAttr(when, "endTime", end);
        reminderParent = when;
    }
    // Old reminders are removed from the chosen parent first, so they are not listed twice.
    RemoveAll(reminderParent, "gd:reminder");
    for (const auto& alarm : FEvent->Alarms()) {
        // The service knows only "minutes before the start": an alarm at a fixed time or counted
        // from the end stays in the local file, which a sync never rewrites from the service.
        if (alarm->HasAbsoluteTrigger() || alarm->TriggerRelatedToEnd()) continue;
        pugi::xml_node r = reminderParent.append_child("gd:reminder");
        // The sign is dropped and the value rounded to the nearest minute: 89 s gives (119)/60 =
        // 1, and 90 s gives 2.
        const long long secs = alarm->Trigger() ? std::llabs(alarm->Trigger()->AllSeconds()) : 0;
        r.append_attribute("minutes") = std::to_string((secs + 30) / 60).c_str();
        const int action = alarm->Action();
        // An action outside 0..5 is sent as alert.
        r.append_attribute("method") = ItemAt(kActions, action >= 0 && action <= 5 ? action : kDefaultAction).c_str();
    }
    const int status = FEvent->Status();
    SetAttr(Need(entry, "gd:eventStatus"), "value",
            kGDataNamespace + "#event." + ItemAt(kStatuses, status >= 0 && status <= 2 ? status : kDefaultStatus));
    std::string transp = util::ToLower(TextOf(FEvent->Transp()));
    // Any transparency other than opaque or transparent, empty included, is sent as opaque.
    if (transp != "opaque" && transp != "transparent") transp = "opaque";
    SetAttr(Need(entry, "gd:transparency"), "value", kGDataNamespace + "#event." + transp);
}

std::string gEvent::ToBatchEntry(int& vCounter, const std::string& vOperation) {
    // Gives two entries, each with its own batch id, in the order delete then insert.
    if (vOperation == "deleteinsert") {
        std::string text = ToBatchEntry(vCounter, "delete");
        return text + ToBatchEntry(vCounter, "insert");
    }
    // The counter is raised before the entry is built, so the first entry of a batch gets id 1
    // when the count starts at 0.
    ++vCounter;
    pugi::xml_document doc;
    pugi::xml_node entry;
    // An insert builds a fresh entry and ignores any stored one.
    if (vOperation == "insert") {
        entry = doc.append_child("entry");
        Declare(entry);
        pugi::xml_node category = entry.append_child("category");
        category.append_attribute("scheme") = (kGDataNamespace + "#kind").c_str();
        category.append_attribute("term") = (kGDataNamespace + "#event").c_str();
        entry.append_child("title").append_attribute("type") = "text";
        entry.append_child("content").append_attribute("type") = "text";
        entry.append_child("gd:transparency").append_attribute("value");
        entry.append_child("gd:eventStatus").append_attribute("value");
        entry.append_child("gd:where").append_attribute("valueString");
        if (FEvent && FEvent->RecurID() && FEvent->RecurID()->IsSet()) AppendOriginalEvent(entry);
        if (FEvent) {
            pugi::xml_node key = entry.append_child("gd:extendedProperty");
            key.append_attribute("name") = kLocalKeyProperty;
            // Marks the entry with the event's local key, so a later run can recognise an event it
            // already sent.
            key.append_attribute("value") = EventKey(*FEvent).c_str();
        }
        Fill(entry);
    } else if (FEntry.empty()) {
        // Without a stored entry, delete or update has nothing to send, so the counter is put
        // back.
        --vCounter;
        return {};
    } else {
        entry = Load(doc, FEntry);
        // A delete sends the stored entry unchanged apart from its batch markers.
        if (vOperation == "update") Fill(entry);
    }
    // Markers from an earlier batch are removed, so a resent entry carries only one id and one
    // operation.
    RemoveAll(entry, "batch:id");
    RemoveAll(entry, "batch:operation");
    entry.append_child("batch:id").text() = std::to_string(vCounter).c_str();
    entry.append_child("batch:operation").append_attribute("type") = vOperation.c_str();
    // The stored entry becomes the batch entry, so later calls start from it.
    FEntry = Print(entry);
    return FEntry;
}

}  // namespace vantrel
