// The manager's day index against the plain day query over every event, on the manager
// benchmark's five calendars plus one of the awkward cases, every day of five years; then again
// after edits and reloads.
#include "../../../bench/ManagerFixture.h"
#include "orvelle/core/CalendarEdit.h"
#include "orvelle/core/QuilletManager.h"
#include "quillet/EventDays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace orvelle;
using quillet::DateValue;
using quillet::Secs;

namespace {

std::vector<std::string> Uids(const std::vector<quillet::EventPtr>& events) {
    std::vector<std::string> out;
    for (const auto& ev : events) out.push_back(ev->UID()->Value() + (ev->HasRecurID() ? "/instance" : ""));
    return out;
}

DateValue At(int y, int mo, int d, int h = 0, int mi = 0) { return quillet::FieldsToValue({y, mo, d, h, mi, 0}); }

struct TCase {
    const char* Uid;
    const char* Lines;  // between BEGIN:VEVENT and END:VEVENT, after the UID
};

// What the plain query finds hard: all-day and multi-day events, zones, moved and excluded
// occurrences, a moved-and-following change, long events, an instant, a date-list series.
const TCase kCases[] = {
    {"allday", "DTSTART;VALUE=DATE:20250704\r\nDTEND;VALUE=DATE:20250705\r\nSUMMARY:Holiday\r\n"},
    {"allday-noend", "DTSTART;VALUE=DATE:20260101\r\nSUMMARY:New year\r\n"},
    {"yearly-allday", "DTSTART;VALUE=DATE:20250214\r\nDTEND;VALUE=DATE:20250215\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Day\r\n"},
    {"multiday", "DTSTART:20251229T220000\r\nDTEND:20260102T090000\r\nSUMMARY:Trip\r\n"},
    {"long", "DTSTART;VALUE=DATE:20250301\r\nDTEND;VALUE=DATE:20250901\r\nSUMMARY:Semester\r\n"},
    {"instant", "DTSTART:20260301T000000\r\nSUMMARY:Midnight\r\n"},
    {"zoned", "DTSTART;TZID=America/New_York:20250310T233000\r\nDTEND;TZID=America/New_York:20250311T003000\r\n"
              "RRULE:FREQ=WEEKLY;BYDAY=MO,TH;UNTIL=20270101T000000Z\r\nSUMMARY:Call\r\n"},
    {"utc", "DTSTART:20250601T230000Z\r\nDTEND:20250602T010000Z\r\nRRULE:FREQ=MONTHLY;COUNT=30\r\nSUMMARY:Night\r\n"},
    {"excluded", "DTSTART:20250106T100000\r\nDTEND:20250106T110000\r\nRRULE:FREQ=WEEKLY\r\n"
                 "EXDATE:20250113T100000,20250303T100000\r\nSUMMARY:Standup\r\n"},
    {"moved", "DTSTART:20250107T080000\r\nDTEND:20250107T083000\r\nRRULE:FREQ=DAILY;UNTIL=20250401T000000\r\n"
              "SUMMARY:Daily\r\n"},
    {"moved", "RECURRENCE-ID:20250110T080000\r\nDTSTART:20250111T170000\r\nDTEND:20250112T013000\r\n"
              "SUMMARY:Daily moved\r\n"},
    {"future", "DTSTART:20250901T140000\r\nDTEND:20250901T150000\r\nRRULE:FREQ=WEEKLY;COUNT=40\r\nSUMMARY:Class\r\n"},
    {"future", "RECURRENCE-ID;RANGE=THISANDFUTURE:20251103T140000\r\nDTSTART:20251104T090000\r\n"
               "DTEND:20251104T100000\r\nSUMMARY:Class moved\r\n"},
    {"dates", "DTSTART:20250505T120000\r\nDTEND:20250505T130000\r\nRDATE:20250101T120000,20261224T120000\r\n"
              "SUMMARY:Lunch\r\n"},
    {"until-date", "DTSTART;VALUE=DATE:20250120\r\nDTEND;VALUE=DATE:20250122\r\nRRULE:FREQ=MONTHLY;UNTIL=20260120\r\n"
                   "SUMMARY:Two days\r\n"},
};

class OccurrenceIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = Data.Dir + "/cases.ics";
        std::ofstream out(path, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
        for (const TCase& c : kCases) out << "BEGIN:VEVENT\r\nUID:" << c.Uid << "\r\n" << c.Lines << "END:VEVENT\r\n";
        out << "END:VCALENDAR\r\n";
        out.close();
        auto cal = Data.Doc.child("CalList").append_child("Cal");
        cal.append_attribute("Name") = "Cases";
        cal.append_attribute("LocalPath") = path.c_str();
        cal.append_attribute("IsActive") = "True";
        Manager = Data.Manager();
        Manager->LoadAll();
    }

