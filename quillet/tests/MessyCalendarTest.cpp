// Calendars as real files have them: blocks closed by the wrong END or by none, names in lower
// case, objects read twice. Each loads what it holds, says where it was broken, and a save of it
// reads back to itself.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "quillet/iCalendar.h"

namespace quillet {
namespace {

using test::Parse;
using test::ScopedTZ;

std::string Event(const std::string& uid) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20200101T100000Z\r\nEND:VEVENT\r\n";
}

// Each case gives the events and to-dos the broken text must still yield, and the line of its
// first load warning, where 0 means the text must load with no warning at all.
TEST(MessyCalendar, BrokenBlocksEndWhereTheNextComponentBeginsAndLoseNothing) {
    // Keeps the host clock on UTC for the test, so reading and writing the fixed Z times does not
    // depend on the machine's zone.
    ScopedTZ tz("UTC");
    struct Case {
        const char* what;
        std::string text;
        int events, todos, firstWarningLine;
    };
    const Case cases[] = {
        {"a misspelt END ends its to-do", "BEGIN:VTODO\r\nUID:t\r\nEND:VTOOD\r\n" + Event("a") + Event("b"), 2, 1, 4},
        {"a BEGIN that cannot nest ends the open event", "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20200101T100000Z\r\n" + Event("b"), 2, 0, 2},
        {"an END that closes nothing is dropped", "END:VEVENT\r\n" + Event("a"), 1, 0, 2},
        {"a block open at the end is closed there", Event("a") + "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20200101T100000Z\r\n", 2, 0, 6},
        {"an event's missing END:VALARM", "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20200101T100000Z\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\n"
                                          "ACTION:DISPLAY\r\nEND:VEVENT\r\n" + Event("b"), 2, 0, 5},
        // Round-trip finding: a lone BEGIN inside an unknown block.
        {"a lone BEGIN:VEVENT inside an unknown block", "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20200101T100000Z\r\nBEGIN:X-NOTE\r\n"
                                                        "BEGIN:VEVENT\r\nEND:X-NOTE\r\nEND:VEVENT\r\n" + Event("b"), 3, 0, 2},
        {"an event inside an unknown block that ends is kept in it", "BEGIN:X-NOTE\r\n" + Event("a") + "END:X-NOTE\r\n" + Event("b"),
         1, 0, 0},
        {"names in lower case", "begin:vevent\r\nuid:a\r\ndtstart:20200101T100000Z\r\nsummary;language=en:Hi\r\nend:vevent\r\n"
                                "begin:vtodo\r\nuid:t\r\nend:vtodo\r\n", 1, 1, 0},
    };
    // SCOPED_TRACE puts the case's description on every failure inside the loop, so a failing case
    // names itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cal = Parse(c.text);
        EXPECT_EQ(cal->Events().Count(), c.events);
        EXPECT_EQ(cal->Todos().Count(), c.todos);
        if (c.firstWarningLine > 0) {
            ASSERT_FALSE(cal->LoadWarnings().empty());
            // Only the first warning's line is checked, so a case may also report later warnings.
            EXPECT_EQ(cal->LoadWarnings().front().Line, c.firstWarningLine) << cal->LoadWarnings().front().ToString();
        } else {
            // The message after EXPECT_TRUE is built only when the check fails, so front() is
            // called only when the list is not empty.
            EXPECT_TRUE(cal->LoadWarnings().empty()) << cal->LoadWarnings().front().ToString();
        }
        // The save holds only blocks it closes itself, and reads back to itself.
        const std::string saved = cal->ToString();
        // The save is read into a new calendar. It must load without warnings, hold the same
        // number of events and write exactly the same text again, so a repaired calendar stays
        // stable over further round trips.
        auto again = iCalendar::Create();
        again->TryParse(saved);
        EXPECT_TRUE(again->LoadWarnings().empty()) << again->LoadWarnings().front().ToString() << "\n" << saved;
        EXPECT_EQ(again->Events().Count(), c.events);
        EXPECT_EQ(again->ToString(), saved);
    }
}

