/*
 * Tests of the time-locale helpers: spotting a 12-hour format, rewriting composite conversions and
 * two-digit years, the output of real en_GB and en_US locales, and the single clock rule with its
 * override. The real-locale tests use locales compiled into a private folder and are skipped where
 * localedef cannot build them.
 */
#include "platform/TimeLocale.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testenv;

TEST(PlatformTimeLocale, AmPmDetection) {
    struct Case {
        const char* format;
        bool ampm;
    } cases[] = {
        {"%H:%M:%S", false}, {"%T", false}, {"%R", false}, {"%I:%M:%S %p", true},
        {"%r", true},        {"%l:%M %P", true}, {"%OH:%OM", false}, {"%%p %H", false},
    };
    // "%%p" is a literal percent sign followed by a p, not a marker. "%OH" still reads the 24-hour
    // clock.
    for (const auto& c : cases) EXPECT_EQ(platform::UsesAmPm(c.format), c.ampm) << c.format;
}

TEST(PlatformTimeLocale, ExpandsCompositesAndWidensYear) {
    EXPECT_EQ(platform::ExpandTimeFormat("%T"), "%H:%M:%S");
    // %D expands to its parts, while "%%T" is literal text and stays as it is.
    EXPECT_EQ(platform::ExpandTimeFormat("%D %%T"), "%m/%d/%y %%T");
    EXPECT_EQ(platform::WidenYear("%d/%m/%y"), "%d/%m/%Y");
    EXPECT_EQ(platform::WidenYear("%d.%m.%Y"), "%d.%m.%Y");
    // "%%y" is a literal percent sign and y, not a year conversion, so it is not widened.
    EXPECT_EQ(platform::WidenYear("%%y"), "%%y");
}

// Real locales, compiled into a private folder: the machine need not have them installed.
class PlatformTimeLocaleReal : public ::testing::Test {
protected:
    void SetUp() override {
        if (CompiledLocales().empty()) GTEST_SKIP() << "localedef cannot build en_GB/en_US here";
    }
};

TEST_F(PlatformTimeLocaleReal, DayMonthYearAndTwelveHourLocales) {
    // LOCPATH and LC_ALL are both set before each TTimeLocale is made, since the locale is
    // resolved when it is constructed.
    ScopedEnv locpath("LOCPATH", CompiledLocales());
    // This is 9 December 2024, 14:05:07: tm_year counts from 1900 and tm_mon from 0, so 11 is
    // December.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 9;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    tm.tm_sec = 7;
    {
        ScopedEnv lc("LC_ALL", "en_GB.UTF-8");
        platform::TTimeLocale gb;
        // Day first, and the year comes out with four digits even where the locale's own format
        // has two.
        EXPECT_EQ(gb.Format(gb.ShortDateFormat(), tm), "09/12/2024");
        EXPECT_EQ(gb.Format(gb.LongTimeFormat(), tm), "14:05:07");
        EXPECT_FALSE(platform::UsesAmPm(gb.LongTimeFormat()));
    }
    {
        ScopedEnv lc("LC_ALL", "en_US.UTF-8");
        platform::TTimeLocale us;
        EXPECT_EQ(us.Format(us.ShortDateFormat(), tm), "12/09/2024");
        // The US long time runs on the 12-hour clock, so 14:05:07 is shown as 02:05:07 PM.
        EXPECT_EQ(us.Format(us.LongTimeFormat(), tm), "02:05:07 PM");
        EXPECT_TRUE(platform::UsesAmPm(us.LongTimeFormat()));
    }
    {
        ScopedEnv lc("LC_ALL", "xx_NOWHERE.UTF-8");
        platform::TTimeLocale fallback;
        // An unknown locale falls back to "C", whose month-first date is widened to 12/09/2024 and
        // whose time stays on the 24-hour clock.
        EXPECT_EQ(fallback.Format(fallback.ShortDateFormat(), tm), "12/09/2024");
        EXPECT_EQ(fallback.Format(fallback.LongTimeFormat(), tm), "14:05:07");
    }
}

// Every time of day shown to the user comes from this one rule: two digits each, "am"/"pm" on the
// 12-hour clock; a replaced decision holds for the user's clock and for any locale alike.
TEST(PlatformTimeLocale, ClockTextOnEitherClock) {
    const struct {
        int Hour, Minute;
        const char* Twelve;
        const char* TwentyFour;
    } cases[] = {{0, 0, "12:00 am", "00:00"}, {9, 5, "09:05 am", "09:05"}, {12, 0, "12:00 pm", "12:00"},
                 {12, 30, "12:30 pm", "12:30"}, {23, 59, "11:59 pm", "23:59"}};
    // Midnight is 12 am and noon is 12 pm, while the 24-hour form pads the hour to two digits.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ClockText(c.Hour, c.Minute, true), c.Twelve);
        EXPECT_EQ(platform::ClockText(c.Hour, c.Minute, false), c.TwentyFour);
    }
    const platform::TTimeLocale c("C");
    EXPECT_FALSE(platform::TwelveHourClock(c));  // "%H:%M:%S"
    for (bool twelve : {true, false}) {
        // Forcing the decision overrides even the "C" locale, which on its own gives the 24-hour
        // clock.
        platform::SetUserClockTwelveHour(twelve);
        EXPECT_EQ(platform::UserClockTwelveHour(), twelve);
        EXPECT_EQ(platform::TwelveHourClock(c), twelve);
        EXPECT_EQ(platform::ClockText(14, 5), twelve ? "02:05 pm" : "14:05");
    }
    // nullopt goes back to the locale's decision, so later tests see it again.
    platform::SetUserClockTwelveHour(std::nullopt);
    EXPECT_FALSE(platform::TwelveHourClock(c));
}
