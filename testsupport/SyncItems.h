#pragma once
// The events of a calendar as one line each, so that the two sides of a sync can be compared whole
// and counted: a doubled event shows twice, a wrong time, rule, exception, reminder, place or state
// differs. Both sides go through the same reading (the service's items are written as iCalendar
// text first), so that only what they hold can differ.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "quillet/Event.h"
#include "quillet/iCalendar.h"

namespace testenv {

// Whether a line starts with the item's UID: the sides must agree on it, but the service makes it,
// so expectations written in a test leave it out.
enum class WithUid { No, Yes };

namespace detail {

inline std::string Utc(const quillet::Date_TimePtr& d) {
    if (!d || !d->IsSet()) return {};
    const quillet::DateFields f =
        quillet::SecondsToFields(d->IsDate() ? d->ValueSeconds() : quillet::ToSeconds(d->GetUTC()));
    char buf[32];
    if (d->IsDate()) std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.year, f.month, f.day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.year, f.month, f.day, f.hour, f.minute,
                      f.second);
    return buf;
}

// The rule without the defaults some writers spell out and others leave away.
inline std::string PlainRule(std::string rule) {
    for (const std::string d : {";INTERVAL=1", ";WKST=SU"})
        for (size_t at; (at = rule.find(d)) != std::string::npos &&
                        (at + d.size() == rule.size() || rule[at + d.size()] == ';');)
            rule.erase(at, d.size());
    return rule;
}

inline std::string EscapeText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == ';' || c == ',') out += '\\';
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// "2027-03-01T09:00:00Z" or "2027-03-01" as iCalendar's basic form.
inline std::string Basic(std::string s) {
    std::erase(s, '-');
    std::erase(s, ':');
    return s;
}

}  // namespace detail

// One event: "summary | start..end[ RRULE:…][ EXDATE:…] | replaced instance | description |[ reminder
// minutes]", then " where=…", " status=…", " transp=…" when they differ from the default. Times in
// UTC, an all-day one as a date; a missing STATUS counts as CONFIRMED and a missing TRANSP as OPAQUE.
inline std::string ItemLine(quillet::Event& e, WithUid uid = WithUid::No) {
    using detail::Utc;
    std::string end = Utc(e.DTEnd());
    // A day without an end or a length lasts that day.
    if (e.DTStart()->IsSet() && e.DTStart()->IsDate() && !e.DTEnd()->IsDate() &&
        e.DTEnd()->ValueSeconds() == e.DTStart()->ValueSeconds()) {
        const quillet::DateFields f = quillet::SecondsToFields(e.DTStart()->ValueSeconds() + 86400);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.year, f.month, f.day);
        end = buf;
    }
    std::string when = Utc(e.DTStart()) + ".." + end;
    for (const auto& r : e.RRule()) when += " RRULE:" + detail::PlainRule(r->ToString());
    std::vector<std::string> ex;
    for (const auto& d : e.ExDate()) ex.push_back(Utc(d));
    std::sort(ex.begin(), ex.end());
    for (size_t i = 0; i < ex.size(); ++i) when += (i ? "," : " EXDATE:") + ex[i];
    std::string instance;
    if (e.RecurID() && e.RecurID()->IsSet()) instance = detail::Basic(Utc(e.RecurID()));
    std::vector<long long> minutes;
    for (const auto& a : e.Alarms())
        if (!a->HasAbsoluteTrigger() && !a->TriggerRelatedToEnd())
            minutes.push_back(std::llabs(a->Trigger()->AllSeconds()) / 60);
    std::sort(minutes.begin(), minutes.end());
    std::string line = (uid == WithUid::Yes ? (e.UID() ? e.UID()->Value() : std::string()) + " | " : std::string()) +
                       (e.Summary() ? e.Summary()->Value() : std::string()) + " | " + when + " | " + instance + " | " +
                       (e.Description() ? e.Description()->Value() : std::string()) + " |";
    for (long long m : minutes) line += " " + std::to_string(m);
    if (e.Location() && !e.Location()->Value().empty()) line += " where=" + e.Location()->Value();
    if (e.Status() == quillet::TENTATIVE) line += " status=TENTATIVE";
    if (e.Status() == quillet::CANCELLED) line += " status=CANCELLED";
    if (e.Transp() && !e.Transp()->Value().empty() && e.Transp()->Value() != "OPAQUE")
        line += " transp=" + e.Transp()->Value();
    return line;
}

