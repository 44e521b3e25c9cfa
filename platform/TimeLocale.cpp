/*
 * Wraps a locale_t covering LC_TIME only, used to read the locale's date and time formats with
 * nl_langinfo_l and to format with strftime_l. ExpandTimeFormat replaces composite conversions
 * such as %x, %X, %r and %T with their parts, so the result can be inspected; WidenYear turns %y
 * into %Y, and UsesAmPm judges the clock style from the expanded format. A process-wide optional
 * choice, set through SetUserClockTwelveHour, takes precedence over the locale in TwelveHourClock,
 * UserClockTwelveHour and ClockText.
 */
#include "platform/TimeLocale.h"

#include <cstdio>

#include <vector>

namespace platform {

TTimeLocale::TTimeLocale() {
    // "" takes LC_TIME from the environment, with "C" as the fallback; if even that fails FLocale
    // stays null, which Info and Format allow for.
    FLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!FLocale) FLocale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
}

TTimeLocale::TTimeLocale(const std::string& name) {
    FLocale = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (!FLocale) FLocale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
}

TTimeLocale::~TTimeLocale() {
    if (FLocale) freelocale(FLocale);
}

std::string TTimeLocale::ShortDateFormat() const {
    std::string f = Info(D_FMT);
    // A D_FMT of "%m/%d/%y" becomes "%m/%d/%Y".
    return WidenYear(ExpandTimeFormat(f.empty() ? "%m/%d/%y" : f, this));
}

std::string TTimeLocale::LongTimeFormat() const {
    std::string f = Info(T_FMT);
    return ExpandTimeFormat(f.empty() ? "%H:%M:%S" : f, this);
}

std::string TTimeLocale::Format(const std::string& strftimeFormat, const std::tm& tm) const {
    if (strftimeFormat.empty()) return {};
    std::vector<char> buf(128);
    // strftime returns 0 both for a buffer too small and for empty output, so the buffer grows
    // 128, 512, … up to 2,097,152 bytes over eight tries, then gives up with empty text.
    for (int i = 0; i < 8; ++i) {
        std::size_t n = FLocale ? strftime_l(buf.data(), buf.size(), strftimeFormat.c_str(), &tm, FLocale)
                                : strftime(buf.data(), buf.size(), strftimeFormat.c_str(), &tm);
        if (n > 0) return std::string(buf.data(), n);
        buf.resize(buf.size() * 4);
    }
    return {};
}

std::string TTimeLocale::Info(nl_item item) const {
    const char* v = FLocale ? nl_langinfo_l(item, FLocale) : nullptr;
    return v ? std::string(v) : std::string();
}

std::string ExpandTimeFormat(const std::string& format, const TTimeLocale* locale) {
    auto fromLocale = [&](nl_item item, const char* fallback) {
        std::string v = locale ? locale->Info(item) : std::string();
        // A locale item may itself use composites; one level of expansion is all they ever need.
        return v.empty() || v.find("%r") != std::string::npos || v.find("%X") != std::string::npos
                   ? std::string(fallback) : ExpandTimeFormat(v, nullptr);
    };
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A lone % at the end is copied as it stands.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // Modifiers (%E, %O) and glibc flags stay with their conversion.
        std::size_t j = i + 1;
        // "%Ex" expands like %x and drops the E; "%-d" is copied whole.
        while (j < format.size() && (format[j] == 'E' || format[j] == 'O' || format[j] == '_' ||
                                     format[j] == '-' || format[j] == '0' || format[j] == '^' || format[j] == '#'))
            ++j;
        // Flags with no conversion letter after them are copied unchanged.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        char c = format[j];
        switch (c) {
            case 'r': out += fromLocale(T_FMT_AMPM, "%I:%M:%S %p"); break;
            case 'X': out += fromLocale(T_FMT, "%H:%M:%S"); break;
            case 'x': out += fromLocale(D_FMT, "%m/%d/%y"); break;
            case 'T': out += "%H:%M:%S"; break;
            case 'R': out += "%H:%M"; break;
            case 'D': out += "%m/%d/%y"; break;
            default: out += format.substr(i, j - i + 1); break;
        }
        i = j;
    }
    return out;
}

std::string WidenYear(const std::string& format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            out += '%';
            // Only the character right after % is looked at, so "%%y" stays a literal "%y".
            out += format[i + 1] == 'y' ? 'Y' : format[i + 1];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

bool UsesAmPm(const std::string& timeFormat) {
    std::string f = ExpandTimeFormat(timeFormat);
    // The character after each % is skipped, so "%%p" (a literal %p) is not counted.
    for (std::size_t i = 0; i + 1 < f.size(); ++i) {
        if (f[i] != '%') continue;
        char c = f[i + 1];
        if (c == 'p' || c == 'P' || c == 'I' || c == 'l') return true;
        ++i;
    }
    return false;
}

namespace {
std::optional<bool>& ClockChoice() {
    // An empty optional means the locale decides.
    static std::optional<bool> choice;
    return choice;
}
}  // namespace

bool TwelveHourClock(const TTimeLocale& locale) {
    if (ClockChoice()) return *ClockChoice();
    return UsesAmPm(locale.LongTimeFormat());
}

bool UserClockTwelveHour() {
    if (ClockChoice()) return *ClockChoice();
    // Asked for every time shown; the locale is read once.
    static const bool fromLocale = TwelveHourClock(TTimeLocale());
    return fromLocale;
}

void SetUserClockTwelveHour(std::optional<bool> twelveHour) { ClockChoice() = twelveHour; }

std::string ClockText(int hour, int minute, bool twelveHour) {
    char text[16];
    if (twelveHour)
        std::snprintf(text, sizeof text, "%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? "am" : "pm");
    else
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

std::string ClockText(int hour, int minute) { return ClockText(hour, minute, UserClockTwelveHour()); }

}  // namespace platform
