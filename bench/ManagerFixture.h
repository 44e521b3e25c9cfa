/*
 * Builds a throwaway calendar set for the benchmarks. The constructor writes five .ics files into
 * a fresh temporary directory, records each one as a Cal element under a CalList node in Doc, and
 * wraps that node in List. Manager() creates a manager whose clock is pinned to 2026-03-10 09:00
 * and points it at List and at a sort file in the same directory. The destructor deletes the
 * directory and everything in it, so the fixture has to live as long as anything reads its files.
 */
#pragma once
// Five calendars holding 20,000 events, a fifth of them recurring, spread over 2025 and 2026;
// optionally with to-dos of every state and priority. Written to a private folder that goes with
// the fixture.
#include "orvelle/core/QuilletManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace benchfixture {

// Events are numbered 0 to 19,999 across all calendars, so each of the five gets 4,000.
constexpr int kCalendars = 5, kEvents = 20000;

struct Fixture {
    std::string Dir;
    pugi::xml_document Doc;
    // This starts on an empty node because Doc has no children yet, and the constructor rebinds it
    // once the list is built; it is declared after Doc, so Doc is constructed first.
    orvelle::TXMLCalListType List{pugi::xml_node()};

    explicit Fixture(int todosPerCalendar = 0) {
        char tmpl[] = "/tmp/orvelle-bench-XXXXXX";
        // mkdtemp replaces the XXXXXX in tmpl in place and creates that directory, so each fixture
        // gets its own folder.
        Dir = mkdtemp(tmpl);
        auto list = Doc.append_child("CalList");
        for (int c = 0; c < kCalendars; ++c) {
            std::string path = Dir + "/cal" + std::to_string(c) + ".ics";
            std::ofstream out(path, std::ios::binary);
            out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
            // Calendar c takes every event number with remainder c when divided by five, so the
            // UIDs e0 to e19999 are unique across the files.
            for (int i = c; i < kEvents; i += kCalendars) {
                // Spread over 2025 and 2026, at every quarter hour of the working day.
                int day = (i * 7) % 730, minute = 8 * 60 + (i % 40) * 15;
                // For example, i = 53 gives day 371, which is year 2026, doy 6, month 1, mday 7,
                // with minute 675, running from 11:15 to 12:15. mday never exceeds 28, so it
                // exists in every month, and the last slot ends at 18:45.
                int y = 2025 + day / 365, doy = day % 365;
                int month = doy / 31 + 1 > 12 ? 12 : doy / 31 + 1, mday = doy % 28 + 1;
                char start[32], end[32];
                std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d00", y, month, mday, minute / 60, minute % 60);
                std::snprintf(end, sizeof end, "%04d%02d%02dT%02d%02d00", y, month, mday, minute / 60 + 1, minute % 60);
                out << "BEGIN:VEVENT\r\nUID:e" << i << "\r\nDTSTART:" << start << "\r\nDTEND:" << end
                    << "\r\nSUMMARY:Event " << i << "\r\n";
                // Because i always has remainder c here, only calendar 0's events match, and they
                // take the four rules in turn.
                if (i % 5 == 0) {
                    static const char* rules[] = {"FREQ=DAILY;INTERVAL=3", "FREQ=WEEKLY;BYDAY=MO,WE",
                                                  "FREQ=MONTHLY;BYMONTHDAY=15", "FREQ=WEEKLY;COUNT=20"};
                    out << "RRULE:" << rules[(i / 5) % 4] << "\r\n";
                }
                out << "END:VEVENT\r\n";
            }
            // To-do t is due at noon on 2026-03-(1 + t mod 28). It has no DUE when t is a multiple
            // of 7, is complete when t is a multiple of 5, and gets priority t mod 10.
            for (int t = 0; t < todosPerCalendar; ++t) {
                // Due dates around the benchmark's today (2026-03-10), some undated or finished.
                char due[32];
                std::snprintf(due, sizeof due, "202603%02dT120000", 1 + t % 28);
                out << "BEGIN:VTODO\r\nUID:t" << c << "-" << t << "\r\nSUMMARY:To-do " << t
                    << " of calendar " << c << "\r\nPRIORITY:" << t % 10 << "\r\n";
                if (t % 7 != 0) out << "DUE:" << due << "\r\n";
                if (t % 5 == 0) out << "PERCENT-COMPLETE:100\r\n";
                out << "END:VTODO\r\n";
            }
            out << "END:VCALENDAR\r\n";
            auto cal = list.append_child("Cal");
            cal.append_attribute("Name") = ("Cal " + std::to_string(c)).c_str();
            cal.append_attribute("LocalPath") = path.c_str();
            cal.append_attribute("IsActive") = "True";
        }
        // This rebinds List to the filled node.
        List = orvelle::TXMLCalListType(list);
    }
    ~Fixture() {
        std::error_code ec;
        // The error_code overload reports failure in ec instead of throwing out of a destructor.
        std::filesystem::remove_all(Dir, ec);
    }
    std::unique_ptr<orvelle::TQuilletManager> Manager() {
        auto m = std::make_unique<orvelle::TQuilletManager>(
            [] { return quillet::FieldsToValue({2026, 3, 10, 9, 0, 0}); });
        m->SetCalendarList(&List, [] {});
        // The sort file lives in Dir, so the destructor removes it along with the calendars.
        m->SetSortFile(Dir + "/calendar.ini");
        return m;
    }
};

}  // namespace benchfixture
