#include "pellmor/CommandLine.h"
#include "platform/SyncReport.h"

#include <gtest/gtest.h>

using namespace pellmor;
using namespace platform;

TEST(PellmorCommandLine, ThePartsAreFoundAtTheAccessCode) {
    struct Case {
        const char* argument;
        std::uint64_t handle;
        const char* password;
        bool fromInput;
    };
    const Case cases[] = {
        {"123vedovide*", 123, "", true},                      // the password comes on standard input
        {"123vedovidesecret*", 123, "secret", false},          // the old form still works
        {"4294967296vedovidea b c*", 4294967296u, "a b c", false},  // blanks pass unchanged
        {"7vedovidepw*vedovideignored", 7, "pw", false},       // further parts are ignored
    };
    for (const Case& c : cases) {
        TCommandLine parsed;
        ASSERT_NO_THROW(ParseCommandLine(c.argument, parsed)) << c.argument;
        EXPECT_EQ(c.handle, parsed.Handle) << c.argument;
        EXPECT_EQ(c.password, parsed.Password) << c.argument;
        EXPECT_EQ(c.fromInput, parsed.PasswordFromInput) << c.argument;
    }
    // Refused, with the handle parsed so far kept for the report.
    const std::pair<const char*, std::uint64_t> bad[] = {
        {"123*", 0}, {"", 0}, {"12xvedovide*", 0}, {"vedovide*", 0}, {"-1vedovide*", 0}, {"55vedovide", 55}};
    for (const auto& [argument, handle] : bad) {
        TCommandLine parsed;
        EXPECT_THROW(ParseCommandLine(argument, parsed), std::runtime_error) << argument;
        EXPECT_EQ(handle, parsed.Handle) << argument;
    }
}

TEST(PellmorReport, OneLinePerCalendarThatChangedOrFailed) {
    const std::vector<TCalendarOutcome> all = {
        {"Both", "", true, true},
        {"Down", "", true, false},
        {"Up", "", false, true},
        {"Quiet", "", false, false},
        {"Broken", "line one\r\nline two\n", true, false},
    };
    EXPECT_EQ("True\r\nBoth synced successfully.\r\nDown(local) is updated.\r\nUp is uploaded successfully."
              "\r\nBroken sync error:line oneline two;",
              BuildReport(all));
    // Only a calendar without an error that brought new data makes it "True".
    EXPECT_EQ("False\r\nUp is uploaded successfully.\r\nBroken sync error:x;",
              BuildReport({{"Up", "", false, true}, {"Broken", "x", true, true}, {"Quiet", "", false, false}}));
    EXPECT_EQ("False", BuildReport({}));
    // What the user must know of a calendar comes after its outcome, one line each.
    TCalendarOutcome damaged{"Work", "", true, false, "the file did not\r\nread cleanly", {"Lunch (kept in a)", "Gym"}};
    EXPECT_EQ("True\r\nWork(local) is updated.\r\nWork needs attention: the file did notread cleanly;"
              "\r\nWork conflict: Lunch (kept in a);\r\nWork conflict: Gym;",
              BuildReport({damaged}));
    EXPECT_EQ("execError:no list here", ExecErrorReport("no list\r\n here"));
}
