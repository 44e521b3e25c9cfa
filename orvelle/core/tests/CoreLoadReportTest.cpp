// What a calendar's loading met, as app.log and the user are told it.
#include "orvelle/core/LoadReport.h"
#include "quillet/LibraryError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvelle;

namespace {

std::vector<quillet::LoadWarning> Warnings(int count) {
    std::vector<quillet::LoadWarning> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({"/cal/Work.ics", 10 + i, i % 2 ? "DTSTART" : "", "reason " + std::to_string(i)});
    return out;
}

// Log and Notices are declared before Report, so they exist before its callbacks can run. The
// callbacks capture this, so a copy of a Sinks would still fill the original's vectors.
struct Sinks {
    std::vector<std::string> Log, Notices;
    TLoadReport Report{[this](const std::string& l) { Log.push_back(l); },
                       [this](const std::string& n) { Notices.push_back(n); }};
};

}  // namespace

TEST(LoadReport, NoticeNamesTheFileAndTheCount) {
    struct Case {
        std::string path;
        size_t count;
        std::string text;
    } cases[] = {
        {"/home/ann/cal/Work.ics", 3, "3 lines of Work.ics could not be read and were kept as they are"},
        {"/home/ann/cal/Work.ics", 1, "1 line of Work.ics could not be read and was kept as it is"},
        {"Home.ics", 12, "12 lines of Home.ics could not be read and were kept as they are"},
    };
    // The notice uses only the file name, not its folder. A count of 1 takes the singular wording.
    for (const Case& c : cases) EXPECT_EQ(TLoadReport::NoticeText(c.path, c.count), c.text) << c.count;
}

TEST(LoadReport, LogNamesTheFileTheCountAndTheFirstFewLines) {
    Sinks s;
    const auto warnings = Warnings(7);
    EXPECT_EQ(s.Report.Loaded("/cal/Work.ics", warnings),
              "7 lines of Work.ics could not be read and were kept as they are");
    const std::vector<std::string> expected = {
        "/cal/Work.ics: 7 lines could not be read:",
        "  line 11: DTSTART: reason 1",
        "  line 12: reason 2",
        "  line 13: DTSTART: reason 3",
        "  line 14: reason 4",
        "  line 15: DTSTART: reason 5",
        "  and 2 more",
    };
    EXPECT_EQ(s.Log, expected);
    EXPECT_EQ(s.Notices, std::vector<std::string>{"7 lines of Work.ics could not be read and were kept as they are"});

    // Up to the limit every line is listed, and nothing is said to be left over.
    Sinks few;
    few.Report.Loaded("/cal/Home.ics", Warnings(static_cast<int>(TLoadReport::kLoggedWarnings)));
    // At exactly the limit the log is the header plus one line per warning, with no closing "more"
    // line.
    EXPECT_EQ(few.Log.size(), 1 + TLoadReport::kLoggedWarnings);
    EXPECT_EQ(few.Log.back(), "  line 15: DTSTART: reason 5");
}

TEST(LoadReport, EachFileIsToldOncePerRunAndAFileWithoutWarningsNever) {
    Sinks s;
    // A file with no warnings returns an empty notice and logs nothing.
    EXPECT_EQ(s.Report.Loaded("/cal/Clean.ics", {}), "");
    EXPECT_NE(s.Report.Loaded("/cal/Work.ics", Warnings(2)), "");
    // Reloaded (changed on disk, or synchronised): not told again, not logged again.
    EXPECT_EQ(s.Report.Loaded("/cal/Work.ics", Warnings(3)), "");
    EXPECT_NE(s.Report.Loaded("/cal/Home.ics", Warnings(1)), "");
    EXPECT_EQ(s.Notices.size(), 2u);
    // The log holds 3 lines for Work.ics (header plus 2) and 2 lines for Home.ics (header plus 1).
    EXPECT_EQ(s.Log.size(), 3u + 2u);
    // Without sinks the report still answers.
    TLoadReport quiet;
    EXPECT_EQ(quiet.Loaded("/cal/Work.ics", Warnings(1)), TLoadReport::NoticeText("/cal/Work.ics", 1));
}

TEST(LoadReport, AFailureNamesTheLineAndTheReason) {
    quillet::LibraryError located(quillet::kErrFormat, "Event", "Invalid event format");
    located.SetLocation("/cal/Work.ics", 42, "DTSTART");
    located.SetDetail("no date in \"x\"");
    quillet::LibraryError unlocated(quillet::kErrFileNotFound, "Quillet", "File not found: /cal/Gone.ics");
    quillet::LibraryError lineOnly(quillet::kErrFormat, "iCalendar", "Invalid iCalendar Format");
    lineOnly.SetLocation("", 7, "");
    std::runtime_error other("bad_alloc");
    struct Case {
        const std::exception* error;
        std::string reason;
    } cases[] = {
        {&located, "line 42: DTSTART: Invalid event format (no date in \"x\")"},
        {&unlocated, "File not found: /cal/Gone.ics"},
        {&lineOnly, "line 7: Invalid iCalendar Format"},
        {&other, "bad_alloc"},
    };
    // A fresh Sinks for each case means each log holds exactly one line. A failure goes only to
    // the log and to the returned text, never to the notices.
    for (const Case& c : cases) {
        Sinks s;
        EXPECT_EQ(s.Report.Failed("/cal/Work.ics", *c.error),
                  "An error occured when open calendar file /cal/Work.ics\n" + c.reason);
        EXPECT_EQ(s.Log, std::vector<std::string>{"Cannot load /cal/Work.ics: " + c.reason});
        EXPECT_TRUE(s.Notices.empty());
    }
}
