// quillet_gen N OUT.ics [SEED] [--series]: writes a generated calendar of N events for the scale
// benchmarks; --series takes the other mix (recurring series with edited instances, long texts,
// alarms and to-dos) instead of the mostly single meetings.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CalendarGenerator.h"
#include "SeriesCalendarGenerator.h"

int main(int argc, char** argv) {
    // --series counts only as the last argument. Dropping it from argc lets the check below see
    // the positional arguments alone, so argv[3] is still the seed.
    bool series = argc > 1 && std::strcmp(argv[argc - 1], "--series") == 0;
    if (series) --argc;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: quillet_gen N OUT.ics [SEED] [--series]\n");
        return 2;
    }
    char* end = nullptr;
    long n = std::strtol(argv[1], &end, 10);
    // end must reach the string's end, so trailing text such as "10k" is refused; the upper bound
    // keeps n within int for Generate.
    if (*end != '\0' || n < 0 || n > 10'000'000) {
        std::fprintf(stderr, "quillet_gen: invalid event count '%s'\n", argv[1]);
        return 2;
    }
    // Without a fourth argument, each generator's default constructor is used.
    const bool seeded = argc == 4;
    // Only the low 32 bits of the parsed value are kept.
    const auto seed = seeded ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 0u;
    std::string text;
    std::string summary;
    char buf[256];
    if (series) {
        orvelle::bench::SeriesCalendarGenerator gen = seeded ? orvelle::bench::SeriesCalendarGenerator(seed)
                                                              : orvelle::bench::SeriesCalendarGenerator();
        text = gen.Generate(static_cast<int>(n));
        const auto& m = gen.Mix();
        std::snprintf(buf, sizeof buf, "%d events (%d series, %d edited instances), %d alarms, %d to-dos", m.events,
                      m.series, m.overrides, m.alarms, m.todos);
        summary = buf;
    } else {
        orvelle::bench::CalendarGenerator gen = seeded ? orvelle::bench::CalendarGenerator(seed)
                                                       : orvelle::bench::CalendarGenerator();
        text = gen.Generate(static_cast<int>(n));
        const auto& m = gen.Mix();
        std::snprintf(buf, sizeof buf,
                      "%d events; %d recurring, %d all-day, %d zoned, %d with alarm, %d with EXDATE, %d with UNTIL",
                      m.events, m.recurring, m.allDay, m.zoned, m.alarms, m.withExdate, m.withUntil);
        summary = buf;
    }
    FILE* f = std::fopen(argv[2], "wb");
    // A failure in opening the file, writing all its bytes or closing it is reported through
    // perror and exits with 1.
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    // The per-event average is printed as 0 when n is 0, which avoids dividing by zero.
    std::printf("%s: %zu bytes (%.0f bytes/event); %s\n", argv[2], text.size(), n ? double(text.size()) / n : 0.0,
                summary.c_str());
    return 0;
}
