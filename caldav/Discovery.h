#pragma once
// Finding a user's calendars from a server address: the well-known address, the principal, its
// calendar home, and the calendar collections in it; and making a new collection there.
#include <string>
#include <vector>

#include "caldav/DavClient.h"

namespace caldav {

struct CollectionInfo {
    std::string Url;          // absolute
    std::string DisplayName;  // the server's name for it; the last part of the path when it has none
    std::string Color;        // "#rrggbb" or "#rrggbbaa" as the server gave it; empty when none
    std::vector<std::string> Components;  // VEVENT, VTODO …; empty when the server does not say
    bool Holds(const std::string& component) const;
};

struct Discovered {
    std::string Principal;  // absolute address of the user's principal
    std::string Home;       // absolute address of the calendar home
    std::vector<CollectionInfo> Calendars;
};

// Throws DavError with a message for the user when the address leads to no calendar home
// (wrong address, refused credentials, not a CalDAV server).
Discovered Discover(DavClient& client, const std::string& serverAddress);

// Makes a calendar collection for events and to-dos in `home`, its last path part made from the
// name; returns its absolute address. Throws DavError when the server refuses.
std::string MakeCalendar(DavClient& client, const std::string& home, const std::string& displayName,
                         const std::string& color);

}  // namespace caldav
