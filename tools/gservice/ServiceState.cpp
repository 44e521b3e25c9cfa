/*
 * Keeps the calendar service's data in memory: accounts, calendars with their events and shares,
 * sign-in tokens and session cookies. Accounts and calendars are stored in an XML file in the
 * given folder. The constructor loads that file, and callers change the data and then call Save,
 * which rewrites the whole file from ToXml. Tokens and cookies are never written, so they last
 * only for the life of the object. Ids, tokens and cookies all come from NewSecret.
 */
#include "tools/gservice/ServiceState.h"

#include <pugixml.hpp>

#include <random>
#include <sstream>

#include "platform/AtomicFile.h"

namespace gservice {

namespace {

const char* kStateFile = "gservice.xml";

// A missing or unparseable attribute reads as time 0.
std::int64_t ReadTime(pugi::xml_attribute a) {
    std::int64_t t = 0;
    ParseAtomTime(a.value(), t);
    return t;
}

}  // namespace

// Linear search that returns the first event with this id.
ServiceEvent* ServiceCalendar::FindEvent(const std::string& id) {
    for (auto& e : Events)
        if (e.Id == id) return &e;
    return nullptr;
}

bool ServiceCalendar::RemoveEvent(const std::string& id) {
    const auto before = Events.size();
    // Removing a series also removes its changed occurrences, which name it in OriginalEvent. The
    // result is true if anything was removed.
    std::erase_if(Events, [&](const ServiceEvent& e) { return e.Id == id || e.OriginalEvent == id; });
    return Events.size() != before;
}

ServiceState::ServiceState(std::string folder) : FFolder(std::move(folder)) {
    // Paths are built by appending the file name, so the folder must end in '/'.
    if (!FFolder.empty() && FFolder.back() != '/') FFolder += '/';
    // Seeded from random_device for each instance, so generated ids differ between runs.
    FSeed = std::random_device{}();
    Load();
}

void ServiceState::Load() {
    pugi::xml_document doc;
    // A missing or unparseable file leaves the state empty with its defaults.
    if (!doc.load_file((FFolder + kStateFile).c_str())) return;
    const pugi::xml_node root = doc.child("service");
    FClock.Restore(root.attribute("clockoffset").as_llong(), ReadTime(root.attribute("clock")));
    // Redirects are on when the attribute is absent.
    FCookieRedirect = root.attribute("cookieredirect").as_bool(true);
    for (pugi::xml_node a : root.children("account"))
        FAccounts.push_back({a.attribute("email").value(), a.attribute("password").value()});
    for (pugi::xml_node c : root.children("calendar")) {
        ServiceCalendar cal;
        cal.Id = c.attribute("id").value();
        cal.Owner = c.attribute("owner").value();
        cal.Title = c.attribute("title").value();
        cal.Summary = c.attribute("summary").value();
        cal.Color = c.attribute("color").value();
        cal.Hidden = c.attribute("hidden").as_bool();
        cal.Public = c.attribute("public").as_bool();
        cal.Updated = ReadTime(c.attribute("updated"));
        for (pugi::xml_node s : c.children("share"))
            cal.Shares.push_back({s.attribute("account").value(), s.attribute("access").value()});
        for (pugi::xml_node e : c.children("event")) {
            ServiceEvent ev;
            ev.Id = e.attribute("id").value();
            ev.Title = e.attribute("title").value();
            ev.Content = e.child_value("content");
            ev.Where = e.attribute("where").value();
            ev.AllDay = e.attribute("allday").as_bool();
            ev.Start = e.attribute("start").value();
            ev.End = e.attribute("end").value();
            ev.Recurrence = e.child_value("recurrence");
            ev.Status = e.attribute("status").value();
            ev.Transparency = e.attribute("transparency").value();
            ev.Created = ReadTime(e.attribute("created"));
            ev.Updated = ReadTime(e.attribute("updated"));
            // Events stored without a version start at 1.
            ev.Version = e.attribute("version").as_int(1);
            ev.WebContentTitle = e.attribute("webcontent").value();
            ev.OriginalEvent = e.attribute("originalevent").value();
            ev.OriginalStart = e.attribute("originalstart").value();
            for (pugi::xml_node r : e.children("reminder"))
                ev.Reminders.push_back({r.attribute("method").value(), r.attribute("minutes").value()});
            for (pugi::xml_node x : e.children("extended"))
                ev.Extended.push_back({x.attribute("name").value(), x.attribute("value").value()});
            cal.Events.push_back(std::move(ev));
        }
        FCalendars.push_back(std::move(cal));
    }
}

// Mirrors Load; the element and attribute names here must match the ones Load reads, or data is
// lost on reload.
std::string ServiceState::ToXml() const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("service");
    root.append_attribute("clock") = FormatStateTime(FClock.Last()).c_str();
    root.append_attribute("clockoffset") = static_cast<long long>(FClock.Offset());
    root.append_attribute("cookieredirect") = FCookieRedirect;
    for (const auto& a : FAccounts) {
        pugi::xml_node n = root.append_child("account");
        n.append_attribute("email") = a.Email.c_str();
        n.append_attribute("password") = a.Password.c_str();
    }
    for (const auto& c : FCalendars) {
        pugi::xml_node n = root.append_child("calendar");
        n.append_attribute("id") = c.Id.c_str();
        n.append_attribute("owner") = c.Owner.c_str();
        n.append_attribute("title") = c.Title.c_str();
        n.append_attribute("summary") = c.Summary.c_str();
        n.append_attribute("color") = c.Color.c_str();
        n.append_attribute("hidden") = c.Hidden;
        n.append_attribute("public") = c.Public;
        n.append_attribute("updated") = FormatStateTime(c.Updated).c_str();
        for (const auto& s : c.Shares) {
            pugi::xml_node sn = n.append_child("share");
            sn.append_attribute("account") = s.Account.c_str();
            sn.append_attribute("access") = s.Access.c_str();
        }
        for (const auto& e : c.Events) {
            pugi::xml_node en = n.append_child("event");
            en.append_attribute("id") = e.Id.c_str();
            en.append_attribute("title") = e.Title.c_str();
            en.append_attribute("where") = e.Where.c_str();
            en.append_attribute("allday") = e.AllDay;
            en.append_attribute("start") = e.Start.c_str();
            en.append_attribute("end") = e.End.c_str();
            en.append_attribute("status") = e.Status.c_str();
            en.append_attribute("transparency") = e.Transparency.c_str();
            en.append_attribute("created") = FormatStateTime(e.Created).c_str();
            en.append_attribute("updated") = FormatStateTime(e.Updated).c_str();
            en.append_attribute("version") = e.Version;
            // Optional attributes are left out when empty; Load reads them back as empty, so the
            // round trip is unchanged.
            if (!e.WebContentTitle.empty()) en.append_attribute("webcontent") = e.WebContentTitle.c_str();
            if (!e.OriginalEvent.empty()) {
                // OriginalStart is written only together with OriginalEvent.
                en.append_attribute("originalevent") = e.OriginalEvent.c_str();
                en.append_attribute("originalstart") = e.OriginalStart.c_str();
            }
            if (!e.Content.empty()) en.append_child("content").text() = e.Content.c_str();
            if (!e.Recurrence.empty()) en.append_child("recurrence").text() = e.Recurrence.c_str();
            for (const auto& r : e.Reminders) {
                pugi::xml_node rn = en.append_child("reminder");
                rn.append_attribute("method") = r.Method.c_str();
                rn.append_attribute("minutes") = r.Minutes.c_str();
            }
            for (const auto& x : e.Extended) {
                pugi::xml_node xn = en.append_child("extended");
                xn.append_attribute("name") = x.Name.c_str();
                xn.append_attribute("value") = x.Value.c_str();
            }
        }
    }
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

void ServiceState::Save() const {
    if (FFolder.empty()) return;
    // With no folder the state lives only in memory. The file is written atomically with mode
    // 0600, since it holds passwords, but is not forced to disk.
    platform::WriteFileAtomic(FFolder + kStateFile, ToXml(), {.Mode = 0600, .ForceMode = false, .Durable = false});
}

Account* ServiceState::FindAccount(const std::string& email) {
    for (auto& a : FAccounts)
        if (a.Email == email) return &a;
    return nullptr;
}

// For an existing email only the password is replaced. A new account also gets a primary calendar
// whose id, owner and title are the email, unless a calendar with that id already exists.
Account& ServiceState::AddAccount(const std::string& email, const std::string& password) {
    if (Account* a = FindAccount(email)) {
        a->Password = password;
        return *a;
    }
    FAccounts.push_back({email, password});
    if (!FindCalendar(email)) AddCalendar(email, email, email);
    return FAccounts.back();
}

ServiceCalendar* ServiceState::FindCalendar(const std::string& id) {
    for (auto& c : FCalendars)
        if (c.Id == id) return &c;
    return nullptr;
}

ServiceCalendar& ServiceState::AddCalendar(const std::string& owner, const std::string& id,
                                           const std::string& title) {
    ServiceCalendar c;
    // An empty id is replaced by a generated one.
    c.Id = id.empty() ? NewCalendarId() : id;
    c.Owner = owner;
    c.Title = title;
    c.Updated = FClock.Tick();
    FCalendars.push_back(std::move(c));
    return FCalendars.back();
}

// Owner wins over shares, and the first share that names the email gives the level. An empty email
// always has no access.
std::string ServiceState::AccessLevel(const ServiceCalendar& c, const std::string& email) const {
    if (email.empty()) return {};
    if (c.Owner == email) return "owner";
    for (const auto& s : c.Shares)
        if (s.Account == email) return s.Access;
    return {};
}

std::vector<ServiceCalendar*> ServiceState::OwnCalendars(const std::string& email) {
    std::vector<ServiceCalendar*> out;
    for (auto& c : FCalendars)
        if (c.Owner == email) out.push_back(&c);
    return out;
}

// Owned calendars are included, since the owner's level is "owner".
std::vector<ServiceCalendar*> ServiceState::AllCalendars(const std::string& email) {
    std::vector<ServiceCalendar*> out;
    for (auto& c : FCalendars)
        if (!AccessLevel(c, email).empty()) out.push_back(&c);
    return out;
}

// A new generator is built on each call from the seed, which is advanced every time, mixed with
// the clock times a fixed multiplier. Two calls in the same clock instant therefore still differ.
std::string ServiceState::NewSecret(size_t length) {
    static const char* chars = "abcdefghijklmnopqrstuv0123456789";
    std::mt19937_64 rng(FSeed++ ^ static_cast<std::uint64_t>(FClock.Now()) * 0x9E3779B97F4A7C15ull);
    std::string s;
    // The alphabet has exactly 32 symbols, so rng() % 32 picks each one equally often.
    for (size_t i = 0; i < length; ++i) s += chars[rng() % 32];
    return s;
}

std::string ServiceState::NewEventId() {
    for (;;) {
        std::string id = NewSecret(26);
        bool used = false;
        // Retries until the id is unused in every calendar, not only the target one.
        for (auto& c : FCalendars) used = used || c.FindEvent(id);
        if (!used) return id;
    }
}

// 26 random characters followed by a fixed domain suffix.
std::string ServiceState::NewCalendarId() { return NewSecret(26) + "@group.calendar.google.com"; }

std::string ServiceState::SignIn(const std::string& email) {
    // Every sign-in adds a token, and earlier tokens for the same email stay valid.
    const std::string token = "DQAAA" + NewSecret(40);
    FTokens[token] = email;
    return token;
}

std::string ServiceState::AccountOfToken(const std::string& token) const {
    const auto it = FTokens.find(token);
    return it == FTokens.end() ? std::string() : it->second;
}

std::string ServiceState::SessionCookie(const std::string& token) {
    auto& cookie = FCookies[token];
    // Each token gets one cookie, created on first request and reused afterwards, so a redirect
    // and its retry agree on the value.
    if (cookie.empty()) cookie = "gsessionid=" + NewSecret(22);
    return cookie;
}

}  // namespace gservice
