/*
 * Implements the service clock and the conversions between epoch seconds and text forms of time,
 * all in UTC. Formatting goes through gmtime_r and strftime; ParseAtomTime checks each field by
 * position with Digits and converts through timegm.
 */
#include "tools/gservice/ServiceClock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace gservice {

namespace {

// Breaks t down as UTC; the 40-byte buffer holds the longest of the three formats.
std::string Format(std::int64_t t, const char* format) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Reads exactly n decimal digits at pos; false when they run past the end or any is not a digit.
bool Digits(const std::string& s, size_t pos, size_t n, int& value) {
    if (pos + n > s.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::int64_t ServiceClock::Now() const { return static_cast<std::int64_t>(std::time(nullptr)) + FOffset; }

std::int64_t ServiceClock::Tick() {
    // Two ticks in the same second 100 give 100 and 101, and a later Now still at 100 gives 102.
    FLast = std::max(Now(), FLast + 1);
    return FLast;
}

std::string FormatAtomTime(std::int64_t t) { return Format(t, "%Y-%m-%dT%H:%M:%S.000Z"); }
std::string FormatIcsTime(std::int64_t t) { return Format(t, "%Y%m%dT%H%M%SZ"); }
std::string FormatStateTime(std::int64_t t) { return Format(t, "%Y-%m-%dT%H:%M:%SZ"); }

bool ParseAtomTime(const std::string& s, std::int64_t& t, bool* dateOnly) {
    std::tm tm{};
    int y, mo, d;
    if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    if (dateOnly) *dateOnly = s.size() == 10;
    if (s.size() == 10) {
        t = timegm(&tm);
        return true;
    }
    int h, mi, se;
    if (s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) || s[16] != ':' ||
        !Digits(s, 17, 2, se) || h > 23 || mi > 59 || se > 60)
        return false;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    size_t pos = 19;
    // Fractional seconds are skipped, not rounded: .999 leaves the whole second.
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    }
    std::int64_t offset = 0;
    if (pos < s.size()) {
        if (s[pos] == 'Z' && pos + 1 == s.size()) {
        } else if ((s[pos] == '+' || s[pos] == '-') && s.size() == pos + 6 && s[pos + 3] == ':') {
            int oh, om;
            if (!Digits(s, pos + 1, 2, oh) || !Digits(s, pos + 4, 2, om)) return false;
            // The offset is subtracted below, so 14:30:00+08:00 becomes 06:30:00 UTC; text with no
            // Z or offset is taken as UTC.
            offset = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
        } else {
            return false;
        }
    }
    t = static_cast<std::int64_t>(timegm(&tm)) - offset;
    return true;
}

}  // namespace gservice