    std::vector<quillet::iCalendarPtr> Active() const {
        std::vector<quillet::iCalendarPtr> out;
        for (int i = 0; i < Manager->CalendarCount(); ++i)
            if (Manager->Calendar(i)->IsActive()) out.push_back(Manager->Calendar(i));
        return out;
    }

    // Pages month by month through 2024..2028 as the month window does (42 days from the month's
    // first), comparing every day: its events in order and the occurrence each shows there.
    void ExpectSameAsPlainQuery(const std::string& when) {
        for (int y = 2024; y < 2029; ++y)
            for (int mo = 1; mo <= 12; ++mo) {
                const DateValue from = At(y, mo, 1), to = from + 41;
                const std::vector<TEventDay> indexed = Manager->QueryDays(from, to);
                const std::vector<quillet::EventDay> plain = quillet::QueryEventDays(Active(), from, to);
                ASSERT_EQ(indexed.size(), plain.size());
                for (std::size_t d = 0; d < plain.size(); ++d) {
                    const auto& a = indexed[d];
                    const auto& b = plain[d];
                    ASSERT_EQ(a.Day, b.Day);
                    ASSERT_EQ(Uids(a.Events), Uids(b.Events)) << when << ": " << y << "-" << mo << " day " << d;
                    ASSERT_EQ(a.Spans.size(), a.Events.size());
                    for (std::size_t k = 0; k < b.Events.size(); ++k) {
                        const Secs dayStart = quillet::ToSeconds(b.Day), dayEnd = dayStart + quillet::kSecondsPerDay;
                        Secs start = -1;
                        for (const auto& p : b.Events[k]->Periods()) {
                            const Secs ps = p->StartTime()->ValueSeconds(), pe = ps + p->GetDuration()->Span();
                            if (ps < dayEnd && pe > dayStart) {
                                start = ps;
                                break;
                            }
                        }
                        EXPECT_EQ(a.Spans[k].Start, start) << when << ": " << b.Events[k]->UID()->Value() << " on "
                                                           << y << "-" << mo << " day " << d;
                    }
                }
            }
    }

    benchfixture::Fixture Data;
    std::unique_ptr<TQuilletManager> Manager;
};

TEST_F(OccurrenceIndexTest, AgreesWithThePlainQueryOnEveryDayOfFiveYears) {
    ExpectSameAsPlainQuery("loaded");
    // The same ranges again come from what the index remembers, and still agree.
    ExpectSameAsPlainQuery("asked again");
}

TEST_F(OccurrenceIndexTest, FollowsEditsReloadsAndHiddenCalendars) {
    ExpectSameAsPlainQuery("loaded");
    TCalendarEdit edits(*Manager);
    const quillet::iCalendarPtr cases = Manager->Calendar(Manager->CalendarCount() - 1);
    // A single event moved years away, a series cut short, one occurrence taken out, one added.
    auto trip = cases->GetEventByUID("multiday");
    auto moved = trip->Clone();
    moved->SetDTStartValue(At(2028, 6, 1, 9));
    moved->SetDTEndValue(At(2028, 6, 3, 9));
    edits.ChangeEvent(trip, moved);
    auto standup = cases->GetEventByUID("excluded");
    edits.DeleteEvent(standup, TDeleteScope::Occurrence, quillet::ToSeconds(At(2025, 1, 20, 10)));
    auto fresh = quillet::Event::Create();
    fresh->SetDTStartValue(At(2027, 2, 2, 7));
    fresh->SetDTEndValue(At(2027, 2, 2, 8));
    fresh->Summary()->SetValue("Added");
    edits.AddEvent(cases, fresh);
    ExpectSameAsPlainQuery("edited");

    // A calendar read again from its file, and one hidden.
    Manager->ReloadCalendars({0});
    Manager->SetCalendarActive(1, false);
    ExpectSameAsPlainQuery("reloaded, one hidden");
}

}  // namespace
