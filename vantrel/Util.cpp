/*
 * Small helpers shared by the library: passthroughs to quillet's data folder and log, proxy setup
 * for an HTTP request, lookups in "|"-separated lists, and percent encoding and decoding.
 */
#include "vantrel/Util.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

#include "quillet/Log.h"
#include "vantrel/Errors.h"
#include "vantrel/HttpRequest.h"
#include "vantrel/ProxySetting.h"

namespace vantrel {

namespace {

// Always yields at least one item: "" gives {""} and "a||b" gives {"a","","b"}, so empty items
// keep their positions.
std::vector<std::string> SplitBars(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t bar = list.find('|', start);
        items.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return items;
}

}  // namespace

std::string GetAppDataFolder() { return quillet::DataFolder(); }

void WriteLog(const std::string& message) { quillet::WriteLog(message); }

void ApplyProxy(HttpRequest& request) {
    const ProxySetting setting = CurrentProxyChoice();
    // Starts from no proxy, so the request goes direct when neither choice is set.
    request.SetNoProxy();
    // The system's proxy wins the route when both are chosen; the named proxy's credentials are
    // then kept back, as they belong to that proxy alone.
    if (setting.UseHttpProxy()) {
        request.SetSystemProxy();
    } else if (setting.UseProxy()) {
        request.SetNamedProxy(setting.ProxyServer() + ":" + setting.ProxyPort(), setting.ProxyUserName(),
                              setting.ProxyPassword());
        if (!setting.ProxyUserName().empty()) {
            request.SetRequestHeader("Cache-Control", "no-store, no-cache");
            request.SetRequestHeader("Pragma", "no-cache");
        }
    }
}

int IndexOfItem(const std::string& list, const std::string& item) {
    // Empty items count too: IndexOfItem("a||b", "") returns 1.
    const auto items = SplitBars(list);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return static_cast<int>(i);
    return -1;
}

std::string ItemAt(const std::string& list, int index) {
    const auto items = SplitBars(list);
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        throw LibraryError(quillet::kErrSubscript, "Util", "Subscript out of range");
    return items[static_cast<size_t>(index)];
}

std::string PercentEncode(const std::string& text, const char* keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The c != 0 test is needed because strchr also matches the string's terminating NUL;
        // without it, byte 0 would pass through unencoded. For example, "a b" with keep "-" gives
        // "a%20b".
        if (std::isalnum(c) || (c != 0 && std::strchr(keep, c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool PercentDecode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        const char* digits = text.data() + i + 1;
        // Demands two hex digits after every '%': "%4" at the end or "%4g" returns false, leaving
        // out partly filled. "a%20b" decodes to "a b".
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(digits[0])) ||
            std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2)
            return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

}  // namespace vantrel
