#include "pellmor/StoredCredentials.h"

#include "orvelle/core/GUITool.h"
#include "platform/AccountStore.h"

namespace pellmor {

caldav::CredentialSource StoredCredentials() {
    return [](const caldav::AccountRef& account) -> std::optional<std::string> {
        const platform::StoredAccount stored = platform::ReadAccountFile();
        if (stored.User.empty() || stored.User != account.User) return std::nullopt;
        return orvelle::DecodeAccountData(stored.Data);
    };
}

}  // namespace pellmor
