/*
 * Covers to-dos, free/busy components and alarms: the properties they read and write, values that
 * cannot be read, and alarm times found by QueryAlarm. Parse wraps component text in a calendar.
 * Times collects an alarm's occurrence times in host-local form. A value that cannot be read is
 * expected to stay out of the model and be written back once, as given. Alarms keep a non-owning
 * link to their event or to-do. QueryAlarm fills each alarm's OccurTimes, and those times pile up
 * across queries. The alarm cases cover relative, end-related and absolute triggers, replaced
 * instances, all-day events and a daylight saving change.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "quillet/HostZone.h"
#include "quillet/LibraryError.h"
#include "quillet/iCalendar.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// OccurTimes is not cleared between queries. The list holds every time found so far, oldest first,
// read in host-local time.
std::vector<std::string> Times(Alarm& a) {
    std::vector<std::string> out;
    for (const auto& t : a.OccurTimes()) out.push_back(Iso(t->localtime()));
    return out;
}

using S = std::vector<std::string>;

}  // namespace

TEST(Todo, ReadsAndWritesItsOwnProperties) {
    ScopedTZ tz("UTC");
    // The second RRULE has a frequency the model does not know. It must not join RRule(), and it
    // must still be written back.
    auto cal = Parse(
        "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Taxes\r\nDTSTART;VALUE=DATE:20070301\r\nDUE;VALUE=DATE:20070305\r\n"
        "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:40\r\nCOMPLETED:20070304T120000Z\r\nTRANSP:OPAQUE\r\n"
        "RRULE:FREQ=NONE\r\nRRULE:FREQ=FORTNIGHTLY\r\nEND:VTODO\r\n"
        "BEGIN:VTODO\r\nUID:t2\r\nDTSTART:20070301T090000Z\r\nEND:VTODO\r\n");
    ASSERT_EQ(cal->Todos().Count(), 2);
    auto t = cal->Todos().Item(1);
    EXPECT_EQ(t->Quillet(), cal);
    EXPECT_FALSE(t->IsAllDay());
    EXPECT_EQ(t->Status(), IN_PROCESS);
    EXPECT_EQ(t->Percent(), 40);
    EXPECT_EQ(t->RRule().Count(), 1) << "a to-do keeps a FREQ=NONE rule";
    // ToString leaves the last line without CRLF, so one is appended to let every search pattern
    // end in CRLF. The FREQ=NONE rule is searched without its line end, so anything the writer
    // adds to the rule still matches.
    std::string text = t->ToString() + "\r\n";
    for (const char* line : {"DTSTART;VALUE=DATE:20070301\r\n", "DUE;VALUE=DATE:20070305\r\n",
                             "STATUS:IN-PROCESS\r\n", "PERCENT-COMPLETE:40\r\n",
                             "COMPLETED:20070304T120000Z\r\n", "TRANSP:OPAQUE\r\n", "RRULE:FREQ=NONE",
                             "RRULE:FREQ=FORTNIGHTLY\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // No DUE and no DURATION: the due date is derived at the start.
    auto t2 = cal->Todos().Item(2);
    std::string text2 = t2->ToString();
    // With neither DUE nor DURATION given, the due date equals DTSTART, 09:00 UTC.
    EXPECT_NE(text2.find("DUE:20070301T090000Z"), std::string::npos);
    EXPECT_EQ(text2.find("STATUS"), std::string::npos) << "read without STATUS, written without";
    EXPECT_EQ(text2.find("PERCENT-COMPLETE"), std::string::npos);

    // A value that cannot be read is kept as written, once, and out of the model.
    Todo lots;
    lots.TryParse("UID:l\r\nPERCENT-COMPLETE:lots");
    // -1 marks a percent that could not be read.
    EXPECT_EQ(lots.Percent(), -1);
    std::string lotsText = lots.ToString() + "\r\n";
    EXPECT_NE(lotsText.find("PERCENT-COMPLETE:lots\r\n"), std::string::npos);
    // The first and last match being equal means the unreadable line is written exactly once.
    EXPECT_EQ(lotsText.find("PERCENT-COMPLETE"), lotsText.rfind("PERCENT-COMPLETE"));
    Todo bad;
    // Status 4 makes ToString raise error number 9.
    bad.SetStatus(4);
    EXPECT_EQ(CatchError([&] { bad.ToString(); }).Number(), 9);
}

TEST(Todo, NewToDoAndItsStamps) {
    ScopedTZ tz("Europe/Berlin");
    auto cal = iCalendar::Create();
    auto t = cal->CreateTodo();
    EXPECT_EQ(t->Quillet(), cal);
    // Berlin is one or two hours ahead of UTC, so a stamp taken from the local clock would miss
    // the two-second window by hours.
    DateValue before = NowUTC();
    std::string text = t->ToString();
    // A new to-do writes these defaults, including CREATED and LAST-MODIFIED stamps.
    for (const char* line : {"CLASS:Public", "GEO:0.000000;0.000000", "PERCENT-COMPLETE:0", "CREATED:", "LAST-MODIFIED:"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("STATUS"), std::string::npos) << "no status until one is chosen";
    // Stamps are UTC: within a second of the UTC clock, not an hour off.
    EXPECT_NEAR(t->Last_Modified()->Value(), before, 2.0 / 86400);
    EXPECT_NEAR(t->Created()->Value(), before, 2.0 / 86400);
    t->Last_Modified()->SetValue(DV(2000, 1, 1));
    t->ToString();
    // ToString leaves LAST-MODIFIED alone; only MarkModified moves it back to now.
    EXPECT_EQ(t->Last_Modified()->Value(), DV(2000, 1, 1)) << "writing is no change";
    t->MarkModified();
    EXPECT_NEAR(t->Last_Modified()->Value(), before, 2.0 / 86400);
}

TEST(Todo, RemoveXPropValueRemovesEveryEntryOfThatName) {
    auto cal = Parse("BEGIN:VTODO\r\nUID:x\r\nX-VOD-ISMODIFIED:1\r\nX-KEEP:k\r\nX-VOD-ISMODIFIED:1\r\nEND:VTODO\r\n");
    auto t = cal->Todos().Item(1);
    // Both duplicate entries go in one call, while X-KEEP between them stays. Removing an absent
    // name changes nothing.
    t->RemoveXPropValue("X-VOD-ISMODIFIED");
    ASSERT_EQ(t->XProp().Count(), 1);
    EXPECT_EQ(t->XProp().Item(1)->Name, "X-KEEP");
    t->RemoveXPropValue("X-ABSENT");
    EXPECT_EQ(t->XProp().Count(), 1);
}

TEST(Todo, ParsingAgainAccumulatesButLoadingReplaces) {
    TempDir dir;
    const std::string text =
        "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\r\nEND:VTODO\r\n"
        "BEGIN:VFREEBUSY\r\nUID:f\r\nFREEBUSY:19970308T160000Z/PT8H30M,19970308T230000Z/PT2H\r\nEND:VFREEBUSY\r\n"
        "END:VCALENDAR\r\n";
    auto cal = iCalendar::Create();
    // Parsing twice adds the same to-do twice, giving two.
    cal->TryParse(text);
    cal->TryParse(text);
    EXPECT_EQ(cal->Todos().Count(), 2);
    WriteFile(dir.File("c.ics"), text);
    // Loading from a file replaces what was there: after two loads, one to-do and one free/busy
    // remain.
    cal->LoadFromFile(dir.File("c.ics"));
    cal->LoadFromFile(dir.File("c.ics"));
    EXPECT_EQ(cal->Todos().Count(), 1);
    EXPECT_EQ(cal->FreeBusies().Count(), 1) << "a reload does not pile up free/busy components";
}

TEST(Freebusy, KeepsPeriodListsAsTheyAre) {
    auto cal = Parse(
        "BEGIN:VFREEBUSY\r\nUID:f\r\nORGANIZER;CN=Ann:mailto:ann@example.com\r\nDTSTART:19970308T000000Z\r\n"
        "DURATION:P1D\r\nFREEBUSY;FBTYPE=BUSY:19970308T160000Z/PT8H30M,19970308T230000Z/PT2H\r\nX-A:1\r\nEND:VFREEBUSY\r\n");
    ASSERT_EQ(cal->FreeBusies().Count(), 1);
    auto fb = cal->FreeBusies().Item(1);
    // A single FREEBUSY line with two periods stays one entry.
    EXPECT_EQ(fb->FreeBusies().Count(), 1);
    std::string text = fb->ToString() + "\r\n";
    // Commas separate periods; escaping them would make the value unreadable for other programs.
    EXPECT_NE(text.find("FREEBUSY;FBTYPE=BUSY:19970308T160000Z/PT8H30M,19970308T230000Z/PT2H\r\n"),
              std::string::npos) << text;
    // DTSTART plus DURATION P1D is written as DTEND one day later.
    EXPECT_NE(text.find("DTEND:19970309T000000Z\r\n"), std::string::npos);
    EXPECT_NE(text.find("ORGANIZER;CN=Ann:mailto:ann@example.com\r\n"), std::string::npos);
    EXPECT_EQ(fb->GetXPropValue("X-A"), "1");
    // In the full calendar text, ORGANIZER is the first line after BEGIN:VFREEBUSY.
    EXPECT_NE(cal->ToString().find("BEGIN:VFREEBUSY\r\nORGANIZER"), std::string::npos);
    Freebusy nope;
    nope.TryParse("DTSTART:nope");
    EXPECT_FALSE(nope.DTStart()->IsSet());
    // The unreadable DTSTART stays unset and is kept as an unmodelled value under its own name.
    EXPECT_EQ(nope.GetXPropValue("DTSTART"), "nope") << "kept as written";
}

TEST(Alarm, ReadsAndWritesAsItWasGiven) {
    struct Case {
        const char* text;
        int action;
        const char* written;
    } cases[] = {
        {"ACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Reminder", eDISPLAY,
         "ACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M"},
        // An action the library does not know is kept as an unmodelled line.
        {"ACTION:SPEAK\r\nTRIGGER:-PT5M", -1, "TRIGGER:-PT5M\r\nACTION:SPEAK"},
        {"ACTION:AUDIO\r\nTRIGGER;RELATED=END:-PT5M\r\nREPEAT:2\r\nDURATION:PT5M\r\nATTACH;FMTTYPE=audio/basic:ftp://x/y.au",
         eAUDIO, "ACTION:AUDIO\r\nTRIGGER;RELATED=END:-PT5M\r\nDURATION:PT5M\r\nREPEAT:2\r\nATTACH;FMTTYPE=audio/basic:ftp://x/y.au"},
        {"ACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20070101T090000Z\r\nDESCRIPTION:At nine", eDISPLAY,
         "ACTION:DISPLAY\r\nDESCRIPTION:At nine\r\nTRIGGER;VALUE=DATE-TIME:20070101T090000Z"},
        {"ACTION:DISPLAY\r\nTRIGGER:PT0S\r\nDESCRIPTION:Now", eDISPLAY, "ACTION:DISPLAY\r\nDESCRIPTION:Now\r\nTRIGGER:PT0S"},
        {"ACTION:EMAIL\r\nTRIGGER:-P1D\r\nSUMMARY:Mail\r\nATTENDEE;CN=Ann:mailto:ann@example.com\r\nX-Y:z", eEMAIL,
         "ACTION:EMAIL\r\nTRIGGER:-P1D\r\nSUMMARY:Mail\r\nATTENDEE;CN=Ann:mailto:ann@example.com\r\nX-Y:z"},
    };
    for (const Case& c : cases) {
        Alarm a;
        a.TryParse(c.text);
        EXPECT_EQ(a.Action(), c.action) << c.text;
        EXPECT_EQ(a.ToString(), c.written) << c.text;
    }
    Alarm related;
    related.TryParse("TRIGGER;RELATED=END:-PT5M");
    EXPECT_TRUE(related.TriggerRelatedToEnd());
    // RELATED=END sets the end relation. -PT5M is a negative offset, so Positive() is false.
    EXPECT_FALSE(related.Trigger()->Positive());

    // A standalone alarm whose trigger cannot be read raises an error. Inside an event, the same
    // problem only turns the alarm into an unmodelled block.
    EXPECT_EQ(CatchError([] { Alarm a; a.TryParse("TRIGGER:soon"); }).Description(), "Invalid Alarm format");
    Alarm big;
    // Action 6 makes ToString raise error number 9.
    big.SetAction(6);
    EXPECT_EQ(CatchError([&] { big.ToString(); }).Number(), 9);
}

TEST(Alarm, CreatedAlarmsKnowTheirOwner) {
    auto cal = Parse("BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20070101T100000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                     "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\n");
    auto ev = cal->Events().Item(1);
    ASSERT_EQ(ev->Alarms().Count(), 1);
    EXPECT_EQ(ev->Alarms().Item(1)->vEvent(), ev);
    EXPECT_EQ(ev->Alarms().Item(1)->Todo(), nullptr);
    auto fresh = ev->CreateAlarm();
    // A new alarm nobody has filled writes only ACTION:NONE.
    EXPECT_EQ(fresh->ToString(), "ACTION:NONE") << "an untouched new alarm";
    EXPECT_EQ(ev->Alarms().Count(), 2);
    auto todo = cal->Todos().Item(1);
    auto ta = todo->CreateAlarm();
    EXPECT_EQ(ta->Todo(), todo);
    EXPECT_EQ(ta->vEvent(), nullptr);

    // The back link does not keep the event alive.
    std::weak_ptr<Event> gone = ev;
    auto keep = ev->Alarms().Item(1);
    // Both owners of the event are dropped: the local pointer and the calendar's list. The alarm's
    // link must not keep the event alive, so it reads null afterwards.
    ev.reset();
    cal->Events().Clear();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(keep->vEvent(), nullptr);

    // A bad value in an alarm is kept as written in the alarm; an alarm whose trigger cannot be
    // read is of no use and is kept as written in its event. Neither fails the event.
    Event bad;
    bad.TryParse("DTSTART:20200101T100000Z\r\nBEGIN:VALARM\r\nREPEAT:x\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                 "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=TIME:230000\r\nEND:VALARM");
    ASSERT_EQ(bad.Alarms().Count(), 1);
    // REPEAT:x stays inside the first alarm as written, and its trigger is still read: -PT5M is
    // -300 seconds.
    EXPECT_EQ(bad.Alarms().Item(1)->Trigger()->AllSeconds(), -300);
    EXPECT_NE(bad.Alarms().Item(1)->ToString().find("REPEAT:x"), std::string::npos);
    ASSERT_EQ(bad.XProp().Count(), 1);
    // The second alarm's TIME-valued trigger cannot be used. The whole block, with its BEGIN and
    // END lines, becomes one unmodelled entry on the event.
    EXPECT_EQ(bad.XProp().Item(1)->ToString(), "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=TIME:230000\r\nEND:VALARM");
}

TEST(QueryAlarm, TheAlarmTimeDecides) {
    ScopedTZ tz("Europe/Berlin");
    // On the Berlin host, 09:00Z is 10:00 local. The alarms fire 15 minutes before the start, 5
    // minutes before the end, at an absolute 17:00Z, and at the start.
    auto cal = Parse(
        "BEGIN:VEVENT\r\nUID:m\r\nSUMMARY:Meeting\r\nDTSTART:20070110T090000Z\r\nDTEND:20070110T100000Z\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT5M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20070109T170000Z\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n"
        "END:VEVENT\r\n");
    auto ev = cal->Events().Item(1);
    auto& at15 = *ev->Alarms().Item(1);
    auto& atEnd = *ev->Alarms().Item(2);
    auto& absolute = *ev->Alarms().Item(3);
    auto& atStart = *ev->Alarms().Item(4);

    // The event runs 10:00 to 11:00 local; the range 09:40 to 09:50 holds only the 15-minute alarm.
    auto found = cal->QueryAlarm(DV(2007, 1, 10, 9, 40), DV(2007, 1, 10, 9, 50));
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found.Item(1).get(), &at15);
    EXPECT_EQ(Times(at15), S{"2007-01-10T09:45:00"});

    cal->QueryAlarm(DV(2007, 1, 10, 10, 50), DV(2007, 1, 10, 11));
    EXPECT_EQ(Times(atEnd), S{"2007-01-10T10:55:00"}) << "five minutes before the end";
    cal->QueryAlarm(DV(2007, 1, 9), DV(2007, 1, 10));
    // 17:00Z reads 18:00 in Berlin winter time.
    EXPECT_EQ(Times(absolute), S{"2007-01-09T18:00:00"}) << "an absolute trigger fires at its instant";
    // A range beginning exactly at the 10:00 alarm still finds it, so the start of the range is
    // inclusive.
    cal->QueryAlarm(DV(2007, 1, 10, 10), DV(2007, 1, 10, 10, 1));
    EXPECT_EQ(Times(atStart), S{"2007-01-10T10:00:00"});

    // Times accumulate over queries; the caller reads the newest.
    cal->QueryAlarm(DV(2007, 1, 10, 9, 40), DV(2007, 1, 10, 9, 50));
    // The earlier queries at other times added nothing to at15. Repeating its own query adds a
    // second copy.
    EXPECT_EQ(Times(at15), (S{"2007-01-10T09:45:00", "2007-01-10T09:45:00"}));
    // Starting the range at 09:46 excludes the 09:45 alarm.
    EXPECT_EQ(cal->QueryAlarm(DV(2007, 1, 10, 9, 46), DV(2007, 1, 10, 9, 50)).Count(), 0);
}

TEST(QueryAlarm, EveryOccurrenceWithItsAlarmInTheRange) {
    ScopedTZ tz("UTC");
    // Event r occurs on 1, 2, 3 and 10 January, and the instance on the 3rd is replaced by one at
    // 15:00 with its own one-hour alarm. Day-before alarms for the 1st and 10th fall outside 1..8
    // January; only the one for the 2nd, at 1 January 10:00, falls inside.
    auto cal = Parse(
        "BEGIN:VEVENT\r\nUID:r\r\nDTSTART:20070101T100000Z\r\nDTEND:20070101T110000Z\r\n"
        "RDATE:20070102T100000Z,20070103T100000Z,20070110T100000Z\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nEND:VALARM\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:r\r\nRECURRENCE-ID:20070103T100000Z\r\nDTSTART:20070103T150000Z\r\n"
        "DTEND:20070103T160000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20070105\r\nDTEND;VALUE=DATE:20070106\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15H\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    auto found = cal->QueryAlarm(DV(2007, 1, 1), DV(2007, 1, 8));
    ASSERT_EQ(found.Count(), 3);
    // A day before each occurrence, but not for the one an instance replaced.
    EXPECT_EQ(Times(*found.Item(1)), (S{"2007-01-01T10:00:00"}));
    EXPECT_EQ(Times(*found.Item(2)), (S{"2007-01-03T14:00:00"}));
    // All-day 5 January starts at midnight, and -PT15H gives 4 January 09:00.
    EXPECT_EQ(Times(*found.Item(3)), (S{"2007-01-04T09:00:00"})) << "all-day: the evening before";
    // The master alarm already holds 1 January 10:00 from the first query. This query adds 31
    // December for the 1st occurrence and 1 January for the 2nd.
    EXPECT_EQ(Times(*cal->QueryAlarm(DV(2006, 12, 31), DV(2007, 1, 2)).Item(1)),
              (S{"2007-01-01T10:00:00", "2006-12-31T10:00:00", "2007-01-01T10:00:00"}));
}

TEST(QueryAlarm, RuleOccurrencesAcrossADaylightSavingChange) {
    ScopedTZ tz("Europe/Berlin");
    // A weekly 10:00 local meeting; Berlin moves to summer time on 25 March 2007.
    auto cal = Parse(
        "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20070319T100000\r\nDTEND:20070319T110000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    auto found = cal->QueryAlarm(DV(2007, 3, 1), DV(2007, 5, 1));
    // One alarm object is found, carrying all three times.
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(Times(*found.Item(1)), (S{"2007-03-19T09:50:00", "2007-03-26T09:50:00", "2007-04-02T09:50:00"}));
}
