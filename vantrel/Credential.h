#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// A Google account and what signing in to it gave: the token and the session cookie. One object
// is shared by every request made for the account, so that one sign-in serves them all.
class VANTREL_EXPORT Credential {
public:
    const std::string& UserName() const { return FUserName; }
    void SetUserName(const std::string& v);
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& v);
    const std::string& Auth() const { return FAuth; }
    const std::string& Cookie() const { return FCookie; }

    // Signs in and keeps the token in Auth; returns empty text. Throws LibraryError 777 (empty
    // source) when the service refuses or answers without a token, or the transport's error.
    std::string QueryAuthToken();

    void SetAuth(const std::string& v) { FAuth = v; }
    void SetCookie(const std::string& v) { FCookie = v; }

private:
    std::string FUserName, FPassword, FAuth, FCookie;
};

}  // namespace vantrel
