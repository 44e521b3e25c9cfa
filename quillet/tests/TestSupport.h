#pragma once
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quillet/DateValue.h"
#include "quillet/LibraryError.h"
#include "quillet/iCalendar.h"
#include "testsupport/TempDir.h"

namespace quillet::test {

// Simulates a host time zone for the lifetime of the object.
class ScopedTZ {
public:
    explicit ScopedTZ(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTZ() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

inline DateValue DV(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return FieldsToValue({y, mo, d, h, mi, s});
}

inline std::string Iso(DateValue v) { return FormatIsoDateTime(ValueToFields(v)); }

using testenv::TempDir;

// The LibraryError that f raises; a test failure when it raises none.
template <typename F>
LibraryError CatchError(F&& f) {
    try {
        f();
    } catch (const LibraryError& e) {
        return e;
    }
    ADD_FAILURE() << "no LibraryError raised";
    return LibraryError(0, "", "");
}

// A calendar parsed from the lines between BEGIN:VCALENDAR and END:VCALENDAR.
inline iCalendarPtr Parse(const std::string& inner) {
    auto cal = iCalendar::Create();
    cal->TryParse("BEGIN:VCALENDAR\r\n" + inner + "END:VCALENDAR\r\n");
    return cal;
}

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);
std::string Fixture(const std::string& name);
// The .ics files under `root` (the shared corpus by default), sorted; none when it is absent.
std::vector<std::filesystem::path> CalendarFiles(const std::filesystem::path& root = ORVELLE_CORPUS_DIR);

}  // namespace quillet::test
