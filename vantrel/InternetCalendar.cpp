/*
 * Turns a calendar address into a request URL and fetches it into a local file. The ETag and
 * Last-Modified values stored as X properties in the existing file make the GET conditional.
 * Redirects are followed here, with limits on their count and scheme. The reply must pass status,
 * emptiness, web-page and parse checks before it is saved. Network, server and file failures end
 * as Refused results carrying a reason.
 */
#include "vantrel/InternetCalendar.h"

#include "quillet/iCalendar.h"
#include "util/Text.h"
#include "vantrel/Errors.h"
#include "vantrel/ServiceAddress.h"
#include "vantrel/Util.h"
#include "vantrel/internal/HttpRequest.h"

#include <strings.h>

#include <exception>
#include <filesystem>

namespace vantrel {

namespace {

// strncasecmp stops at the end of a shorter text, which then differs from the prefix, so the test
// is false.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

std::string Authority(const std::string& url) {
    const auto scheme = url.find("://");
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A Location header against the address it answered: absolute, scheme-relative or path-absolute.
std::string ResolveLocation(const std::string& base, const std::string& location) {
    if (location.find("://") != std::string::npos) return location;
    const std::string scheme = base.substr(0, base.find("://"));
    if (location.rfind("//", 0) == 0) return scheme + ":" + location;
    const std::string origin = scheme + "://" + Authority(base);
    if (!location.empty() && location[0] == '/') return origin + location;
    // Relative to the folder of the base path.
    std::string path = base.substr(origin.size());
    path = path.substr(0, path.find_first_of("?#"));
    const auto slash = path.rfind('/');
    return origin + (slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1)) + location;
}

// Either a declared HTML type or a body whose first non-blank character is '<' counts. With no
// Content-Type, only the body decides.
bool LooksLikeWebPage(const std::string& contentType, const std::string& body) {
    if (StartsWithNoCase(contentType, "text/html") || StartsWithNoCase(contentType, "application/xhtml")) return true;
    const auto first = body.find_first_not_of(" \t\r\n");
    return first != std::string::npos && body[first] == '<';
}

int CountItems(quillet::iCalendar& cal) { return cal.Events().Count() + cal.Todos().Count(); }

InternetFetchResult Refused(std::string why) {
    InternetFetchResult r;
    r.Outcome = InternetFetchResult::EOutcome::Refused;
    r.Reason = std::move(why);
    return r;
}

}  // namespace

// Each refusal sets `why` when it is given and returns empty text, which callers read as failure.
std::string InternetCalendarUrl(const std::string& address, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return std::string();
    };
    const std::string text(util::Trim(address));
    if (text.find_first_of(" \t\r\n") != std::string::npos) return fail("the address holds a blank or a line break");
    std::string url;
    if (StartsWithNoCase(text, "webcal://")) url = SecureUrl("http://" + text.substr(9));
    else if (StartsWithNoCase(text, "webcals://")) url = SecureUrl("http://" + text.substr(10));
    else if (StartsWithNoCase(text, "https://") || StartsWithNoCase(text, "http://")) url = text;
    else return fail("the address must begin with https://, webcal:// or http://");
    // An '@' before the path marks user information in the authority.
    const std::string authority = Authority(url);
    if (authority.find('@') != std::string::npos)
        return fail("the address holds a user name or password; a calendar on the Internet is read without one");
    if (UrlHost(url).empty()) return fail("the address names no server");
    return url;
}

