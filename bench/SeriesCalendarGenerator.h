#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace orvelle::bench {

// What one generated series calendar holds.
struct SeriesMix {
    int events = 0;     // VEVENTs, overrides included
    int series = 0;     // recurring masters
    int overrides = 0;  // instances with a RECURRENCE-ID
    int alarms = 0;
    int todos = 0;
};

// The other mix the scale figures are checked with, unlike CalendarGenerator's mostly single
// meetings: most events are recurring series in one of four zones (VTIMEZONE in the file), many
// with edited instances (RECURRENCE-ID) that keep their slot and change their text, long
// descriptions folded over many lines, one or two alarms on half of them, X-properties as desktop
// programs write them, and a to-do for every fifth event. The same seed and size give the same bytes.
class SeriesCalendarGenerator {
public:
    explicit SeriesCalendarGenerator(std::uint32_t seed = 20250101u) : rng_(seed) {}

    // A whole VCALENDAR with `events` VEVENTs, CRLF line ends, folded at 75 octets.
    std::string Generate(int events);
    const SeriesMix& Mix() const { return mix_; }

private:
    int Pick(int n);  // 0 .. n-1
    bool Chance(int percent);
    std::string Paragraph(int sentences);
    void AppendSeries(std::string& out, int index, int instances);
    void AppendTodo(std::string& out, int index);

    std::mt19937 rng_;
    SeriesMix mix_;
};

}  // namespace orvelle::bench