// Loading from a file must record the file path and line in the warning, and also write them to
// the log in the data directory.
TEST(MessyCalendar, WarningsNameTheFileAndLineInTheLogToo) {
    ScopedTZ tz("UTC");
    test::TempDir dir;
    // The variable's old value is kept so it can be put back after the load.
    const char* old = std::getenv("ORVELLE_DATA_DIR");
    const std::string saved = old ? old : "";
    // Points the data directory at the temporary directory, so the log file is written there. An
    // empty name gives the directory itself.
    setenv("ORVELLE_DATA_DIR", dir.File("").c_str(), 1);
    const std::string file = dir.File("holidays.ics");
    test::WriteFile(file, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:h\r\nDTSTART;VALUE=DATE:20201225\r\n"
                          "DTSTAMP:yesterday\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto cal = iCalendar::Create();
    cal->LoadFromFile(file);
    // The variable is restored before any ASSERT, so an assertion that ends the test early cannot
    // leave it changed.
    if (old) setenv("ORVELLE_DATA_DIR", saved.c_str(), 1);
    else unsetenv("ORVELLE_DATA_DIR");
    ASSERT_EQ(cal->LoadWarnings().size(), 1u);
    const LoadWarning& w = cal->LoadWarnings()[0];
    EXPECT_EQ(w.File, file);
    EXPECT_EQ(w.Line, 5);
    EXPECT_EQ(w.Property, "DTSTAMP");
    // The log line takes the form path:line: property: description.
    EXPECT_NE(test::ReadFile(dir.File("quilletlog.txt")).find(file + ":5: DTSTAMP: Invalid Date_Time format"), std::string::npos);
    EXPECT_EQ(cal->Events().Count(), 1);
    // The bad DTSTAMP does not drop the event. Its date start still places it on 25 December.
    EXPECT_EQ(cal->QueryEvent(test::DV(2020, 12, 25), test::DV(2020, 12, 26)).Count(), 1) << "the holiday is on its day";
    EXPECT_TRUE(cal->Events().Item(1)->WillOccureInDay(test::DV(2020, 12, 25)));
}

TEST(MessyCalendar, NamesAreMatchedInAnyCase) {
    ScopedTZ tz("UTC");
    auto cal = Parse("Begin:VEvent\r\nUid:a\r\nDtStart;Tzid=Europe/Berlin:20200101T100000\r\nSummary:Hi\r\n"
                     "x-Custom;x-Param=1:kept\r\nBegin:VAlarm\r\nAction:DISPLAY\r\nTrigger;Related=END:-PT5M\r\n"
                     "End:VAlarm\r\nEnd:VEvent\r\n");
    ASSERT_EQ(cal->Events().Count(), 1);
    auto ev = cal->Events().Item(1);
    EXPECT_EQ(ev->Summary()->Value(), "Hi");
    EXPECT_EQ(ev->DTStart()->TZID(), "Europe/Berlin");
    EXPECT_EQ(ev->DTStart()->ValueSeconds(), FieldsToSeconds({2020, 1, 1, 9, 0, 0})) << "read with its zone";
    ASSERT_EQ(ev->Alarms().Count(), 1);
    // Related=END is a mixed-case parameter, and it must still set the alarm's trigger relation.
    EXPECT_TRUE(ev->Alarms().Item(1)->TriggerRelatedToEnd());
    // CR LF on both sides lets each find below match whole lines, even the first and last line of
    // the event.
    const std::string text = "\r\n" + ev->ToString() + "\r\n";
    // Modelled properties are written in upper case, unknown ones as they were read.
    EXPECT_NE(text.find("\r\nSUMMARY:Hi\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DTSTART;TZID=Europe/Berlin:20200101T100000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("x-Custom;x-Param=1:kept\r\n"), std::string::npos) << text;
}

TEST(MessyCalendar, AnEndThatClosesNothingIsNeverWrittenBack) {
    // Round-trip finding: a stray END inside a zone's observance used to be stored and, written
    // back, ended the zone early. Without the lines that follow it the observance stays in its zone.
    ScopedTZ tz("UTC");
    // The text opens a second VTIMEZONE inside the STANDARD block and never closes it.
    auto cal = Parse("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
                     "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nBEGIN:VTIMEZONE\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n");
    const std::string saved = cal->ToString();
    // A doubled END:VTIMEZONE after END:STANDARD would mean the stray END had been stored and
    // written back.
    EXPECT_EQ(saved.find("END:STANDARD\r\nEND:VTIMEZONE\r\nEND:VTIMEZONE"), std::string::npos);
    auto again = iCalendar::Create();
    again->TryParse(saved);
    EXPECT_EQ(again->ToString(), saved);
    // ASSERT_GE guards Item(1), which is 1-based, against an empty collection.
    ASSERT_GE(cal->TimeZones().Count(), 1);
    EXPECT_TRUE(cal->TimeZones().Item(1)->Standard()->HasDTStart()) << "the observance stays in its zone";
}

TEST(MessyCalendar, ASecondTriggerKeepsItsOwnParameters) {
    ScopedTZ tz("UTC");
    auto cal = Parse("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240105T090000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                     "TRIGGER;VALUE=DATE-TIME:20240105T084500Z\r\nTRIGGER;VALUE=DURATION:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    auto alarm = cal->Events().Item(1)->Alarms().Item(1);
    // The first TRIGGER is a DATE-TIME, so the alarm counts as absolute.
    EXPECT_TRUE(alarm->HasAbsoluteTrigger());
    const std::string text = alarm->ToString() + "\r\n";
    EXPECT_NE(text.find("TRIGGER;VALUE=DATE-TIME:20240105T084500Z\r\n"), std::string::npos) << text;
    // The second TRIGGER is not merged into the first. It is written back with its own VALUE
    // parameter.
    EXPECT_NE(text.find("TRIGGER;VALUE=DURATION:-PT15M\r\n"), std::string::npos) << "kept as written: " << text;
    // Loading this text reports exactly one warning.
    EXPECT_EQ(cal->LoadWarnings().size(), 1u);
}

// Parsing into an object that already holds data must first clear every field. Otherwise values
// from the first text would survive the second.
TEST(MessyCalendar, ReadingAgainLeavesNothingOfTheFirstText) {
    ScopedTZ tz("UTC");
    // Every field of the first text is set; the second sets few. The object read twice must be
    // the object read once from the second text, field for field (its text shows every field).
    const std::string full =
        "UID:first\r\nDTSTAMP:20200101T000000Z\r\nCREATED:20200101T000000Z\r\nLAST-MODIFIED:20200102T000000Z\r\n"
        "DTSTART:20200105T100000Z\r\nDTEND:20200105T110000Z\r\nRECURRENCE-ID:20200105T100000Z\r\nSUMMARY:First\r\n"
        "DESCRIPTION:d\r\nLOCATION:l\r\nSEQUENCE:4\r\nPRIORITY:1\r\nCLASS:PRIVATE\r\nSTATUS:CONFIRMED\r\nTRANSP:OPAQUE\r\n"
        "GEO:1.5;2.5\r\nURL:http://example.com/\r\nORGANIZER:mailto:o@example.com\r\nATTENDEE;CN=A:mailto:a@example.com\r\n"
        "ATTACH:http://example.com/a\r\nCATEGORIES:A,B\r\nCOMMENT:c\r\nCONTACT:k\r\nRELATED-TO:r\r\nRESOURCES:R\r\n"
        "REQUEST-STATUS:2.0;Success\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEXDATE:20200106T100000Z\r\nRDATE:20200110T100000Z\r\n"
        "EXRULE:FREQ=WEEKLY\r\nX-A:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n";
    const std::string few = "UID:second\r\nCREATED:20210101T000000Z\r\nDTSTART:20210105T100000Z\r\n";
    // The class is qualified because the helper function Event above hides the class name inside
    // this namespace.
    quillet::Event reused, fresh;
    // The same object parses the full text and then the short one. The fresh object parses only
    // the short one.
    reused.TryParse(full);
    reused.TryParse(few);
    fresh.TryParse(few);
    EXPECT_EQ(reused.ToString(), fresh.ToString());
    // RECURRENCE-ID, SEQUENCE:4 and ATTENDEE were set only by the first text, so each must be back
    // to its empty state.
    EXPECT_FALSE(reused.RecurID()->IsSet());
    EXPECT_EQ(reused.Sequence(), 0);
    EXPECT_EQ(reused.Attendee().Count(), 0);

    Todo reusedTodo, freshTodo;
    // The to-do also gets its own fields (DUE, PERCENT-COMPLETE and COMPLETED), so those must be
    // cleared too.
    reusedTodo.TryParse(full + "DUE:20200106T100000Z\r\nPERCENT-COMPLETE:50\r\nCOMPLETED:20200107T000000Z\r\n");
    reusedTodo.TryParse(few + "LAST-MODIFIED:20210101T000000Z\r\n");
    freshTodo.TryParse(few + "LAST-MODIFIED:20210101T000000Z\r\n");
    EXPECT_EQ(reusedTodo.ToString(), freshTodo.ToString());
    EXPECT_EQ(reusedTodo.Summary()->Value(), "");
    EXPECT_EQ(reusedTodo.Sequence(), 0);
    EXPECT_EQ(reusedTodo.Attendee().Count(), 0);
    EXPECT_FALSE(reusedTodo.RecurID()->IsSet());
    // Compared with the fresh to-do rather than a literal, so the test holds whatever default a
    // new to-do has.
    EXPECT_EQ(reusedTodo.Percent(), freshTodo.Percent());
    // The VALARM from the first text must not remain attached.
    EXPECT_EQ(reusedTodo.Alarms().Count(), 0);
}

}  // namespace
}  // namespace quillet
