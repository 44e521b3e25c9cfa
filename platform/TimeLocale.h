#pragma once
#include "platform/platform_export.h"
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <string>

namespace platform {

// The user's date and time conventions (LC_ALL, LC_TIME, LANG as the C library resolves them),
// held without touching the process-wide locale. An unknown locale falls back to "C".
class PLATFORM_EXPORT TTimeLocale {
public:
    TTimeLocale();  // the user's
    explicit TTimeLocale(const std::string& name);
    ~TTimeLocale();
    TTimeLocale(const TTimeLocale&) = delete;
    TTimeLocale& operator=(const TTimeLocale&) = delete;

    // strftime formats: the short date (the year always with four digits, as a log must not be
    // ambiguous) and the long time.
    std::string ShortDateFormat() const;
    std::string LongTimeFormat() const;

    std::string Format(const std::string& strftimeFormat, const std::tm& tm) const;

    // nl_langinfo of this locale; empty when the locale has no such item.
    std::string Info(nl_item item) const;

private:
    locale_t FLocale = nullptr;
};

// Expands the composite conversions (%r, %T, %R, %X, %D, %x, %c) of an strftime format into their
// parts, for the given locale.
PLATFORM_EXPORT std::string ExpandTimeFormat(const std::string& format, const TTimeLocale* locale = nullptr);

// A short date format with "%y" widened to "%Y".
PLATFORM_EXPORT std::string WidenYear(const std::string& format);

// True when the time format shows a 12-hour clock with a morning/afternoon marker.
PLATFORM_EXPORT bool UsesAmPm(const std::string& timeFormat);

// The one rule for a time of day shown to the user (lists, hints, editors, the browser): the
// 12-hour clock when the user's time format shows a morning/afternoon marker, else the 24-hour one.
// Decided once from the locale; `SetUserClockTwelveHour` replaces that decision (nullopt goes back
// to the locale's), for a run that must not depend on the machine's locale.
PLATFORM_EXPORT bool UserClockTwelveHour();
// The same rule for a given locale (the replaced decision, when set, wins here too).
PLATFORM_EXPORT bool TwelveHourClock(const TTimeLocale& locale);
PLATFORM_EXPORT void SetUserClockTwelveHour(std::optional<bool> twelveHour);
// "08:05 am" / "12:30 pm" on the 12-hour clock, "08:05" / "12:30" on the 24-hour one.
PLATFORM_EXPORT std::string ClockText(int hour, int minute, bool twelveHour);
PLATFORM_EXPORT std::string ClockText(int hour, int minute);  // on the user's clock

}  // namespace platform
