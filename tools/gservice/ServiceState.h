#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/gservice/ServiceClock.h"

namespace gservice {

// The text the service appends to an event id to make the event's UID.
inline const std::string kUidSuffix = "@google.com";

struct Reminder {
    std::string Method;
    std::string Minutes;
};

// A name and value a client keeps on an event for its own use; the service only stores it.
struct ExtendedProperty {
    std::string Name, Value;
};

struct ServiceEvent {
    std::string Id;  // 26 characters; an override is base id + "_" + OriginalStart
    std::string Title, Content, Where;
    bool AllDay = false;
    std::string Start, End;  // "2009-05-01" all-day, else "2009-05-01T06:30:00Z"; empty when recurring
    std::string Recurrence;  // the gd:recurrence text of a recurring event
    std::vector<Reminder> Reminders;
    std::vector<ExtendedProperty> Extended;
    std::string Status;        // full URI value, such as …/g/2005#event.confirmed
    std::string Transparency;  // full URI value
    std::int64_t Created = 0, Updated = 0;
    int Version = 1;
    std::string WebContentTitle;  // events the service adds itself (X-GOOGLE-CALENDAR-CONTENT-TITLE)
    std::string OriginalEvent;    // an override: the recurring event's id …
    std::string OriginalStart;    // … and the instance it replaces (20090501T100000Z or 20090501)

    std::string Uid() const { return (OriginalEvent.empty() ? Id : OriginalEvent) + kUidSuffix; }
};

struct Share {
    std::string Account, Access;  // access: "read", "editor", "freebusy"
};

struct ServiceCalendar {
    std::string Id;  // as in paths once decoded, such as alice@example.com
    std::string Owner, Title, Summary, Color = "#2952A3";
    bool Hidden = false, Public = false;
    std::int64_t Updated = 0;
    std::vector<Share> Shares;
    std::vector<ServiceEvent> Events;  // in the order they were made, the order of both exports

    ServiceEvent* FindEvent(const std::string& id);
    bool RemoveEvent(const std::string& id);  // with its overrides
};

struct Account {
    std::string Email, Password;
};

// Everything the service knows, kept in memory and written to <folder>/gservice.xml after every
// change. Callers hold Mutex() while they read or change it.
class ServiceState {
public:
    explicit ServiceState(std::string folder);

    std::mutex& Mutex() { return FMutex; }
    void Save() const;
    std::string ToXml() const;

    Account* FindAccount(const std::string& email);
    // A new account gets its primary calendar, whose id is the address.
    Account& AddAccount(const std::string& email, const std::string& password);

    ServiceCalendar* FindCalendar(const std::string& id);
    ServiceCalendar& AddCalendar(const std::string& owner, const std::string& id, const std::string& title);
    // "owner", "editor", "read", "freebusy", or empty when the account may not see the calendar.
    std::string AccessLevel(const ServiceCalendar& c, const std::string& email) const;
    std::vector<ServiceCalendar*> OwnCalendars(const std::string& email);
    std::vector<ServiceCalendar*> AllCalendars(const std::string& email);

    std::string NewEventId();
    std::string NewCalendarId();
    std::string NewSecret(size_t length);

    // Sign-in tokens and their session cookies live in memory only.
    std::string SignIn(const std::string& email);
    std::string AccountOfToken(const std::string& token) const;
    std::string SessionCookie(const std::string& token);

    ServiceClock& Clock() { return FClock; }
    bool CookieRedirect() const { return FCookieRedirect; }
    void SetCookieRedirect(bool v) { FCookieRedirect = v; }
    // Batch entries whose title holds this text are refused one by one (403), for tests of a
    // batch that is accepted as a whole with some entries refused; empty: none.
    const std::string& RefuseTitle() const { return FRefuseTitle; }
    void SetRefuseTitle(std::string v) { FRefuseTitle = std::move(v); }

private:
    void Load();

    std::string FFolder;
    mutable std::mutex FMutex;
    std::vector<Account> FAccounts;
    std::deque<ServiceCalendar> FCalendars;  // a deque keeps references to calendars valid
    std::map<std::string, std::string> FTokens;   // token → account
    std::map<std::string, std::string> FCookies;  // token → "name=value"
    ServiceClock FClock;
    bool FCookieRedirect = true;
    std::string FRefuseTitle;
    std::uint64_t FSeed = 0;
};

}  // namespace gservice