// Every event of a calendar, sorted (to-dos are not events).
inline std::vector<std::string> ItemLines(quillet::iCalendar& doc, WithUid uid = WithUid::No) {
    std::vector<std::string> out;
    for (const auto& e : doc.Events()) out.push_back(ItemLine(*e, uid));
    std::sort(out.begin(), out.end());
    return out;
}

inline std::vector<std::string> FileItems(const std::string& path, WithUid uid = WithUid::No) {
    auto doc = quillet::iCalendar::Create();
    doc->LoadFromFile(path);
    return ItemLines(*doc, uid);
}

// The events of one calendar of the service stand-in's state (its /admin/state document) as
// iCalendar text: the UID the service gives, the replaced instance, the times or the series' own
// recurrence text with its zones, the reminders as alarms before the start.
inline std::string StandInCalendarText(const std::string& stateXml, const std::string& calendarId) {
    pugi::xml_document doc;
    doc.load_string(stateXml.c_str());
    std::string zones, events;
    for (pugi::xml_node c : doc.document_element().children("calendar")) {
        if (calendarId != c.attribute("id").value()) continue;
        for (pugi::xml_node e : c.children("event")) {
            const std::string original = e.attribute("originalevent").value();
            events += "BEGIN:VEVENT\r\nUID:" + (original.empty() ? std::string(e.attribute("id").value()) : original) +
                      "@google.com\r\n";
            if (const std::string rid = e.attribute("originalstart").value(); !rid.empty())
                events += std::string("RECURRENCE-ID") + (rid.size() == 8 ? ";VALUE=DATE:" : ":") + rid + "\r\n";
            events += "SUMMARY:" + detail::EscapeText(e.attribute("title").value()) + "\r\n";
            if (const std::string d = e.child_value("content"); !d.empty())
                events += "DESCRIPTION:" + detail::EscapeText(d) + "\r\n";
            if (const std::string w = e.attribute("where").value(); !w.empty())
                events += "LOCATION:" + detail::EscapeText(w) + "\r\n";
            auto word = [](std::string uri) {
                uri = uri.substr(uri.rfind('.') + 1);
                for (char& ch : uri) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                return uri;
            };
            if (const std::string s = e.attribute("status").value(); !s.empty()) events += "STATUS:" + word(s) + "\r\n";
            if (const std::string t = e.attribute("transparency").value(); !t.empty())
                events += "TRANSP:" + word(t) + "\r\n";
            const std::string rec = e.child_value("recurrence");
            if (!rec.empty()) {
                std::string text = rec;
                for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
                int depth = 0;
                size_t from = 0;
                while (from < text.size()) {
                    size_t to = text.find('\n', from);
                    if (to == std::string::npos) to = text.size();
                    const std::string line = text.substr(from, to - from);
                    from = to + 1;
                    if (line.empty()) continue;
                    if (line == "BEGIN:VTIMEZONE") ++depth;
                    (depth > 0 ? zones : events) += line + "\r\n";
                    if (line == "END:VTIMEZONE") --depth;
                }
            } else if (e.attribute("allday").as_bool()) {
                events += "DTSTART;VALUE=DATE:" + detail::Basic(e.attribute("start").value()) +
                          "\r\nDTEND;VALUE=DATE:" + detail::Basic(e.attribute("end").value()) + "\r\n";
            } else {
                events += "DTSTART:" + detail::Basic(e.attribute("start").value()) +
                          "\r\nDTEND:" + detail::Basic(e.attribute("end").value()) + "\r\n";
            }
            for (pugi::xml_node r : e.children("reminder"))
                events += std::string("BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:reminder\r\nTRIGGER:-PT") +
                          std::to_string(std::atol(r.attribute("minutes").value())) + "M\r\nEND:VALARM\r\n";
            events += "END:VEVENT\r\n";
        }
    }
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zones + events + "END:VCALENDAR\r\n";
}

inline std::vector<std::string> StandInItems(const std::string& stateXml, const std::string& calendarId,
                                             WithUid uid = WithUid::No) {
    auto doc = quillet::iCalendar::Create();
    doc->TryParse(StandInCalendarText(stateXml, calendarId));
    return ItemLines(*doc, uid);
}

}  // namespace testenv
