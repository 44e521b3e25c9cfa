/*
 * Holds the program-wide proxy choice behind a mutex. When no choice has been set, it reads one
 * from Setting.xml in the data folder.
 */
#include "vantrel/ProxySetting.h"

#include <mutex>
#include <optional>

#include <pugixml.hpp>

#include "vantrel/Errors.h"
#include "vantrel/Util.h"

namespace vantrel {

namespace {

// Guards gChoice; an empty gChoice means no choice has been given.
std::mutex gChoiceMutex;
std::optional<ProxySetting> gChoice;

}  // namespace

void SetProxyChoice(const ProxySetting& v) {
    std::lock_guard lock(gChoiceMutex);
    gChoice = v;
}

void ClearProxyChoice() {
    std::lock_guard lock(gChoiceMutex);
    gChoice.reset();
}

// The copy is taken under the lock, and the file is read after the lock is released, so a slow
// read does not hold up setters. Each call made without a choice reads the file again.
ProxySetting CurrentProxyChoice() {
    {
        std::lock_guard lock(gChoiceMutex);
        if (gChoice) return *gChoice;
    }
    ProxySetting fromFile;
    fromFile.init();
    return fromFile;
}

void ProxySetting::init() {
    const std::string path = GetAppDataFolder() + "Setting.xml";
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    // A missing file gets its own error number, apart from a file that is not valid XML.
    if (parsed.status == pugi::status_file_not_found)
        throw LibraryError(quillet::kErrFileNotFound, "ProxySetting", "File not found: " + path);
    if (!parsed)
        throw LibraryError(kErrRequest, "ProxySetting", path + ": " + parsed.description());
    const pugi::xml_node weather = doc.document_element().child("weather");
    if (!weather) throw LibraryError(kErrRequest, "ProxySetting", path + ": no weather element");
    auto text = [&](const char* name) {
        const pugi::xml_node n = weather.child(name);
        if (!n) throw LibraryError(kErrRequest, "ProxySetting", path + ": no weather/" + name + " element");
        // An element that is present but empty gives empty text.
        return std::string(n.text().get());
    };
    // Only the exact text "True" turns a flag on; "true" or "1" read as off.
    FUseHttpProxy = text("usehttpproxy") == "True";
    FUseProxy = text("useproxy") == "True";
    FProxyServer = text("proxyserver");
    FProxyPort = text("proxyport");
    FProxyUserName = text("proxyusername");
    FProxyPassword = text("proxypassword");
}

}  // namespace vantrel
