#pragma once
// A read-only calendar published as an iCalendar file at an address (https://, webcal://, http://):
// fetched into its local file only when the server has something new, and never replaced by a
// reply that is not a calendar.
#include "vantrel/vantrel_export.h"

#include <cstddef>
#include <string>

namespace vantrel {

// The calendar properties, kept in the local file itself, that make the next request conditional.
inline constexpr const char* kInternetETagProperty = "X-ORVELLE-HTTP-ETAG";
inline constexpr const char* kInternetLastModifiedProperty = "X-ORVELLE-HTTP-LAST-MODIFIED";

// The address a request goes to: webcal:// and webcals:// are read as https:// (as http:// when the
// host is this machine, which has no certificate to show); https:// and http:// stay as given.
// Empty, with `why` set, for any other scheme, no host, or a user name or password in the address
// (it would be stored in the calendar list).
VANTREL_EXPORT std::string InternetCalendarUrl(const std::string& address, std::string* why = nullptr);

struct VANTREL_EXPORT InternetFetchOptions {
    std::size_t MaxBytes = 32u << 20;  // a larger reply is refused, not read to the end
    int MaxRedirects = 5;
};

struct VANTREL_EXPORT InternetFetchResult {
    enum class EOutcome {
        Updated,      // the file holds the new version
        NotModified,  // the server has nothing new; the file is as it was
        Refused,      // the reply was not used; the file is as it was; Reason says why
    };
    EOutcome Outcome = EOutcome::Refused;
    std::string Reason;
    int Items = 0;  // events and to-dos in the file after an update
};

// Fetches `address` into `fileName`, conditionally on the validators the file holds. The file is
// replaced (atomically) only by a reply that reads as a calendar. Never throws for what the
// network or the server does; those end as Refused with the reason.
VANTREL_EXPORT InternetFetchResult RefreshInternetCalendar(const std::string& address, const std::string& fileName,
                                                           const InternetFetchOptions& options = {});

}  // namespace vantrel
