// A calendar written elsewhere is written back as it was read: a save adds no status and no time
// stamp, keeps floating times floating with the wall time read and every rule part, and a second
// save is the first, byte for byte. The files are split by this test's own reading, not the
// library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::ScopedTZ;

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The logical lines of a text: physical lines ended by LF or CRLF, a line that starts with a
// blank or a tab continuing the one before.
std::vector<std::string> Unfold(const std::string& text) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        if (!out.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) out.back() += line.substr(1);
        else out.push_back(line);
    }
    return out;
}

struct Line {
    std::string name, params, value;  // name in upper case; params as written, ";A=1;B=2"
};

Line Split(const std::string& text) {
    Line l;
    size_t i = 0;
    while (i < text.size() && text[i] != ';' && text[i] != ':') ++i;
    l.name = Upper(text.substr(0, i));
    bool quoted = false;
    size_t p = i;
    for (; p < text.size(); ++p) {
        if (text[p] == '"') quoted = !quoted;
        else if (text[p] == ':' && !quoted) break;
    }
    l.params = text.substr(i, p - i);
    l.value = p < text.size() ? text.substr(p + 1) : "";
    return l;
}

// An event or to-do with its own lines (those of its alarms are not its own).
struct Item {
    std::string kind;
    std::vector<Line> lines;
};

std::vector<Item> Items(const std::string& text) {
    std::vector<Item> out;
    std::vector<std::string> open;
    size_t depth = 0;  // how many blocks are open around the current item's own lines; 0 for none
    for (const std::string& raw : Unfold(text)) {
        const Line l = Split(raw);
        if (l.name == "BEGIN") {
            open.push_back(Upper(l.value.substr(0, l.value.find_last_not_of(' ') + 1)));
            if (depth == 0 && (open.back() == "VEVENT" || open.back() == "VTODO")) {
                out.push_back({open.back(), {}});
                depth = open.size();
            }
        } else if (l.name == "END") {
            if (!open.empty()) open.pop_back();
            if (open.size() < depth) depth = 0;
        } else if (depth != 0 && open.size() == depth) {
            out.back().lines.push_back(l);
        }
    }
    return out;
}

bool Has(const Item& item, const std::string& name) {
    return std::any_of(item.lines.begin(), item.lines.end(), [&](const Line& l) { return l.name == name; });
}

// The names of the parts of every rule line, upper case.
std::multiset<std::string> RuleParts(const Item& item) {
    std::multiset<std::string> parts;
    for (const Line& l : item.lines) {
        if (l.name != "RRULE" && l.name != "EXRULE") continue;
        for (size_t pos = 0; pos <= l.value.size();) {
            size_t semi = l.value.find(';', pos);
            if (semi == std::string::npos) semi = l.value.size();
            const std::string part = l.value.substr(pos, semi - pos);
            if (!part.empty()) parts.insert(l.name + ":" + Upper(part.substr(0, part.find('='))));
            pos = semi + 1;
        }
    }
    return parts;
}

// Floating date-times of each property: no TZID, not a date, no "Z"; seconds added where missing.
std::map<std::string, std::multiset<std::string>> FloatingTimes(const Item& item) {
    static const std::set<std::string> kinds = {"DTSTART", "DTEND", "DUE", "RECURRENCE-ID", "EXDATE", "RDATE"};
    std::map<std::string, std::multiset<std::string>> out;
    for (const Line& l : item.lines) {
        const std::string params = Upper(l.params);
        if (!kinds.count(l.name) || params.find("TZID") != std::string::npos) continue;
        for (size_t pos = 0; pos <= l.value.size();) {
            size_t comma = l.value.find(',', pos);
            if (comma == std::string::npos) comma = l.value.size();
            std::string v = l.value.substr(pos, comma - pos);
            v = v.substr(0, v.find('/'));
            while (!v.empty() && v.back() == ' ') v.pop_back();
            if (v.size() >= 13 && v[8] == 'T' && Upper(v).back() != 'Z') out[l.name].insert(v.size() == 13 ? v + "00" : v);
            pos = comma + 1;
        }
    }
    return out;
}

