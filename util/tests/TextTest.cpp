// The shared text helpers: each caller relies on the exact grammar, so the edges are pinned here.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "util/Text.h"

namespace {

TEST(UtilText, TrimTakesOnlyTheGivenCharactersFromTheEnds) {
    EXPECT_EQ(util::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(util::Trim(" \t a \t", " "), "\t a \t");
    EXPECT_EQ(util::TrimLeft(" \t a ", " \t"), "a ");
    EXPECT_EQ(util::TrimRight(" a \t ", " "), " a \t");
    EXPECT_EQ(util::Trim("   "), "");
    EXPECT_EQ(util::Trim(""), "");
}

TEST(UtilText, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(util::EqualsIgnoreCase("VEvent", "vevent"));
    EXPECT_FALSE(util::EqualsIgnoreCase("vevent", "vevents"));
    // Bytes of other characters are compared as they are: "É" and "é" differ.
    EXPECT_FALSE(util::EqualsIgnoreCase("\xC3\x89", "\xC3\xA9"));
    // '@' and '`' sit next to the letters and are not their cases.
    EXPECT_FALSE(util::EqualsIgnoreCase("@", "`"));
}

TEST(UtilText, IntegerGrammar) {
    struct Case {
        std::string_view text;
        std::optional<long long> value;  // nullopt: not a number of this grammar
        bool hex;
    };
    const Case cases[] = {
        {"0", 0, false},          {"-12", -12, false},        {"+7", 7, false},
        {"$FF", 255, true},       {"$ff", 255, true},         {"0x1A", 26, true},
        {"0X1a", 26, true},       {"-$10", -16, true},        {"$FFFFFFFF", 4294967295LL, true},
        {"4294967295", 4294967295LL, false},                  {"4294967296", std::nullopt, false},
        {"$100000000", std::nullopt, true},                   {"", std::nullopt, false},
        {"-", std::nullopt, false}, {"$", std::nullopt, true}, {"0x", std::nullopt, true},
        {" 1", std::nullopt, false}, {"1 ", std::nullopt, false}, {"12a", std::nullopt, false},
        {"$-1", std::nullopt, true}, {"1.5", std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto n = util::ReadIntegerText(c.text);
        ASSERT_EQ(n.has_value(), c.value.has_value()) << "'" << c.text << "'";
        if (!n) continue;
        EXPECT_EQ(n->Value(), *c.value) << "'" << c.text << "'";
        EXPECT_EQ(n->hex, c.hex) << "'" << c.text << "'";
    }
}

}  // namespace
