// An all-day series that ends with a UTC date-time, as mail servers write it (the local midnight
// of the last day in the organiser's zone), has the same occurrences under every host zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace quillet {
namespace {

using test::ScopedTZ;

// Weekly on Thursdays from 2 April 2020; UNTIL is 17 September 00:00 in London (BST).
const char kSeries[] =
    "BEGIN:VEVENT\r\nUID:allday\r\nSUMMARY:Bins\r\nDTSTART;VALUE=DATE:20200402\r\nDTEND;VALUE=DATE:20200403\r\n"
    "RRULE:FREQ=WEEKLY;UNTIL=20200916T230000Z;BYDAY=TH\r\nEND:VEVENT\r\n";

// The last day of the series, from the dates of its occurrences.
std::string LastDay(iCalendar& cal) {
    std::string last;
    for (const auto& ev : cal.QueryEvent(test::DV(2020, 9, 1), test::DV(2020, 10, 1)))
        for (const auto& p : ev->Periods()) last = std::max(last, test::Iso(p->StartTime()->Value()).substr(0, 10));
    return last;
}

TEST(AllDayUntil, UtcLimitIsReadOnTheCalendarsOwnClockInEveryHostZone) {
    struct Case {
        const char* what;
        std::string around;  // what the calendar holds besides the series
        const char* last;
    } cases[] = {
        {"zone of the other events (a Windows name with its definition)",
         "BEGIN:VTIMEZONE\r\nTZID:GMT Standard Time\r\nBEGIN:STANDARD\r\nDTSTART:16010101T020000\r\n"
         "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
         "BEGIN:DAYLIGHT\r\nDTSTART:16010101T010000\r\nTZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\n"
         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
         "BEGIN:VEVENT\r\nUID:m\r\nDTSTART;TZID=GMT Standard Time:20200910T090000\r\nEND:VEVENT\r\n",
         "2020-09-17"},
        {"zone the calendar names", "X-WR-TIMEZONE:Europe/London\r\n", "2020-09-17"},
        {"no zone at all: the UTC date", "", "2020-09-10"},
    };
    for (const Case& c : cases) {
        for (const char* zone : {"Europe/London", "UTC", "America/Los_Angeles", "Pacific/Auckland", "Asia/Tokyo"}) {
            SCOPED_TRACE(std::string(c.what) + " on a host in " + zone);
            ScopedTZ tz(zone);
            auto cal = test::Parse(c.around + kSeries);
            EXPECT_EQ(LastDay(*cal), c.last);
        }
    }
}

}  // namespace
}  // namespace quillet