TEST(WriteBack, CorpusCalendarsComeBackAsTheyWereRead) {
    const fs::path root = fs::path(ORVELLE_CORPUS_DIR);
    const std::vector<fs::path> files = test::CalendarFiles(root);
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    // A zone with daylight time, where a floating time and its UTC equivalent differ.
    ScopedTZ tz("America/New_York");
    test::TempDir tmp;
    int checked = 0;  // files whose events and to-dos were compared
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).string();
        auto cal = iCalendar::Create();
        try {
            cal->LoadFromFile(file.string());
        } catch (const LibraryError&) {
            continue;  // text without a component; the round-trip test covers it
        }
        const std::string first = tmp.File("first.ics"), second = tmp.File("second.ics");
        cal->SaveToFile(first);
        auto again = iCalendar::Create();
        again->LoadFromFile(first);
        again->SaveToFile(second);
        const std::string firstText = test::ReadFile(first);
        EXPECT_TRUE(firstText == test::ReadFile(second)) << name << ": a second save differs from the first";

        // A save writes the events first, then the to-dos, each kind in the order read.
        std::vector<Item> read = Items(test::ReadFile(file.string())), saved = Items(firstText);
        auto byKind = [](std::vector<Item>& items) {
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.kind < b.kind; });
        };
        byKind(read);
        byKind(saved);
        if (read.size() != saved.size()) {
            // Blocks whose ENDs are missing or misspelt are closed by the library's own rules,
            // which this test's reading does not repeat; such a file warns of it.
            EXPECT_FALSE(cal->LoadWarnings().empty())
                << name << ": " << read.size() << " events and to-dos read, " << saved.size() << " saved";
            continue;
        }
        ++checked;
        for (size_t i = 0; i < read.size(); ++i) {
            const std::string where = name + " " + read[i].kind + " #" + std::to_string(i + 1);
            for (const char* stamp : {"STATUS", "CREATED", "LAST-MODIFIED"})
                EXPECT_FALSE(Has(saved[i], stamp) && !Has(read[i], stamp)) << where << " gained " << stamp;
            const auto before = RuleParts(read[i]), after = RuleParts(saved[i]);
            for (const std::string& part : before)
                EXPECT_GE(after.count(part), before.count(part)) << where << " lost rule part " << part;
            auto floating = FloatingTimes(saved[i]);
            for (const auto& [prop, values] : FloatingTimes(read[i]))
                for (const std::string& v : values)
                    EXPECT_GE(floating[prop].count(v), values.count(v)) << where << " " << prop << ":" << v << " no longer floats";
        }
    }
    EXPECT_GT(checked, 0);
}

// A floating weekly series at 18:30 across the changes to daylight time of several zones.
const char kFloatingSeries[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:gym\r\nSUMMARY:Gym\r\n"
    "DTSTART:20260301T183000\r\nDTEND:20260301T193000\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\n"
    "EXDATE:20260315T183000\r\nRDATE:20260502T183000\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20260301T180000\r\nEND:VALARM\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:gym\r\nSUMMARY:Gym later\r\nRECURRENCE-ID:20260412T183000\r\n"
    "DTSTART:20260412T200000\r\nDTEND:20260412T210000\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:t\r\nDUE:20260329T023000\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";

std::vector<std::string> Occurrences(iCalendar& cal) {
    std::vector<std::string> out;
    for (const auto& ev : cal.QueryEvent(test::DV(2026, 2, 20), test::DV(2026, 5, 10)))
        for (const auto& p : ev->Periods()) out.push_back(test::Iso(p->StartTime()->Value()));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WriteBack, FloatingSeriesKeepsItsWallTimesThroughASaveInEveryZone) {
    const std::vector<std::string> expected = {
        "2026-03-01T18:30:00", "2026-03-08T18:30:00", "2026-03-22T18:30:00", "2026-03-29T18:30:00",
        "2026-04-05T18:30:00", "2026-04-12T20:00:00", "2026-04-19T18:30:00", "2026-05-02T18:30:00"};
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(zone);
        ScopedTZ tz(zone);
        test::TempDir tmp;
        const std::string path = tmp.File("gym.ics");
        test::WriteFile(path, kFloatingSeries);
        auto cal = iCalendar::Create();
        cal->LoadFromFile(path);
        EXPECT_EQ(Occurrences(*cal), expected);
        cal->SaveToFile(path);
        const std::string saved = test::ReadFile(path);
        for (const char* line : {"DTSTART:20260301T183000\r\n", "DTEND:20260301T193000\r\n", "EXDATE:20260315T183000\r\n",
                                 "RDATE:20260502T183000\r\n", "RECURRENCE-ID:20260412T183000\r\n",
                                 "TRIGGER;VALUE=DATE-TIME:20260301T180000\r\n",
                                 // 02:30 on 29 March does not exist in Berlin; it is still what was written
                                 "DUE:20260329T023000\r\n"})
            EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
        auto reloaded = iCalendar::Create();
        reloaded->LoadFromFile(path);
        EXPECT_EQ(Occurrences(*reloaded), expected);
    }
}

TEST(WriteBack, UnknownRulePartsAreKeptAndNamedInAWarning) {
    ScopedTZ tz("UTC");
    auto cal = test::Parse("BEGIN:VEVENT\r\nUID:r\r\nDTSTART:20191003T100000Z\r\n"
                           "RRULE:FREQ=WEEKLY;UNTL=20191023;BYDAY=TH;X-Kind=Mixed\r\nEND:VEVENT\r\n");
    auto ev = cal->Events().Item(1);
    EXPECT_EQ(ev->RRule().Item(1)->UnknownParts(), "UNTL=20191023;X-Kind=Mixed");
    const std::string text = ev->ToString() + "\r\n";
    EXPECT_NE(text.find(";UNTL=20191023;X-Kind=Mixed\r\n"), std::string::npos) << text;
    ASSERT_EQ(cal->LoadWarnings().size(), 1u);
    EXPECT_EQ(cal->LoadWarnings()[0].Property, "RRULE");
    EXPECT_EQ(cal->LoadWarnings()[0].Line, 5);
    EXPECT_NE(cal->LoadWarnings()[0].Message.find("UNTL=20191023"), std::string::npos);
    // The expansion goes on without it: the misspelt limit ends nothing.
    ev->ComputePeriods(test::DV(2019, 10, 1), test::DV(2019, 12, 1));
    EXPECT_EQ(ev->Periods().Count(), 9);
}

}  // namespace
}  // namespace quillet
