#pragma once
// The passwords the runner can give a CalDAV account: the one kept for the account at its server
// (the desktop's keyring, else the private file), else the stored account's when it is that one.
#include "caldav/CredentialSource.h"

namespace pellmor {

caldav::CredentialSource StoredCredentials();

}  // namespace pellmor
