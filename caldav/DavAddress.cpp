#include "caldav/DavAddress.h"

#include "caldav/DavError.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace caldav {

namespace {

struct UrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlFree>;

UrlHandle Parse(const std::string& address) {
    UrlHandle u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        throw DavError("\"" + address + "\" is not a server address");
    return u;
}

std::string Part(CURLU* u, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

}  // namespace

std::string ResolveAddress(const std::string& base, const std::string& reference) {
    UrlHandle u = Parse(base);
    if (curl_url_set(u.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK)
        throw DavError("The server named an address that cannot be read: " + reference);
    return Part(u.get(), CURLUPART_URL);
}

std::string PathOf(const std::string& address) {
    UrlHandle u = Parse(address);
    std::string p = Part(u.get(), CURLUPART_PATH);
    return p.empty() ? "/" : p;
}

std::string AccountService(const std::string& address) {
    UrlHandle u = Parse(address);
    std::string origin = Part(u.get(), CURLUPART_SCHEME) + "://" + Part(u.get(), CURLUPART_HOST);
    // Host names are the same in any case.
    for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string port = Part(u.get(), CURLUPART_PORT);
    if (!port.empty()) origin += ":" + port;
    return "CalDAV " + origin;
}

bool IsSafeAddress(const std::string& address) {
    UrlHandle u = Parse(address);
    const std::string scheme = Part(u.get(), CURLUPART_SCHEME);
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    std::string host = Part(u.get(), CURLUPART_HOST);
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return host == "localhost" || host == "::1";
}

bool CarriesCredentials(const std::string& address) {
    UrlHandle u = Parse(address);
    return !Part(u.get(), CURLUPART_USER).empty() || !Part(u.get(), CURLUPART_PASSWORD).empty();
}

bool SamePath(const std::string& a, const std::string& b) {
    auto trim = [](std::string s) {
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return trim(a) == trim(b);
}

}  // namespace caldav