InternetFetchResult RefreshInternetCalendar(const std::string& address, const std::string& fileName,
                                            const InternetFetchOptions& options) {
    std::string why;
    std::string url = InternetCalendarUrl(address, &why);
    if (url.empty()) return Refused(why);

    // The validators of the copy we have; none when there is no readable copy, so that a damaged
    // or deleted file is fetched whole.
    std::string etag, lastModified;
    // The error_code form keeps a folder that cannot be read from throwing; it counts as having no
    // copy.
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec)) {
        // Any load failure leaves both validators empty, so the fetch is unconditional.
        try {
            auto kept = quillet::iCalendar::Create();
            kept->LoadFromFile(fileName);
            etag = kept->GetXPropValue(kInternetETagProperty);
            lastModified = kept->GetXPropValue(kInternetLastModifiedProperty);
        } catch (const std::exception&) {
        }
    }

    const HttpTimeouts timeouts = HttpTimeouts::FromEnvironment();
    HttpReply reply;
    // Each hop builds a new request to the current URL and sends the same validators. The loop
    // leaves by break or by a Refused return.
    for (int hop = 0;; ++hop) {
        HttpRequest http;
        http.Open("GET", url);
        http.SetTimeout(timeouts.FirstMs);
        http.SetMaxBodyBytes(options.MaxBytes);
        http.SetRequestHeader("Accept", "text/calendar, */*;q=0.5");
        if (!etag.empty()) http.SetRequestHeader("If-None-Match", etag);
        if (!lastModified.empty()) http.SetRequestHeader("If-Modified-Since", lastModified);
        try {
            ApplyProxy(http);
            reply = http.Send({});
        } catch (const std::exception& e) {
            return Refused(std::string("the calendar could not be fetched: ") + e.what());
        }
        // Example: 200, 404, 500 and 304 all break out; a 301 goes on to the redirect checks.
        if (reply.Status < 300 || reply.Status >= 400 || reply.Status == 304) break;
        const std::string location = reply.Header("Location");
        if (location.empty() || (reply.Status != 301 && reply.Status != 302 && reply.Status != 303 &&
                                 reply.Status != 307 && reply.Status != 308))
            return Refused("the server answered " + std::to_string(reply.Status) + " without a usable new address");
        // With MaxRedirects 5, redirects at hops 0 to 4 are followed and a sixth 3xx is refused;
        // with 0, the first redirect is refused.
        if (hop + 1 > options.MaxRedirects) return Refused("the server sent the request on too many times");
        const std::string next = ResolveLocation(url, location);
        if (!StartsWithNoCase(next, "https://") && !StartsWithNoCase(next, "http://"))
            return Refused("the server sent the request on to an address that is not http or https");
        // Once secure, a calendar is not read in the clear from another machine.
        if (StartsWithNoCase(url, "https://") && StartsWithNoCase(next, "http://") && !IsLoopbackHost(UrlHost(next)))
            return Refused("the server sent the request on from https to plain http");
        url = next;
    }

    if (reply.Status == 304) {
        InternetFetchResult r;
        r.Outcome = InternetFetchResult::EOutcome::NotModified;
        return r;
    }
    if (reply.Status != 200) return Refused("the server answered " + std::to_string(reply.Status));
    // A body of blanks alone counts as empty.
    if (reply.Body.find_first_not_of(" \t\r\n") == std::string::npos) return Refused("the server sent an empty reply");
    if (LooksLikeWebPage(reply.Header("Content-Type"), reply.Body))
        return Refused("the server sent a web page, not a calendar");

    auto cal = quillet::iCalendar::Create();
    try {
        cal->TryParse(reply.Body);
    } catch (const std::exception& e) {
        return Refused(std::string("the reply is not a calendar: ") + e.what());
    }
    // Leading blanks and a UTF-8 byte order mark are skipped before the 15 characters of
    // "BEGIN:VCALENDAR" are compared.
    const std::string_view body = util::TrimLeft(reply.Body, " \t\r\n\xEF\xBB\xBF");
    if (!StartsWithNoCase(std::string(body.substr(0, 15)), "BEGIN:VCALENDAR")) return Refused("the reply is not a calendar");

    // What a server sent in these names is not ours to trust: only this reply's validators stay.
    cal->SetXPropValue(kInternetETagProperty, reply.Header("ETag"));
    cal->SetXPropValue(kInternetLastModifiedProperty, reply.Header("Last-Modified"));
    try {
        // Only a reply that passed every check above reaches the file.
        cal->SaveToFile(fileName);
    } catch (const std::exception& e) {
        return Refused("the calendar file could not be written: " + std::string(e.what()));
    }
    InternetFetchResult r;
    r.Outcome = InternetFetchResult::EOutcome::Updated;
    r.Items = CountItems(*cal);
    return r;
}

}  // namespace vantrel
