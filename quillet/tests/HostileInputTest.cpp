// Pathological but valid input: the library must end promptly, within bounded memory, and keep
// what it read. Sizes are chosen so that linear work takes a fraction of a second while work
// quadratic in the size would take many minutes and run into ctest's timeout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "quillet/ContentLines.h"
#include "quillet/RecurExpansion.h"
#include "quillet/iCalendar.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// One event of the given extra lines, with a fixed start and end.
std::string OneEventText(const std::string& lines) {
    return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:h\r\nSUMMARY:outer\r\nDTSTART:20200101T100000Z\r\n"
           "DTEND:20200101T110000Z\r\n" +
           lines + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The calendar written, then read again: what a save and a load give.
iCalendarPtr Reread(const iCalendarPtr& cal) {
    auto again = iCalendar::Create();
    again->TryParse(cal->ToString());
    return again;
}

}  // namespace

// ---- nesting ---------------------------------------------------------------------------------

TEST(HostileInput, DeeplyNestedUnknownBlocksAreKeptWhole) {
    // Blocks the library does not model are kept as text, never descended into: depth costs no
    // stack. 100,000 levels; a property after the inner ENDs still belongs to the outer block.
    const int depth = 100000;
    std::string block;
    for (int i = 0; i < depth; ++i) block += "BEGIN:X-FOO\r\n";
    block += "X-IN:1\r\n";
    for (int i = 1; i < depth; ++i) block += "END:X-FOO\r\n";
    block += "SUMMARY:inside\r\nEND:X-FOO\r\n";
    const std::string written = block.substr(0, block.size() - 2);  // as a writer puts it, no last CRLF

    auto keptAsRead = [&](const XPropList& list, const std::string& text) {
        ASSERT_EQ(list.Count(), 1);
        EXPECT_TRUE(list.Item(1)->IsComponent);
        EXPECT_EQ(list.Item(1)->Name, "X-FOO");
        size_t at = text.find("BEGIN:X-FOO");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(text.compare(at, written.size(), written), 0);
    };
    auto top = Parse(block + "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20200101T100000Z\r\nEND:VEVENT\r\n");
    keptAsRead(top->XProp(), top->ToString());
    EXPECT_EQ(top->Events().Count(), 1);
    keptAsRead(Reread(top)->XProp(), Reread(top)->ToString());

    auto inEvent = iCalendar::Create();
    inEvent->TryParse(OneEventText(block));
    ASSERT_EQ(inEvent->Events().Count(), 1);
    auto ev = inEvent->Events().Item(1);
    EXPECT_EQ(ev->Summary()->Value(), "outer");
    keptAsRead(ev->XProp(), inEvent->ToString());
    auto again = Reread(inEvent);
    keptAsRead(again->Events().Item(1)->XProp(), again->ToString());
}

TEST(HostileInput, ANestedComponentOfTheSameKindStaysInsideItsParent) {
    // A VEVENT inside a VEVENT is not one of the calendar's events: it stays with the outer one,
    // and nothing after it leaks into the calendar.
    auto cal = Parse("BEGIN:VEVENT\r\nUID:outer\r\nDTSTART:20200101T100000Z\r\nBEGIN:VEVENT\r\nUID:inner\r\n"
                     "END:VEVENT\r\nSUMMARY:kept\r\nEND:VEVENT\r\n");
    ASSERT_EQ(cal->Events().Count(), 1);
    auto ev = cal->Events().Item(1);
    EXPECT_EQ(ev->UID()->Value(), "outer");
    EXPECT_EQ(ev->Summary()->Value(), "kept");
    ASSERT_EQ(ev->XProp().Count(), 1);
    EXPECT_EQ(ev->XProp().Item(1)->Value, "UID:inner");
    EXPECT_EQ(cal->XProp().Count(), 0);
}
