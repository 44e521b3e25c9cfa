#include "pellmor/StoredCredentials.h"

#include "caldav/DavAddress.h"
#include "orvelle/core/GUITool.h"
#include "platform/AccountStore.h"
#include "platform/SecretStore.h"

namespace pellmor {

caldav::CredentialSource StoredCredentials() {
    return [](const caldav::AccountRef& account) -> std::optional<std::string> {
        if (account.User.empty()) return std::nullopt;
        platform::TSecretStore store(&orvelle::EncodeAccountData, &orvelle::DecodeAccountData);
        std::string password = store.Lookup(caldav::AccountService(account.Address), account.User);
        if (!password.empty()) return password;
        // An account added before its server had a password of its own: the stored account's.
        std::string user;
        orvelle::TGUITools::ReadAccount(user, password);
        if (user.empty() || user != account.User || password.empty()) return std::nullopt;
        return password;
    };
}

}  // namespace pellmor
