#include <gtest/gtest.h>

#include "quillet/internal/ContentLines.h"

using namespace quillet;

namespace {
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : ParseContentLines(text)) out.emplace_back(e.Name, e.Value);
    return out;
}
using P = std::vector<std::pair<std::string, std::string>>;
}  // namespace

TEST(ContentLines, LineEndsAndUnfolding) {
    EXPECT_EQ(Pairs("A:1\r\nB:2\r\n"), (P{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(Pairs("A:1\nB:2\n"), (P{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(Pairs("A:1\r\nB:2\nC:3\r\n"), (P{{"A", "1"}, {"B", "2"}, {"C", "3"}})) << "LF alone, among CRLF";
    EXPECT_EQ(Pairs("A:1\rB:2\r"), (P{{"A", "1\rB:2\r"}})) << "CR alone does not end a line";
    EXPECT_EQ(Pairs("DESCRIPTION:ab\r\n cd\r\n  ef\r\n"), (P{{"DESCRIPTION", "abcd ef"}}));
    EXPECT_EQ(Pairs("DESCRIPTION:ab\r\n\tcd\r\n"), (P{{"DESCRIPTION", "abcd"}}));
    // A blank just before a fold is part of the value (writers fold at any octet).
    EXPECT_EQ(Pairs("SUMMARY:two \r\n words\r\n"), (P{{"SUMMARY", "two words"}}));
    EXPECT_EQ(Pairs("  SUMMARY:x  \r\n"), (P{{"SUMMARY", "x  "}})) << "a value keeps its trailing blanks";
    EXPECT_EQ(Pairs("\r\n  A:1\r\n"), (P{{"A", "1"}})) << "blanks folded onto an empty line";
    EXPECT_EQ(ParseContentLines("BEGIN:VEVENT \r\nUID:1\r\nEND:VEVENT  \r\n").size(), 1u);
    EXPECT_EQ(Pairs("no colon here\r\nA:1\r\n"), (P{{"A", "1"}}));
}

TEST(ContentLines, LinesOfAnyLengthAreWalkedWhole) {
    // Line lengths are noted in 16 bits; a longer line is found by its end instead. Lines on either
    // side of that limit, unfolded and folded, with a line after them that must still be found.
    for (size_t n : {size_t{65533}, size_t{65534}, size_t{65535}, size_t{65536}, size_t{200000}}) {
        const std::string value(n - 2, 'x');  // "A:" makes the line n long
        std::string folded;
        for (size_t i = 0; i < value.size(); i += 74) folded += (i ? "\r\n " : "") + value.substr(i, 74);
        for (const std::string& written : {value, folded}) {
            const std::string lines = "A:" + written + "\r\nB:2\r\n";
            EXPECT_EQ(Pairs(lines), (P{{"A", value}, {"B", "2"}})) << n;
            auto block = ParseContentLines("BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\nC:3\r\n");
            ASSERT_EQ(block.size(), 2u) << n;
            EXPECT_EQ(block[0].Value, "A:" + value + "\r\nB:2") << n;
            EXPECT_EQ(block[1].Value, "3") << n;
        }
    }
}

TEST(ContentLines, Components) {
    auto entries = ParseContentLines(
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
        "END:VEVENT\r\nBEGIN:VTODO\r\nUID:2\r\n");
    ASSERT_EQ(entries.size(), 2u) << "an unterminated component at the end is closed there, not dropped";
    EXPECT_TRUE(entries[0].IsComponent);
    EXPECT_EQ(entries[0].Name, "VEVENT");
    EXPECT_EQ(entries[0].Value, "UID:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM");
    EXPECT_EQ(entries[0].Line, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[0].InnerLines().LineOf(i), 3 + i);
    // Folded and skipped lines are counted: the line after them is where the file has it.
    auto folded = ParseContentLines("BEGIN:VEVENT\r\nA:1\r\n 2\r\n\r\nB:3\r\nC:4\r\nEND:VEVENT\r\n");
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0].InnerLines().LineOf(0), 2);
    EXPECT_EQ(folded[0].InnerLines().LineOf(1), 5);
    EXPECT_EQ(folded[0].InnerLines().LineOf(2), 6);
    EXPECT_EQ(entries[1].Name, "VTODO");
    EXPECT_EQ(entries[1].Value, "UID:2");
}

TEST(ContentLines, ParametersTravelBesideNameAndValue) {
    struct Case {
        const char* line;
        const char* name;
        const char* value;
        const char* params;
        const char* raw;
    } cases[] = {
        {"DTSTART;TZID=Europe/Berlin:20070101T100000", "DTSTART", "TZID=Europe/Berlin;DATE=20070101T100000",
         ";TZID=Europe/Berlin", "20070101T100000"},
        {"DTSTART;VALUE=DATE:20070101", "DTSTART", "20070101", ";VALUE=DATE", "20070101"},
        {"X-WR-CALNAME;VALUE=TEXT:Work", "X-WR-CALNAME", "Work", ";VALUE=TEXT", "Work"},
        {"ATTENDEE;CN=\"Ann Lee\";PARTSTAT=ACCEPTED:mailto:ann@example.com", "ATTENDEE",
         "mailto:ann@example.com", ";CN=\"Ann Lee\";PARTSTAT=ACCEPTED", "mailto:ann@example.com"},
        // A colon inside a quoted parameter value does not end the parameters.
        {"DESCRIPTION;ALTREP=\"cid:x\":See: here", "DESCRIPTION", "See: here", ";ALTREP=\"cid:x\"",
         "See: here"},
        {"URL:http://example.com/a;b", "URL", "http://example.com/a;b", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto e = ParseContentLines(c.line);
        ASSERT_EQ(e.size(), 1u) << c.line;
        EXPECT_EQ(e[0].Name, c.name) << c.line;
        EXPECT_EQ(e[0].Value, c.value) << c.line;
        EXPECT_EQ(e[0].Params, c.params) << c.line;
        EXPECT_EQ(e[0].RawValue, c.raw) << c.line;
        EXPECT_EQ(e[0].ToString(), c.line) << "written back as read";
    }
    EXPECT_EQ(FindParam(";CN=\"Ann Lee\";PARTSTAT=ACCEPTED", "cn"), "Ann Lee");
}

// The parameters are scanned several bytes at a time: the colon that ends them, a quote, and a
// TZID (in any case, anywhere before the value) are found wherever they fall in such a group,
// and a 'z' or quote that is no such mark changes nothing.
TEST(ContentLines, ParameterMarksAreFoundAtEveryOffset) {
    struct Case {
        const char* params;  // after the pad; "P" in it is replaced by the pad as well
        bool zoned;
    } cases[] = {
        {";X-A=1", false},
        {";TZID=Zone/A", true},
        {";tzId=Zone/A", true},
        {";X-Z=zz;Q=\"z:z\"", false},
        {";Q=\"a:b\";TZID=Zone/B", true},
        {";ALTREP=\"cid:P\"", false},
        {";X-TZI=1;X-ZID=2;TZ=3", false},
        {";X-P=TZID", true},
    };
    for (const Case& c : cases) {
        for (size_t pad = 0; pad <= 17; ++pad) {
            std::string params = c.params;
            const std::string fill(pad, 'x');
            for (size_t at; (at = params.find('P')) != std::string::npos;) params.replace(at, 1, fill);
            params.insert(params.find('=') + 1, fill);
            const std::string line = "X-PROP" + params + ":v:1;z";
            SCOPED_TRACE(line);
            auto e = ParseContentLines(line);
            ASSERT_EQ(e.size(), 1u);
            EXPECT_EQ(e[0].Name, "X-PROP");
            EXPECT_EQ(e[0].Params, params);
            EXPECT_EQ(e[0].RawValue, "v:1;z");
            const std::string first = params.substr(1, params.find(';', 1) - 1);
            EXPECT_EQ(e[0].Value, c.zoned ? first + ";DATE=v:1;z" : "v:1;z");
        }
    }
}

TEST(ContentLines, FoldingKeepsLinesWithin75OctetsAndCharactersWhole) {
    auto fold = [](const std::string& line) {
        std::string out;
        AppendFolded(out, line);
        return out;
    };
    std::string exact(75, 'x');
    EXPECT_EQ(fold(exact), exact + "\r\n");
    // 76 characters, first colon at position 12: a 12-character line and one continuation.
    std::string line = "DESCRIPTION:" + std::string(64, 'a');
    EXPECT_EQ(fold(line), "DESCRIPTION:\r\n " + std::string(64, 'a') + "\r\n");
    std::string hundred(100, 'b');
    EXPECT_EQ(fold("DESCRIPTION:" + hundred),
              "DESCRIPTION:\r\n " + hundred.substr(0, 74) + "\r\n " + hundred.substr(74) + "\r\n");

    std::string emoji;
    for (int i = 0; i < 40; ++i) emoji += "\xF0\x9F\x98\x80";  // 160 octets
    std::string folded = fold("SUMMARY:" + emoji);
    std::string unfolded;
    size_t pos = 0;
    while (pos < folded.size()) {
        size_t end = folded.find("\r\n", pos);
        std::string phys = folded.substr(pos, end - pos);
        EXPECT_LE(phys.size(), 75u);
        // Every physical line holds whole characters.
        std::string body = pos == 0 ? phys : phys.substr(1);
        if (pos != 0) {
            EXPECT_EQ(body.size() % 4, 0u) << phys;
        }
        unfolded += body;
        pos = end + 2;
    }
    EXPECT_EQ(unfolded, "SUMMARY:" + emoji);

    // A long parameter list before the colon is folded too.
    std::string longHead = "ATTENDEE;CN=\"" + std::string(80, 'n') + "\":mailto:a@b";
    std::string out = fold(longHead);
    for (size_t p = 0, e; (e = out.find("\r\n", p)) != std::string::npos; p = e + 2)
        EXPECT_LE(e - p, 75u);
    auto back = ParseContentLines(out);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].ToString(), longHead);
}

TEST(ContentLines, KeywordLists) {
    EXPECT_EQ(IndexInList("TENTATIVE|CONFIRMED|CANCELLED", "CANCELLED"), 2);
    EXPECT_EQ(IndexInList("TENTATIVE|CONFIRMED|CANCELLED", "cancelled"), -1);
    EXPECT_EQ(ItemInList("DF|SU|MO|TU|WE|TH|FR|SA", 2), "MO");
}
