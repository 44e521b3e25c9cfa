#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// The proxy choice of the settings file (the `weather` element of Setting.xml in the data folder).
class VANTREL_EXPORT ProxySetting {
public:
    // Reads the six values; throws LibraryError when the file, the `weather` element or one of
    // its six children is missing or the file is not XML.
    void init();

    bool UseHttpProxy() const { return FUseHttpProxy; }
    void SetUseHttpProxy(bool v) { FUseHttpProxy = v; }
    bool UseProxy() const { return FUseProxy; }
    void SetUseProxy(bool v) { FUseProxy = v; }
    const std::string& ProxyServer() const { return FProxyServer; }
    void SetProxyServer(const std::string& v) { FProxyServer = v; }
    const std::string& ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const std::string& v) { FProxyPort = v; }
    const std::string& ProxyUserName() const { return FProxyUserName; }
    void SetProxyUserName(const std::string& v) { FProxyUserName = v; }
    const std::string& ProxyPassword() const { return FProxyPassword; }
    void SetProxyPassword(const std::string& v) { FProxyPassword = v; }

private:
    bool FUseHttpProxy = false;
    bool FUseProxy = false;
    std::string FProxyServer, FProxyPort, FProxyUserName, FProxyPassword;
};

// The proxy choice is the program's to give: the runner hands the one of its settings as a value.
// Until one is given, the settings file of the data folder is read at each request, as before.
VANTREL_EXPORT void SetProxyChoice(const ProxySetting& v);
VANTREL_EXPORT void ClearProxyChoice();
// The choice given, else the settings file's (which throws as ProxySetting::init does).
VANTREL_EXPORT ProxySetting CurrentProxyChoice();

}  // namespace vantrel
