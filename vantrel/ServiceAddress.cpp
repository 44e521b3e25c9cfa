/*
 * Resolves the service and sign-in base addresses from the environment, and rewrites addresses
 * that carry secrets to https. UrlHost extracts the host that IsLoopbackHost tests, and SecureUrl
 * combines the two so that plain http is kept only for a loopback host.
 */
#include "vantrel/ServiceAddress.h"

#include "util/Text.h"

#include <strings.h>

#include <cstdlib>

namespace vantrel {

namespace {

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    std::string s = (v && *v) ? v : fallback;
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string ServiceBaseUrl() { return EnvOr("VANTREL_SERVICE_URL", "http://www.google.com"); }

std::string LoginBaseUrl() { return EnvOr("VANTREL_LOGIN_URL", "https://www.google.com"); }

std::string UrlHost(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    size_t start = scheme + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHost(const std::string& host) {
    if (util::EqualsIgnoreCase(host, "localhost") || host == "::1") return true;
    // Dotted IPv4 with a first octet of 127 and four numeric parts.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    // i may reach host.size() so that the part after the last dot is read. A trailing dot yields
    // an empty part and rejects the host, and a fifth part makes parts 5, which also fails.
    while (i <= host.size()) {
        size_t j = host.find('.', i);
        if (j == std::string::npos) j = host.size();
        const std::string part = host.substr(i, j - i);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

std::string SecureUrl(const std::string& url) {
    if (strncasecmp(url.c_str(), "http://", 7) != 0) return url;
    if (IsLoopbackHost(UrlHost(url))) return url;
    return "https://" + url.substr(7);
}

}  // namespace vantrel
