#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// Where the calendar service lives. VANTREL_SERVICE_URL and VANTREL_LOGIN_URL (scheme, host and
// port, no trailing slash) point the library at another service, such as a local stand-in.
VANTREL_EXPORT std::string ServiceBaseUrl();  // the feeds and the iCalendar export; default http://www.google.com
VANTREL_EXPORT std::string LoginBaseUrl();    // the sign-in; default https://www.google.com

// The host part of an http(s) address, without port or brackets; empty when there is none.
VANTREL_EXPORT std::string UrlHost(const std::string& url);

// True for 127.0.0.0/8, ::1 and "localhost".
VANTREL_EXPORT bool IsLoopbackHost(const std::string& host);

// The address to use for a request that carries the password or the token: plain http becomes
// https unless the host is a loopback address, so secrets never cross a network in the clear.
VANTREL_EXPORT std::string SecureUrl(const std::string& url);

}  // namespace vantrel
