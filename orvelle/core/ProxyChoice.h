#pragma once
// The proxy choice of the settings as the service library takes it: the runner and the calendar
// wizard hand it over as a value, so the library never reads the settings file behind their back.
#include "orvelle/core/Setting.h"
#include "vantrel/ProxySetting.h"

namespace orvelle {

inline vantrel::ProxySetting ProxyChoiceOf(TXMLWeatherType weather) {
    vantrel::ProxySetting choice;
    choice.SetUseHttpProxy(weather.Usehttpproxy());
    choice.SetUseProxy(weather.Useproxy());
    choice.SetProxyServer(weather.Proxyserver());
    choice.SetProxyPort(weather.Proxyport());
    choice.SetProxyUserName(weather.Proxyusername());
    choice.SetProxyPassword(weather.Proxypassword());
    return choice;
}

}  // namespace orvelle
