/*
 * Tests the calendar document from end to end: it reads text into top-level properties, events and
 * components the library does not model, writes them back in a fixed order with folding and UTF-8
 * repair, loads and saves files (large ones and pipes included), and reports each kind of failure.
 * Most tests make a calendar with iCalendar::Create, feed it through TryParse or LoadFromFile,
 * then check Events, XProp, LoadWarnings and ToString or the saved bytes. PipeFeed supplies a
 * source whose size cannot be learned in advance. LinesOf compares two writings regardless of
 * where lines were folded or in what order they stand. The save test changes the file size limit
 * and a folder's permissions, and puts both back before its later checks.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"
#include "quillet/internal/ContentLines.h"
#include "quillet/internal/FileIO.h"
#include "quillet/LibraryError.h"
#include "quillet/iCalendar.h"
#include "quillet/iCalendarCollection.h"

using namespace quillet;
using namespace quillet::test;

namespace {
// Feeds a text through a pipe that the reader opens by name, learning no size. Whatever the
// reader leaves is drained at the end, so that the writer always finishes.
class PipeFeed {
public:
    // The writer runs on its own thread because a pipe holds only a limited amount; writing
    // megabytes before anyone reads would block the constructor forever.
    explicit PipeFeed(std::string text) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        read_ = fds[0];
        // The thread takes the write end by value and is the only one to close it; that close is
        // what gives the reader its end of file.
        writer_ = std::thread([write = fds[1], text = std::move(text)] {
            // A write may take fewer bytes than asked, so the offset moves on by whatever was
            // accepted until the whole text is written.
            for (size_t at = 0; at < text.size();) {
                const ssize_t n = ::write(write, text.data() + at, text.size() - at);
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            ::close(write);
        });
    }
    // Draining before the join is needed: a reader that stopped early would leave the writer
    // blocked on a full pipe, and the join would never return. Read returns 0 once the writer has
    // closed its end.
    ~PipeFeed() {
        char buf[1 << 16];
        while (::read(read_, buf, sizeof buf) > 0) {
        }
        writer_.join();
        ::close(read_);
    }
    // Names the read descriptor through /proc, so code that opens files by path reads the pipe.
    std::string Path() const { return "/proc/self/fd/" + std::to_string(read_); }

private:
    int read_ = -1;
    std::thread writer_;
};


// Two events, a on January 1 and b on January 2, plus one X property that carries a VALUE
// parameter; several tests start from it.
const char kTwoEvents[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-LASTSYNC;VALUE=TEXT:5\r\n"
    "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:First\r\nDTSTART:20070101T100000Z\r\nDTEND:20070101T110000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Second\r\nDTSTART:20070102T100000Z\r\nDTEND:20070102T110000Z\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// The unfolded content lines of a text, sorted, so that two writings can be compared.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // A line that starts with a space continues the previous one, losing that space:
        // "DESCRIPTION:ab" followed by " cd" gives "DESCRIPTION:abcd". If such a line comes first,
        // it is kept on its own.
        if (!line.empty() && line[0] == ' ' && !out.empty()) out.back() += line.substr(1);
        else out.push_back(line);
        // When the last line has no CRLF, end is the text size, so pos passes the size and the
        // loop ends.
        pos = end + 2;
    }
    // Sorting makes the comparison blind to line order, but parameters inside a line must still
    // match exactly.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Document, ParsesTopLevelPropertiesAndEvents) {
    auto cal = iCalendar::Create();
    cal->TryParse(kTwoEvents);
    EXPECT_EQ(cal->Version()->Value(), "2.0");
    // Items are numbered from 1, so Item(2) is the second event.
    ASSERT_EQ(cal->Events().Count(), 2);
    EXPECT_EQ(cal->Events().Item(2)->Summary()->Value(), "Second");
    // An event loaded by a calendar links back to that same calendar object.
    EXPECT_EQ(cal->Events().Item(1)->Quillet(), cal);
    ASSERT_EQ(cal->XProp().Count(), 1);
    // Each X property's fields are looked up by name through its call operator.
    EXPECT_EQ(cal->XProp().Item(1)->operator()("Name"), "X-LASTSYNC");
    EXPECT_EQ(cal->XProp().Item(1)->operator()("Value"), "5");
    EXPECT_EQ(cal->GetXPropValue("X-LASTSYNC"), "5");
    // The VALUE parameter read in is written out again.
    EXPECT_NE(cal->ToString().find("\r\nX-LASTSYNC;VALUE=TEXT:5\r\n"), std::string::npos);
    EXPECT_EQ(cal->GetEventByUID("b"), cal->Events().Item(2));
    EXPECT_EQ(cal->GetEventByUID("c"), nullptr);

    // LF-only files read the same.
    std::string lf = kTwoEvents;
    // Replaces every CRLF with a bare LF, one at a time, until none is left.
    for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
    auto cal2 = iCalendar::Create();
    cal2->TryParse(lf);
    EXPECT_EQ(cal2->Events().Count(), 2);
}

TEST(Document, WritesInTheFixedOrder) {
    auto cal = iCalendar::Create();
    // Even an empty calendar writes an empty line between BEGIN and END, and ToString puts no CRLF
    // after END.
    EXPECT_EQ(cal->ToString(), "BEGIN:VCALENDAR\r\n\r\nEND:VCALENDAR") << "no VERSION when unset";
    cal->ProdID()->SetValue("-//Team//Orvelle//EN");
    cal->Version()->SetValue("2.0");
    cal->SetXPropValue("X-WR-CALNAME", "Home");
    // VERSION comes before PRODID although it was set after it, and X properties come last.
    EXPECT_EQ(cal->ToString(),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Team//Orvelle//EN\r\nX-WR-CALNAME:Home\r\nEND:VCALENDAR");
}

TEST(Document, XPropertiesAreReplacedInPlaceAndCaseSensitive) {
    auto cal = iCalendar::Create();
    cal->SetXPropValue("X-LASTSYNC", "1");
    cal->SetXPropValue("X-OTHER", "o");
    cal->SetXPropValue("X-LASTSYNC", "2");
    cal->SetXPropValue("x-lastsync", "3");
    // There are three entries, not four: the second X-LASTSYNC replaces the first, while the
    // lower-case name counts as a different property.
    ASSERT_EQ(cal->XProp().Count(), 3);
    // The replaced entry keeps its first position and takes the new value.
    EXPECT_EQ(cal->XProp().Item(1)->Value, "2");
    EXPECT_EQ(cal->GetXPropValue("x-lastsync"), "3");
    // Asking for an X property that does not exist gives an empty string, not an error.
    EXPECT_EQ(cal->GetXPropValue("X-NONE"), "");
    // A value with a line break would break the file; it is refused.
    EXPECT_EQ(CatchError([&] { cal->SetXPropValue("X-BAD", "a\r\nBEGIN:VEVENT"); }).Number(), 777);
    // The refused value leaves the collection as it was.
    EXPECT_EQ(cal->XProp().Count(), 3);
}

TEST(Document, OneUnreadableComponentCostsOnlyItself) {
    // An event whose start cannot be read is kept as written and not shown; the events around it
    // load, the problem is reported where it is, and a save gives the event back in its place.
    auto cal = iCalendar::Create();
    const std::string text =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:ok\r\nDTSTART:20070101T100000Z\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:bad\r\nDTSTART:2007XX01T100000Z\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:after\r\nDTSTART:20070103T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    cal->TryParse(text);
    ASSERT_EQ(cal->Events().Count(), 2);
    EXPECT_EQ(cal->Events().Item(1)->UID()->Value(), "ok");
    EXPECT_EQ(cal->Events().Item(2)->UID()->Value(), "after");
    ASSERT_EQ(cal->LoadWarnings().size(), 2u);
    EXPECT_EQ(cal->LoadWarnings()[0].Line, 6);
    EXPECT_EQ(cal->LoadWarnings()[0].Property, "VEVENT");
    EXPECT_EQ(cal->LoadWarnings()[1].Line, 8);
    EXPECT_EQ(cal->LoadWarnings()[1].Property, "DTSTART");
    const std::string saved = cal->ToString();
    // The bad event must come back byte for byte as it was read.
    const size_t ok = saved.find("UID:ok"), bad = saved.find("BEGIN:VEVENT\r\nUID:bad\r\nDTSTART:2007XX01T100000Z\r\nEND:VEVENT"),
                 after = saved.find("UID:after");
    ASSERT_NE(bad, std::string::npos) << saved;
    EXPECT_LT(ok, bad);
    EXPECT_LT(bad, after) << "written back where it stood";
    auto again = iCalendar::Create();
    again->TryParse(saved);
    // Saving, reading and saving again gives the same text, so the kept raw block does not change
    // from one pass to the next.
    EXPECT_EQ(again->ToString(), saved);

    // Text that is no calendar at all is still refused, and says so.
    for (const char* none : {"", "hello\r\n", "SUMMARY:x\r\n"}) {
        // The three inputs are an empty text, text with no BEGIN line, and a lone property outside
        // any component.
        auto err = CatchError([&] { cal->TryParse(none); });
        EXPECT_EQ(err.Number(), 777) << none;
        EXPECT_EQ(err.Description(), "Invalid iCalendar Format") << none;
        // Given a file name, ToString puts it first and adds the reason in parentheses.
        EXPECT_EQ(err.ToString("Work.ics"), "Work.ics: Invalid iCalendar Format (no BEGIN:VCALENDAR and no component in the text)");
    }
    // A located error names its line and property, whoever shows it.
    LibraryError located(kErrFormat, "Event", "Invalid event format");
    located.SetLocation("/data/Work.ics", 12, "DTSTART");
    // A location set on the error wins over the name passed to ToString.
    EXPECT_EQ(located.ToString("ignored.ics"), "/data/Work.ics:12: DTSTART: Invalid event format");
    located.SetLocation("", 3, "DTSTART");
    EXPECT_EQ(located.ToString(), "line 3: DTSTART: Invalid event format");
    // The value classes still refuse what they cannot read.
    Date_Time d;
    // Only whole-document parsing holds back on bad components; a value class parsed directly
    // still throws.
    EXPECT_EQ(CatchError([&] { d.TryParse("2026XX14"); }).Description(), "Invalid Date_Time format");
}

TEST(Document, SecondParseReplacesEvents) {
    auto cal = iCalendar::Create();
    cal->TryParse(kTwoEvents);
    // This text ends without a final CRLF and is still read.
    cal->TryParse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:z\r\nDTSTART:20070101T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR");
    ASSERT_EQ(cal->Events().Count(), 1);
    EXPECT_EQ(cal->Events().Item(1)->UID()->Value(), "z");
    // VERSION is missing from the second text, so the value from the first parse stays.
    EXPECT_EQ(cal->Version()->Value(), "2.0") << "a field keeps its value when the new text lacks it";
}

TEST(Document, RoundTripLosesNothing) {
    TempDir dir;
    auto cal = iCalendar::Create();
    cal->LoadFromFile(Fixture("meetings.ics"));
    // LoadFromFile records the path it read, and a successful SaveToFile changes it to the path
    // written.
    EXPECT_EQ(cal->filename(), Fixture("meetings.ics"));
    cal->SaveToFile(dir.File("out.ics"));
    EXPECT_EQ(cal->filename(), dir.File("out.ics"));
    std::string written = ReadFile(dir.File("out.ics"));
    // Compared as unfolded, sorted lines, so the test does not depend on fold positions or on the
    // order properties are written in.
    std::vector<std::string> lines = LinesOf(written);
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };

    // Covers quoted parameter values, an escaped comma, several parameters on one line, and X
    // parameters on an X property.
    for (const char* line : {
             "DESCRIPTION;ALTREP=\"cid:agenda@example.com\":Agenda: see attachment\\, then vote",
             "LOCATION;LANGUAGE=en:Room 4",
             "ORGANIZER;CN=Bob Stone:mailto:bob@example.com",
             "ATTENDEE;CN=\"Ann Lee\";PARTSTAT=ACCEPTED:mailto:ann@example.com",
             "ATTENDEE;ROLE=OPT-PARTICIPANT;RSVP=TRUE:mailto:cy@example.com",
             "X-FOO;X-BAR=1:v",
             "X-WR-CALNAME;VALUE=TEXT:Work",
             "SUMMARY:Write minutes",
             "UID:todo-1@example.com",
         })
        EXPECT_TRUE(has(line)) << line;
    // Components the library does not model come back as components, unchanged.
    for (const char* block : {
             "BEGIN:VJOURNAL\r\nUID:journal-1@example.com\r\nDESCRIPTION:Notes of the day\r\nEND:VJOURNAL\r\n",
             "BEGIN:X-CUSTOM\r\nX-ANY:thing\r\nEND:X-CUSTOM\r\n",
             "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n",
             "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n",
         })
        EXPECT_NE(written.find(block), std::string::npos) << block;

    // A second load and save gives the same text: nothing drifts.
    auto again = iCalendar::Create();
    again->LoadFromFile(dir.File("out.ics"));
    again->SaveToFile(dir.File("out2.ics"));
    // A second load and save must give the same lines as the first save.
    EXPECT_EQ(LinesOf(ReadFile(dir.File("out2.ics"))), LinesOf(written));
}

TEST(Document, ParametersAndOffsetSecondsOfModelledLinesSurvive) {
    auto cal = Parse("METHOD;X-A=1:PUBLISH\r\nBEGIN:VTIMEZONE\r\nTZID;X-B=2:Old\r\nBEGIN:STANDARD\r\n"
                     "DTSTART:18000101T000000\r\nTZOFFSETFROM:-000115\r\nTZOFFSETTO:+000000\r\nEND:STANDARD\r\n"
                     "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:p\r\nDTSTART:20070101T100000Z\r\nBEGIN:VALARM\r\n"
                     "ACTION;X-C=3:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    const std::string text = cal->ToString();
    // The offset with nonzero seconds keeps them (-000115), while +000000 is written as +0000, so
    // seconds are dropped only when they are zero. Parameters on METHOD, TZID and an alarm's
    // ACTION survive as well.
    for (const char* line : {"\r\nMETHOD;X-A=1:PUBLISH\r\n", "\r\nTZID;X-B=2:Old\r\n", "\r\nTZOFFSETFROM:-000115\r\n",
                             "\r\nTZOFFSETTO:+0000\r\n", "\r\nACTION;X-C=3:DISPLAY\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(Document, SaveFoldsAndWritesValidUtf8) {
    TempDir dir;
    auto cal = iCalendar::Create();
    auto ev = cal->CreateEvent();
    ev->UID()->SetValue("u");
    std::string smile = "\xF0\x9F\x98\x80";
    std::string text = "Gr\xC3\xBC\xC3\x9F" "e ";
    // Thirty repeats of 11 bytes make a summary of more than 330 bytes, so the save has to fold it
    // several times.
    for (int i = 0; i < 30; ++i) text += smile + " caf\xC3\xA9 ";
    ev->Summary()->SetValue(text);
    cal->SaveToFile(dir.File("u.ics"));
    std::string bytes = ReadFile(dir.File("u.ics"));
    EXPECT_NE(bytes.find(smile), std::string::npos) << "four-byte sequence kept";
    EXPECT_EQ(bytes.find("\xED\xA0"), std::string::npos) << "no encoded surrogates";
    // A saved file ends with CRLF, unlike what ToString returns.
    EXPECT_EQ(bytes.substr(bytes.size() - 15), "END:VCALENDAR\r\n");
    // e - p is a physical line's length without its CRLF; none may exceed 75 bytes.
    for (size_t p = 0, e; (e = bytes.find("\r\n", p)) != std::string::npos; p = e + 2) {
        EXPECT_LE(e - p, 75u);
        // No physical line starts in the middle of a character.
        if (e > p + 1) {
            // A folded line begins with a space at p, so the byte after it must not be a UTF-8
            // continuation byte (top bits 10). On unfolded lines this byte is a letter and passes.
            EXPECT_NE(static_cast<unsigned char>(bytes[p + 1]) & 0xC0, 0x80u);
        }
    }
    auto back = iCalendar::Create();
    back->LoadFromFile(dir.File("u.ics"));
    // Unfolding on load gives back the exact summary bytes.
    EXPECT_EQ(back->Events().Item(1)->Summary()->Value(), text);
}

TEST(Document, MalformedUtf8IsReplacedAndOldSurrogatePairsAreJoined) {
    TempDir dir;
    // A stray continuation byte, a truncated sequence, and an emoji written as two 3-byte surrogates.
    WriteFile(dir.File("m.ics"),
              "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:m\r\nSUMMARY:a\x80" "b\xE2\x82"
              "\r\nDESCRIPTION:\xED\xA0\xBD\xED\xB8\x80\r\nDTSTART:20070101T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto cal = iCalendar::Create();
    cal->LoadFromFile(dir.File("m.ics"));
    ASSERT_EQ(cal->Events().Count(), 1);
    // The stray byte and the cut-short sequence each become exactly one replacement character, and
    // the letters around them stay.
    EXPECT_EQ(cal->Events().Item(1)->Summary()->Value(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // The two three-byte surrogate halves are joined into one four-byte sequence.
    EXPECT_EQ(cal->Events().Item(1)->Description()->Value(), "\xF0\x9F\x98\x80");
}

TEST(Document, LargeFilesLoadWhateverTheirEncodingOrSource) {
    // A few megabytes, read into large pages: plain, after a byte-order mark, with a malformed
    // byte to decode, and through a pipe that tells no size, so that the text grows as it comes.
    std::string events;
    // At about 274 bytes per event, 12000 events give roughly 3.3 MB, which the assertion below
    // checks is above 3 MiB.
    const int n = 12000;
    for (int i = 0; i < n; ++i)
        events += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTART:20070101T100000Z\r\nSUMMARY:" +
                  std::string(200, static_cast<char>('a' + i % 26)) + "\r\nEND:VEVENT\r\n";
    const std::string head = "BEGIN:VCALENDAR\r\n", tail = "END:VCALENDAR\r\n";
    const std::string plain = head + events + tail;
    ASSERT_GT(plain.size(), size_t{3} << 20);
    struct Case {
        const char* name;
        std::string text;
        bool pipe;
        std::string firstSummary;
    } cases[] = {
        {"plain", plain, false, std::string(200, 'a')},
        {"byte-order mark", "\xEF\xBB\xBF" + plain, false, std::string(200, 'a')},
        {"malformed byte", head + "BEGIN:VEVENT\r\nUID:bad\r\nDTSTART:20070101T100000Z\r\nSUMMARY:x\x80y\r\nEND:VEVENT\r\n" +
                               events + tail,
         false, "x\xEF\xBF\xBDy"},
        {"pipe", plain, true, std::string(200, 'a')},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The feed lives only in the pipe case. It is declared after dir and before cal, so cal is
        // destroyed first and the feed then drains and joins at the end of each pass.
        std::optional<PipeFeed> feed;
        std::string path = dir.File("big.ics");
        if (c.pipe) {
            feed.emplace(c.text);
            path = feed->Path();
        } else {
            WriteFile(path, c.text);
        }
        auto cal = iCalendar::Create();
        cal->LoadFromFile(path);
        std::map<std::string, std::string> summaries;
        // Keyed by UID, so the count also catches duplicates or lost events whatever their order.
        for (const auto& ev : cal->Events()) summaries[ev->UID()->Value()] = ev->Summary()->Value();
        const bool bad = std::string(c.name) == "malformed byte";
        // The malformed case has one more event than the others.
        ASSERT_EQ(summaries.size(), static_cast<size_t>(n + (bad ? 1 : 0))) << c.name;
        EXPECT_EQ(summaries[bad ? "bad" : "e0"], c.firstSummary) << c.name;
        // The last event's letter is 'a' + 11999 % 26, which is 'n'.
        EXPECT_EQ(summaries["e" + std::to_string(n - 1)], std::string(200, static_cast<char>('a' + (n - 1) % 26)))
            << c.name;
        // Replacing malformed bytes does not count as a warning.
        EXPECT_TRUE(cal->LoadWarnings().empty()) << c.name;
    }
}

TEST(Document, FilesAreReadWholeWhateverTheirSizeOrSource) {
    // Sizes on either side of the point where the text gets memory of its own, and one that grows
    // that memory twice when read from a pipe; every byte must arrive, in order.
    const size_t large = size_t{1} << 21;
    for (size_t size : {size_t{0}, size_t{1}, large - 1, large, large + 1, 5 * large}) {
        std::string text(size, '\0');
        // The letter step shifts every 4093 bytes, a period that is not a power of two, so a block
        // lost or repeated at a buffer boundary changes the text.
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
        TempDir dir;
        WriteFile(dir.File("f"), text);
        EXPECT_TRUE(ReadWholeFile(dir.File("f")).view() == text) << "file of " << size;
        // For size 0 the writer writes nothing and closes at once, so the reader sees an empty
        // pipe.
        PipeFeed feed(text);
        EXPECT_TRUE(ReadWholeFile(feed.Path()).view() == text) << "pipe of " << size;
    }
}

TEST(Document, FailedSaveLeavesTheOldFileWhole) {
    TempDir dir;
    auto cal = iCalendar::Create();
    cal->TryParse(kTwoEvents);
    std::string target = dir.File("cal.ics");
    WriteFile(target, "old contents");
    auto onlyTarget = [&] {
        size_t files = 0;
        // Counts regular files only, so a temporary file left next to the target would make this
        // false.
        for (auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
        return files == 1;
    };

    // A full disk: the file size limit makes the write of the temporary file fail part-way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 64 bytes is less than the serialized kTwoEvents, so the temporary file's write fails
    // part-way.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    auto err = CatchError([&] { cal->SaveToFile(target); });
    // The limit is put back at once so that the later writes in this test can succeed.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(err.Number(), 57);
    EXPECT_EQ(ReadFile(target), "old contents");
    EXPECT_TRUE(onlyTarget()) << "no temporary file left behind";
    // The name stays empty because TryParse never set one and the save failed.
    EXPECT_EQ(cal->filename(), "") << "filename unchanged after a failed save";

    // A folder that cannot be written (root may write anywhere, so only for other users).
    if (geteuid() != 0) {
        // Without write permission on the folder, no temporary file can be created next to the
        // target.
        chmod(dir.Path().c_str(), 0555);
        EXPECT_EQ(CatchError([&] { cal->SaveToFile(target); }).Number(), 75);
        // Write permission comes back so the following checks and the removal of the folder can
        // work.
        chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(ReadFile(target), "old contents");
    }
    // A path that passes through a regular file fails with the same number as the read-only
    // folder.
    EXPECT_EQ(CatchError([&] { cal->SaveToFile(target + "/not-a-folder/x.ics"); }).Number(), 75);

    chmod(target.c_str(), 0600);
    cal->SaveToFile(target);
    EXPECT_NE(ReadFile(target).find("UID:a"), std::string::npos);
    struct stat st {};
    stat(target.c_str(), &st);
    // The target was set to 0600 beforehand, and the saved file that replaces it has the same
    // mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the replaced file keeps its permissions";
    EXPECT_TRUE(onlyTarget());
}

TEST(Document, LoadErrors) {
    auto cal = iCalendar::Create();
    cal->TryParse(kTwoEvents);
    auto err = CatchError([&] { cal->LoadFromFile("/nonexistent/x.ics"); });
    EXPECT_EQ(err.Number(), 53);
    // The events are cleared even though opening the file then fails.
    EXPECT_EQ(cal->Events().Count(), 0) << "events are emptied before the file is opened";
    EXPECT_EQ(cal->filename(), "");
}

TEST(Document, HoldsAnyNumberOfEvents) {
    std::string text = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 50000; ++i)
        text += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTART:20070101T100000Z\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    auto cal = iCalendar::Create();
    cal->TryParse(text);
    EXPECT_EQ(cal->Events().Count(), 50000);
    EXPECT_EQ(cal->Events().Item(50000)->UID()->Value(), "e49999");
    // Valid indexes run from 1 to Count; both 0 and Count + 1 fail with the same number.
    EXPECT_EQ(CatchError([&] { cal->Events().Item(50001); }).Number(), 9);
    EXPECT_EQ(CatchError([&] { cal->Events().Item(0); }).Number(), 9);
}

TEST(Document, LinksFailOnceTheCalendarIsGone) {
    EventPtr kept;
    {
        auto cal = iCalendar::Create();
        kept = cal->CreateEvent();
        EXPECT_EQ(kept->Quillet(), cal);
        // Properties of an event link to the same calendar as the event.
        EXPECT_EQ(kept->DTStart()->Quillet(), cal);
        // After Dispose, links from events fail with the error below, and the calendar itself
        // refuses to parse, even though cal still holds it.
        cal->Dispose();
        auto err = CatchError([&] { kept->Quillet(); });
        EXPECT_EQ(err.Number(), -2147221504L);
        EXPECT_EQ(err.Source(), "WeakReference");
        EXPECT_EQ(err.Description(), "Target object has terminated.");
        EXPECT_NE(CatchError([&] { cal->TryParse(kTwoEvents); }).Number(), 0);
    }
    // The link never kept the calendar alive.
    EXPECT_EQ(CatchError([&] { kept->Quillet(); }).Description(), "Target object has terminated.");
    Event loose;
    // An event made on its own returns nullptr instead of failing.
    EXPECT_EQ(loose.Quillet(), nullptr) << "never linked";

    WeakReference<int> ref;
    // Initialize refuses a null target and any second target.
    EXPECT_EQ(CatchError([&] { ref.Initialize(nullptr); }).Description(), "Target cannot be Nothing.");
    auto n = std::make_shared<int>(1);
    ref.Initialize(n);
    EXPECT_EQ(CatchError([&] { ref.Initialize(n); }).Description(), "Target has already been set.");
    EXPECT_TRUE(ref.IsAlive());
}

TEST(Document, CollectionsRemoveByIdentity) {
    auto cal = iCalendar::Create();
    cal->TryParse(kTwoEvents);
    // Clone gives an equal but separate object; removal compares identity, so nothing is removed.
    auto other = cal->Events().Item(1)->Clone();
    cal->Events().RemoveEvent(other);
    EXPECT_EQ(cal->Events().Count(), 2) << "an equal event that is not in the collection";
    cal->Events().RemoveEvent(cal->Events().Item(1));
    ASSERT_EQ(cal->Events().Count(), 1);
    EXPECT_EQ(cal->Events().Item(1)->UID()->Value(), "b");
}

TEST(Document, CollectionQueryMergesCalendars) {
    iCalendarCollection all;
    auto a = iCalendar::Create();
    a->TryParse(kTwoEvents);
    auto b = iCalendar::Create();
    b->TryParse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:c\r\nDTSTART;VALUE=DATE:20070101\r\n"
                "DTEND;VALUE=DATE:20070102\r\nEND:VEVENT\r\nEND:VCALENDAR");
    all.Add(a);
    all.Add(b);
    // The zone is fixed to UTC so that the UTC times of a and b and the date-only times of c fall
    // on the same days whatever machine runs the test.
    ScopedTZ tz("UTC");
    // Event a (January 1, 10:00 to 11:00 UTC) and the all-day event c fall in the range; b starts
    // at 10:00 UTC on January 2, after the range ends.
    auto found = all.QueryEvent(DV(2007, 1, 1), DV(2007, 1, 2));
    ASSERT_EQ(found.Count(), 2);
    EXPECT_EQ(found.Item(1)->UID()->Value(), "a");
    // Events in the merged result keep the link to their own calendar, while the result collection
    // belongs to none.
    EXPECT_EQ(found.Item(2)->Quillet(), b);
    EXPECT_EQ(found.Quillet(), nullptr);
    EXPECT_EQ(all.QueryEvent(DV(2008, 1, 1), DV(2008, 1, 2)).Count(), 0);
}

TEST(Document, LargeFileKeepsEveryComponentAndTheFileLinesOfItsWarnings) {
    // Megabytes of folded text: the text of the components already read is given back while the
    // rest is read, and line numbers count the physical lines of the file.
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const int events = 6000;
    // For example, i = 27 gives 280 'b' characters followed by "27".
    auto description = [](int i) { return std::string(280, static_cast<char>('a' + i % 26)) + std::to_string(i); };
    for (int i = 0; i < events; ++i) {
        text += "BEGIN:VEVENT\r\nUID:u" + std::to_string(i) + "\r\nDTSTART:20250101T100000Z\r\nDESCRIPTION:";
        const std::string d = description(i);
        // Each description is cut every 70 characters, and each piece after the first goes on a
        // continuation line (CRLF and a space), so one property takes five physical lines.
        for (size_t at = 0; at < d.size(); at += 70) text += (at ? "\r\n " : "") + d.substr(at, 70);
        // An empty line follows each description; it also counts toward the line numbers.
        text += "\r\n\r\nEND:VEVENT\r\n";
    }
    const size_t badAt = text.size();
    text += "BEGIN:VEVENT\r\nUID:last\r\nDTSTART:20250101T100000Z\r\nPRIORITY:high\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Starts at 4 because PRIORITY is the last event's fourth line; each newline before that event
    // adds one, so the count includes continuation and empty lines.
    int badLine = 4;  // of the last event
    for (size_t i = 0; i < badAt; ++i) badLine += text[i] == '\n';
    ASSERT_GT(text.size(), 2u << 20);

    TempDir dir;
    WriteFile(dir.File("big.ics"), text);
    auto cal = iCalendar::Create();
    cal->LoadFromFile(dir.File("big.ics"));
    ASSERT_EQ(cal->Events().Count(), events + 1);
    for (int i : {0, 1, events / 2, events - 1}) {
        // i + 1 because items are numbered from 1.
        const auto& ev = cal->Events().Item(i + 1);
        EXPECT_EQ(ev->UID()->Value(), "u" + std::to_string(i));
        EXPECT_EQ(ev->Description()->Value(), description(i));
    }
    ASSERT_EQ(cal->LoadWarnings().size(), 1u);
    EXPECT_EQ(cal->LoadWarnings()[0].Line, badLine);
    // Only the unreadable PRIORITY value warns; the many folded lines before it do not.
    EXPECT_EQ(cal->LoadWarnings()[0].Property, "PRIORITY");
}
