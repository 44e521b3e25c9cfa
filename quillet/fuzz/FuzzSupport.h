#pragma once
#include <cstdlib>
#include <ctime>

namespace quillet::fuzz {

// Fixes what the library reads from the environment, so that an input behaves the same in the
// fuzzer and in the replay test: a host zone with daylight saving (floating times and the host
// zone paths get exercised) and a data folder that does not exist (the log is never written).
inline void PinEnvironment() {
    static const bool done = [] {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        setenv("ORVELLE_DATA_DIR", "/nonexistent/quillet-fuzz/", 1);
        return true;
    }();
    (void)done;
}

}  // namespace quillet::fuzz
