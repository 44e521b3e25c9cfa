#pragma once
// The passwords the runner can give a CalDAV account today: the stored account's, when the
// calendar's account is that one. Where the desktop's keyring holds them, it answers here instead.
#include "caldav/CredentialSource.h"

namespace pellmor {

caldav::CredentialSource StoredCredentials();

}  // namespace pellmor
