/*
 * Renders a calendar and its events as iCalendar text. ExportIcs fills three buffers (calendar
 * header, time zones, events) and joins them at the end, so every VTIMEZONE lands before the first
 * VEVENT even though zones are found while walking events. Each output line passes through Fold,
 * which adds the CR LF ending and the continuation breaks, and text values pass through EscapeText
 * first.
 */
#include "tools/gservice/IcsExport.h"

#include <set>
#include <vector>

#include "tools/gservice/NamespacedXml.h"

namespace gservice {

namespace {

// Backslash, semicolon and comma get a backslash before them, and each line break (CR LF, lone CR
// or LF) becomes backslash n, so a,b CR LF c comes out as a\,b\nc.
std::string EscapeText(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Splits a line into pieces of at most 75 octets, each later piece begun by CR LF and a blank; a
// 100-octet ASCII line becomes 75 octets, then a blank and the remaining 25.
void Fold(std::string& out, const std::string& line) {
    size_t pos = 0, limit = 75;
    while (line.size() - pos > limit) {
        size_t cut = pos + limit;
        while (cut > pos && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        limit = 74;  // the leading blank takes one octet
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
}

// All-day values lose their dashes (2009-05-01 gives ;VALUE=DATE:20090501); others are parsed as
// RFC 3339 and written in UTC, and text that does not parse leaves t at 0, the epoch.
std::string IcsDate(const std::string& stateTime, bool allDay) {
    if (allDay) {
        std::string d;
        for (char c : stateTime)
            if (c != '-') d += c;
        return ";VALUE=DATE:" + d;
    }
    std::int64_t t = 0;
    ParseAtomTime(stateTime, t);
    return ":" + FormatIcsTime(t);
}

// Only the text after the last dot counts; tentative and both spellings of canceled map across,
// and anything else, empty included, is CONFIRMED.
std::string StatusOf(const std::string& value) {
    const std::string tail = value.substr(value.rfind('.') == std::string::npos ? 0 : value.rfind('.') + 1);
    if (tail == "tentative") return "TENTATIVE";
    if (tail == "canceled" || tail == "cancelled") return "CANCELLED";
    return "CONFIRMED";
}

std::string TranspOf(const std::string& value) {
    const std::string tail = value.substr(value.rfind('.') == std::string::npos ? 0 : value.rfind('.') + 1);
    if (tail == "transparent") return "TRANSPARENT";
    return "OPAQUE";
}

// Drops every CR and every empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!cur.empty()) lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

}  // namespace

std::string ExportIcs(const ServiceCalendar& c, std::int64_t now) {
    std::string head, zones, events;
    Fold(head, "BEGIN:VCALENDAR");
    Fold(head, "PRODID:-//Google Inc//Google Calendar 70.9054//EN");
    Fold(head, "VERSION:2.0");
    Fold(head, "CALSCALE:GREGORIAN");
    Fold(head, "METHOD:PUBLISH");
    Fold(head, "X-WR-CALNAME:" + EscapeText(c.Title));
    Fold(head, "X-WR-TIMEZONE:UTC");
    if (!c.Summary.empty()) Fold(head, "X-WR-CALDESC:" + EscapeText(c.Summary));

    // TZIDs already written; a later event's zone with the same TZID is left out.
    std::set<std::string> zoneIds;
    for (const ServiceEvent& e : c.Events) {
        Fold(events, "BEGIN:VEVENT");
        if (!e.Recurrence.empty()) {
            // The recurrence text carries DTSTART, DTEND, the rules and perhaps the zones it uses;
            // the zones belong to the calendar, once each.
            std::string zone, zoneId;
            int depth = 0;
            for (const std::string& line : SplitLines(e.Recurrence)) {
                // Lines from BEGIN:VTIMEZONE through its matching END go to the zone buffer
                // instead of the event.
                if (line == "BEGIN:VTIMEZONE") ++depth;
                if (depth > 0) {
                    zone += line + "\n";
                    if (line.rfind("TZID:", 0) == 0) zoneId = line.substr(5);
                    if (line == "END:VTIMEZONE" && --depth == 0) {
                        if (zoneIds.insert(zoneId).second)
                            for (const std::string& z : SplitLines(zone)) Fold(zones, z);
                        zone.clear();
                    }
                    continue;
                }
                Fold(events, line);
            }
        } else {
            Fold(events, "DTSTART" + IcsDate(e.Start, e.AllDay));
            Fold(events, "DTEND" + IcsDate(e.End, e.AllDay));
        }
        Fold(events, "DTSTAMP:" + FormatIcsTime(now));
        Fold(events, "UID:" + e.Uid());
        if (!e.OriginalEvent.empty()) {
            // An eight-character start is a bare date such as 20090501; a longer one is a
            // date-time such as 20090501T100000Z.
            const bool date = e.OriginalStart.size() == 8;
            Fold(events, std::string("RECURRENCE-ID") + (date ? ";VALUE=DATE:" : ":") + e.OriginalStart);
        }
        Fold(events, "CREATED:" + FormatIcsTime(e.Created));
        Fold(events, "DESCRIPTION:" + EscapeText(e.Content));
        Fold(events, "LAST-MODIFIED:" + FormatIcsTime(e.Updated));
        Fold(events, "LOCATION:" + EscapeText(e.Where));
        // Version counts from one while SEQUENCE counts from zero, so version 3 is written as 2.
        Fold(events, "SEQUENCE:" + std::to_string(e.Version - 1));
        Fold(events, "STATUS:" + StatusOf(e.Status));
        Fold(events, "SUMMARY:" + EscapeText(e.Title));
        Fold(events, "TRANSP:" + TranspOf(e.Transparency));
        if (!e.WebContentTitle.empty())
            Fold(events, "X-GOOGLE-CALENDAR-CONTENT-TITLE:" + EscapeText(e.WebContentTitle));
        Fold(events, "END:VEVENT");
    }
    std::string out = head + zones + events;
    Fold(out, "END:VCALENDAR");
    return out;
}

}  // namespace gservice
