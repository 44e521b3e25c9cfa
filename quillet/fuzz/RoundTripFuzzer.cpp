// Load, save, load, save: the saved text of a calendar must read back to the same text, byte for
// byte (a save stamps nothing). Then a year of occurrences and alarms is asked for, so that
// recurrence expansion sees the input too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quillet/LibraryError.h"
#include "quillet/fuzz/FuzzSupport.h"
#include "quillet/iCalendar.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
    // Written whole: a value may hold a NUL.
    std::fprintf(stderr, "round trip: %s\n--- first save ---\n", what);
    std::fwrite(first.data(), 1, first.size(), stderr);
    std::fprintf(stderr, "\n--- second save ---\n");
    std::fwrite(second.data(), 1, second.size(), stderr);
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    fuzz::PinEnvironment();
    auto cal = iCalendar::Create();
    try {
        cal->TryParse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const LibraryError&) {
        return 0;  // bad input, answered as such
    }

    // What the library wrote itself must load again without complaint.
    const std::string first = cal->ToString();
    auto again = iCalendar::Create();
    try {
        again->TryParse(first);
    } catch (const LibraryError& e) {
        Fail(e.what(), first, "");
    }
    const std::string second = again->ToString();
    if (second != first) Fail("second save differs from the first", first, second);

    // From the earliest start, a span that holds a few thousand steps of the finest rule: a year
    // of a daily rule, an hour of a secondly one. A year of a secondly rule is legitimately slow
    // and would only stall the fuzzer.
    DateValue from = 0;
    double days = 366;
    bool any = false;
    for (const auto& ev : cal->Events()) {
        for (auto* rules : {&ev->RRule(), &ev->ExRule()}) {
            for (const auto& r : *rules) {
                if (r->Frequency() == SECONDLY) days = std::min(days, 1.0 / 24);
                else if (r->Frequency() == MINUTELY) days = std::min(days, 2.0);
                else if (r->Frequency() == HOURLY) days = std::min(days, 92.0);
            }
        }
        if (!ev->DTStart()->IsSet()) continue;
        const DateValue start = ev->DTStart()->Value();
        if (!any || start < from) from = start;
        any = true;
    }
    if (!any) return 0;
    try {
        cal->QueryEvent(from - 1, from + days);
        cal->QueryAlarm(from - 1, from + days);
    } catch (const LibraryError&) {
    }
    return 0;
}
