/*
 * Fills reply templates with concrete values. FillReply walks the day offsets from 8 down to 0.
 * For each offset it asks AddDays for the date and weekday name, and swaps them in for the {{Dn}}
 * and {{Wn}} markers. It then fills in the name and coordinates. Today supplies the base date,
 * taken from the WEATHERSTAND_TODAY variable when that is set and from the local clock otherwise,
 * so callers can pin every filled date.
 */
#include "ReplyTemplate.h"

#include <ctime>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace weatherstand {

namespace {

std::string AddDays(const std::string& date, int days, std::string* weekday = nullptr) {
    std::tm t{};
    std::istringstream in(date);
    in >> std::get_time(&t, "%Y-%m-%d");
    // Adding to the day of the month may overflow it: day 30 plus 5 gives 35. mktime below folds
    // that into the next month and also sets tm_wday, which the weekday lookup reads.
    t.tm_mday += days;
    // Noon keeps a daylight-saving adjustment made by mktime from moving the date into the
    // neighbouring day.
    t.tm_hour = 12;
    std::mktime(&t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &t);
    if (weekday) {
        static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        *weekday = names[t.tm_wday];
    }
    return buf;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that itself contains `from` is
    // not matched again and the loop ends.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

}  // namespace

std::string Today() {
    if (const char* fixed = std::getenv("WEATHERSTAND_TODAY")) return fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

std::string FillReply(const std::string& text, const std::string& today, const std::string& name, const std::string& lat,
                      const std::string& lon) {
    std::string out = text;
    for (int i = 8; i >= 0; --i) {
        std::string weekday;
        const std::string date = AddDays(today, i, &weekday);
        ReplaceAll(out, "{{D" + std::to_string(i) + "}}", date);
        ReplaceAll(out, "{{W" + std::to_string(i) + "}}", weekday);
    }
    ReplaceAll(out, "{{NAME}}", name);
    ReplaceAll(out, "{{LAT}}", lat.empty() ? "0" : lat);
    ReplaceAll(out, "{{LON}}", lon.empty() ? "0" : lon);
    return out;
}

}  // namespace weatherstand
