#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "TestSupport.h"

using namespace quillet::test;

namespace {

// Result of one run. status is the process exit code, or -1 when popen failed or the child did not
// exit normally. out holds stdout and stderr in the order the shell delivered them.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the quillet tool with a fixed host zone; stderr is folded into the output.
ToolRun Quillet(const std::string& args) {
    // The line goes through the shell, so args is split on blanks; paths and arguments must hold
    // no blanks or shell characters. With TZ set, UTC and floating times print as Berlin wall
    // time: 15:00Z in January prints as 16:00. The 2>&1 redirect sends warnings and errors into
    // out as well.
    std::string cmd = "TZ=Europe/Berlin " + std::string(QUILLET_TOOL) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, {}};
    // A failed popen gives status -1 and empty output, and every status check in the tests then
    // fails.
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // pclose returns a wait status, not the exit code. WEXITSTATUS means something only after a
    // normal exit, so a child killed by a signal reports -1.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

// Two files are merged into one list sorted by start, with one output line per occurrence. The
// event on 1 February falls after --to and is left out.
TEST(Tool, AgendaTsvIsSortedAndOneLinePerPeriod) {
    TempDir dir;
    WriteFile(dir.File("a.ics"),
              "BEGIN:VCALENDAR\r\n"
              "BEGIN:VEVENT\r\nUID:late\r\nSUMMARY:Late\\, with\\ttab\\nand break\r\n"
              "DTSTART:20070102T150000Z\r\nDTEND:20070102T160000Z\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:day\r\nSUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20070102\r\n"
              "DTEND;VALUE=DATE:20070103\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Two\r\nDTSTART:20070101T090000\r\nDTEND:20070101T100000\r\n"
              "RDATE:20070103T090000\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:outside\r\nSUMMARY:Out\r\nDTSTART:20070201T090000Z\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    WriteFile(dir.File("b.ics"),
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Same time\r\nDTSTART:20070101T090000\r\n"
              "DTEND:20070101T093000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The TSV columns are start, end, summary and uid. Timed values are written as ISO host wall
    // time, and all-day values as bare dates.
    ToolRun r = Quillet("agenda --tsv --from 2007-01-01 --to 2007-01-08 " + dir.File("a.ics") + " " + dir.File("b.ics"));
    EXPECT_EQ(r.status, 0);
    // The two 09:00 entries come out with the shorter one first. In the summary of "late", the
    // escaped comma becomes a plain comma and the unknown escape \t stays as written. The \n
    // break, which becomes CR LF in a Text value, prints as two blanks, so the period stays on one
    // line. The RDATE adds the 3 January occurrence of "Two", one hour long like its first period.
    EXPECT_EQ(r.out,
              "2007-01-01T09:00:00\t2007-01-01T09:30:00\tSame time\ta\n"
              "2007-01-01T09:00:00\t2007-01-01T10:00:00\tTwo\tb\n"
              "2007-01-02\t2007-01-03\tHoliday\tday\n"
              "2007-01-02T16:00:00\t2007-01-02T17:00:00\tLate, with\\ttab  and break\tlate\n"
              "2007-01-03T09:00:00\t2007-01-03T10:00:00\tTwo\tb\n");

    // Without --tsv the agenda prints a heading for each day and indents each entry under it.
    // Timed entries show HH:MM-HH:MM, and all-day entries show "all day" padded to the same width.
    // Without --to the run still lists the 1 January items.
    ToolRun readable = Quillet("agenda --from 2007-01-01 " + dir.File("a.ics"));
    EXPECT_EQ(readable.status, 0);
    EXPECT_NE(readable.out.find("Monday, 1 January 2007\n  09:00-10:00  Two\n"), std::string::npos) << readable.out;
    EXPECT_NE(readable.out.find("  all day      Holiday\n"), std::string::npos) << readable.out;
}

TEST(Tool, ErrorsAndUsage) {
    TempDir dir;
    WriteFile(dir.File("bad.ics"), "this is no calendar\r\n");
    ToolRun bad = Quillet("agenda " + dir.File("bad.ics"));
    EXPECT_EQ(bad.status, 1);
    // A file that cannot be loaded ends the run with status 1 and the line "quillet: PATH:
    // description (number)".
    EXPECT_EQ(bad.out, "quillet: " + dir.File("bad.ics") + ": Invalid iCalendar Format (no BEGIN:VCALENDAR and no component in the text) (777)\n");
    ToolRun missing = Quillet("agenda " + dir.File("none.ics"));
    EXPECT_EQ(missing.status, 1);
    // For a missing file only the prefix and the number in parentheses are checked.
    EXPECT_NE(missing.out.find("quillet: " + dir.File("none.ics") + ": File not found"), std::string::npos);
    EXPECT_NE(missing.out.find("(53)"), std::string::npos);

    // Each set of arguments is a usage error: no command, agenda without a file, month 13, an
    // unknown option, an unknown command, roundtrip with one path, and an option with no value.
    // Each must exit 2 and print the usage text.
    for (const char* args : {"", "agenda", "agenda --from 2007-13-01 x.ics", "agenda --bogus x.ics",
                             "frobnicate", "roundtrip only-one.ics", "agenda --from"}) {
        ToolRun r = Quillet(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: quillet"), std::string::npos) << args;
    }
    ToolRun help = Quillet("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("agenda"), std::string::npos);
    // Only the first eight characters of the version output are fixed.
    EXPECT_EQ(Quillet("--version").out.substr(0, 8), "quillet ");
}

TEST(Tool, RoundtripWritesTheCalendarBack) {
    TempDir dir;
    // roundtrip reads the first path and writes the calendar to the second.
    ToolRun r = Quillet("roundtrip " + Fixture("meetings.ics") + " " + dir.File("out.ics"));
    EXPECT_EQ(r.status, 0) << r.out;
    std::string out = ReadFile(dir.File("out.ics"));
    // The check shows that a parameter value holding a blank is written back in double quotes,
    // with the other parameters in the order read.
    EXPECT_NE(out.find("ATTENDEE;CN=\"Ann Lee\";PARTSTAT=ACCEPTED:mailto:ann@example.com\r\n"), std::string::npos);
    // Writing into a folder that does not exist ends the run with status 1 and a numbered error.
    ToolRun fail = Quillet("roundtrip " + Fixture("meetings.ics") + " " + dir.File("no/such/folder.ics"));
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.out.find("(75)"), std::string::npos) << fail.out;
}

// An alarm fires at its event start plus its TRIGGER. The -PT1H alarm on the 09:00Z event and the
// PT0S alarm on the 08:00Z event both fire at 08:00Z, which is 09:00 in Berlin.
TEST(Tool, AlarmsAndTodos) {
    TempDir dir;
    WriteFile(dir.File("t.ics"),
              "BEGIN:VCALENDAR\r\n"
              "BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:Dentist\r\nDTSTART:20070102T090000Z\r\nDTEND:20070102T100000Z\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Call\r\nDTSTART:20070102T080000Z\r\nDTEND:20070102T081500Z\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Taxes\r\nDUE;VALUE=DATE:20070415\r\nSTATUS:IN-PROCESS\r\n"
              "PERCENT-COMPLETE:30\r\nPRIORITY:1\r\nEND:VTODO\r\n"
              "BEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Plants\r\nEND:VTODO\r\n"
              "END:VCALENDAR\r\n");
    ToolRun alarms = Quillet("alarms --tsv --from 2007-01-01 " + dir.File("t.ics"));
    EXPECT_EQ(alarms.status, 0);
    // Both alarms fall at the same time, and Call is listed before Dentist.
    EXPECT_EQ(alarms.out, "2007-01-02T09:00:00\tCall\ta\n2007-01-02T09:00:00\tDentist\tz\n");
    ToolRun todos = Quillet("todos --tsv " + dir.File("t.ics"));
    EXPECT_EQ(todos.status, 0);
    // The to-do columns are due, status, percent complete, priority, summary and uid. A to-do with
    // none of these values gets empty fields and priority 0.
    EXPECT_EQ(todos.out, "2007-04-15\tIN-PROCESS\t30\t1\tTaxes\tt1\n\t\t\t0\tPlants\tt2\n");
    EXPECT_EQ(Quillet("todos --from 2007-01-01 " + dir.File("t.ics")).status, 2);
}

// The events are read in their own zone and printed in the host zone. On 15 and 22 March 2007,
// 10:00 in New York (UTC-4) is 14:00Z, or 15:00 Berlin time (UTC+1). On 29 March Berlin has
// switched to UTC+2, so the event prints at 16:00. COUNT=3 gives exactly three weeks.
TEST(Tool, AgendaShowsZonedEventsAtHostTime) {
    TempDir dir;
    WriteFile(dir.File("z.ics"),
              "BEGIN:VCALENDAR\r\n"
              "BEGIN:VEVENT\r\nUID:ny\r\nSUMMARY:New York call\r\n"
              "DTSTART;TZID=America/New_York:20070315T100000\r\nDTEND;TZID=America/New_York:20070315T110000\r\n"
              "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    ToolRun r = Quillet("agenda --tsv --from 2007-03-01 --to 2007-04-01 " + dir.File("z.ics"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "2007-03-15T15:00:00\t2007-03-15T16:00:00\tNew York call\tny\n"
              "2007-03-22T15:00:00\t2007-03-22T16:00:00\tNew York call\tny\n"
              "2007-03-29T16:00:00\t2007-03-29T17:00:00\tNew York call\tny\n");
}

TEST(Tool, StatsCountsEachKindOfComponentPerFile) {
    TempDir dir;
    // Alarms of events and to-dos; raw components at the top, inside an event and inside an alarm;
    // a free/busy block, which has no column of its own.
    WriteFile(dir.File("mixed.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
              "BEGIN:VTIMEZONE\r\nTZID:Test/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
              "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
              "BEGIN:VEVENT\r\nUID:e1\r\nDTSTART;TZID=Test/Zone:20070101T090000\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
              "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT1M\r\nBEGIN:X-SOUND\r\nX-NAME:bell\r\nEND:X-SOUND\r\n"
              "END:VALARM\r\n"
              "BEGIN:X-WIDGET\r\nX-SIZE:3\r\nEND:X-WIDGET\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:e2\r\nDTSTART:20070102T090000Z\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:t1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\n"
              "END:VTODO\r\n"
              "BEGIN:VJOURNAL\r\nUID:j1\r\nSUMMARY:Notes\r\nEND:VJOURNAL\r\n"
              "BEGIN:X-ORVELLE-NOTE\r\nX-TEXT:hi\r\nEND:X-ORVELLE-NOTE\r\n"
              "BEGIN:VFREEBUSY\r\nUID:f1\r\nEND:VFREEBUSY\r\n"
              "END:VCALENDAR\r\n");
    WriteFile(dir.File("empty.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    const std::string mixed = dir.File("mixed.ics"), empty = dir.File("empty.ics");

    ToolRun tsv = Quillet("stats --tsv " + mixed + " " + empty);
    EXPECT_EQ(tsv.status, 0);
    // The expected 3 alarms are the two of e1 and the one of t1. The other column takes every
    // remaining component kind counted, 5 here. A file with no components prints a row of zeros.
    EXPECT_EQ(tsv.out,
              "file\tevents\ttodos\talarms\ttimezones\tother\n" +
              mixed + "\t2\t1\t3\t1\t5\n" +
              empty + "\t0\t0\t0\t0\t0\n");

    ToolRun readable = Quillet("stats " + mixed + " " + empty);
    EXPECT_EQ(readable.status, 0);
    // The readable form uses the singular for a count of one ("1 to-do", "1 time zone") and the
    // plural otherwise, including for 0.
    EXPECT_EQ(readable.out,
              mixed + ": 2 events, 1 to-do, 3 alarms, 1 time zone, 5 other components\n" +
              empty + ": 0 events, 0 to-dos, 0 alarms, 0 time zones, 0 other components\n");
}

TEST(Tool, WarningsGoToStandardErrorAndStrictMakesThemErrors) {
    TempDir dir;
    const std::string file = dir.File("broken.ics");
    WriteFile(file,
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20070101T100000Z\r\n"
              "DTSTAMP:1997-09-01\r\nSUMMARY:Kept\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:t\r\nEND:VTOOD\r\nEND:VCALENDAR\r\n");
    const std::string warnings =
        "quillet: " + file + ":5: warning: DTSTAMP: Invalid Date_Time format; the line is kept as read\n"
        "quillet: " + file + ":10: warning: END:VTOOD: does not match the BEGIN:VTODO of line 8; taken as its end\n";
    for (const char* command : {"stats", "agenda --from 2007-01-01"}) {
        ToolRun r = Quillet(std::string(command) + " " + file);
        EXPECT_EQ(r.status, 0) << command;
        // Without --strict the warnings come first in the output, as an rfind at position 0
        // checks, and the command still succeeds.
        EXPECT_EQ(r.out.rfind(warnings, 0), 0u) << command << ": " << r.out;
        ToolRun strict = Quillet(std::string(command) + " --strict " + file);
        EXPECT_EQ(strict.status, 1) << command;
        // With --strict the same warnings end the run with status 1, before the command prints
        // anything of its own.
        EXPECT_EQ(strict.out, warnings) << command << ": nothing else is printed";
    }
    ToolRun copy = Quillet("roundtrip --strict " + file + " " + dir.File("out.ics"));
    EXPECT_EQ(copy.status, 1);
    // A strict roundtrip fails before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.ics"))) << "a strict run writes nothing";
    WriteFile(dir.File("good.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ToolRun clean = Quillet("stats --strict " + dir.File("good.ics"));
    EXPECT_EQ(clean.status, 0) << "a file read without warnings passes --strict";
}

TEST(Tool, StatsReportsUnreadableFilesLikeTheOtherCommands) {
    TempDir dir;
    WriteFile(dir.File("good.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    WriteFile(dir.File("bad.ics"), "no calendar here\r\n");
    // Nothing is printed for the files before the one that fails.
    ToolRun bad = Quillet("stats --tsv " + dir.File("good.ics") + " " + dir.File("bad.ics"));
    // One failing file fails the whole stats run with status 1. The output is just that file's
    // error line.
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "quillet: " + dir.File("bad.ics") + ": Invalid iCalendar Format (no BEGIN:VCALENDAR and no component in the text) (777)\n");
    ToolRun missing = Quillet("stats " + dir.File("none.ics"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out.rfind("quillet: " + dir.File("none.ics") + ": File not found", 0), 0u) << missing.out;
    EXPECT_NE(missing.out.find("(53)\n"), std::string::npos) << missing.out;

    // stats needs at least one file and accepts no --from or unknown options. Each of these is a
    // usage error with status 2.
    for (const char* args : {"stats", "stats --tsv", "stats --from 2007-01-01 x.ics", "stats --bogus x.ics"}) {
        ToolRun r = Quillet(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: quillet"), std::string::npos) << args;
    }
    // The help text gives the stats syntax with its optional --tsv and one or more files.
    EXPECT_NE(Quillet("--help").out.find("stats [--tsv] FILE..."), std::string::npos);
}
