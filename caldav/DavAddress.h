#pragma once
// Addresses of a CalDAV server: a reference the server wrote resolved against the address it came
// from, and whether an address may carry credentials in plain text (loopback only).
#include <string>

namespace caldav {

// `reference` (an absolute URL, or a path as servers write in href) resolved against `base`.
// Throws DavError when either cannot be read.
std::string ResolveAddress(const std::string& base, const std::string& reference);

// The path of an address ("/cal/work/"), as the server's href elements give it.
std::string PathOf(const std::string& address);

// True for https, and for http to a loopback host (127.0.0.0/8, ::1, localhost).
bool IsSafeAddress(const std::string& address);

// True when the address carries a user name or password itself ("https://me:secret@host/"),
// which would end up in logs and in the calendar list.
bool CarriesCredentials(const std::string& address);

// The name an account's password is kept under: "CalDAV " and the address's scheme, host and port,
// so that every collection of one server finds the one password.
std::string AccountService(const std::string& address);

// Two paths naming the same collection, whatever the trailing slash.
bool SamePath(const std::string& a, const std::string& b);

}  // namespace caldav
