/*
 * Converts a DateValue to and from the fixed text form through quillet's field conversions.
 */
#include "vantrel/SyncTime.h"

#include <cstdio>

namespace vantrel {

std::string FormatSyncTime(quillet::DateValue v) {
    const quillet::DateFields f = quillet::SecondsToFields(quillet::ToSeconds(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

quillet::DateValue ParseSyncTime(const std::string& text) {
    quillet::DateFields f;
    char sep = 0;
    // n counts the fields read: 3 for a date alone, which is taken as midnight, and 7 for a full
    // time. For example, "2009-05-01T10:20:30.000Z" reads 7 fields with sep 'T', and the rest is
    // ignored.
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &f.year, &f.month, &f.day, &sep, &f.hour,
                              &f.minute, &f.second);
    if (n == 3) {
        f.hour = f.minute = f.second = 0;
    } else if (n != 7 || (sep != ' ' && sep != 'T')) {
        return 0;
    }
    if (!quillet::IsValidDate(f.year, f.month, f.day) || f.hour > 23 || f.minute > 59 || f.second > 59) return 0;
    return quillet::FieldsToValue(f);
}

}  // namespace vantrel
