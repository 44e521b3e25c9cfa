#pragma once
#include "platform/platform_export.h"
#include <string>

namespace platform {

// The stored account: a per-user file that only its owner may read (mode 0600, in a folder of mode
// 0700): $XDG_CONFIG_HOME/Tamblin/Profile/account.ini, section "Profile", keys "user" and "data".
// The values are stored as given; the caller encodes the password.
struct PLATFORM_EXPORT StoredAccount {
    std::string User;
    std::string Data;
};

PLATFORM_EXPORT std::string AccountFilePath();

// Both empty when there is no file or it cannot be read. A file that others could read is made
// private again before it is read.
PLATFORM_EXPORT StoredAccount ReadAccountFile();

// False when the file cannot be written; the old file is then unchanged.
PLATFORM_EXPORT bool WriteAccountFile(const StoredAccount& account);

// Passwords of other accounts kept in the same private file where the desktop has no keyring:
// section "Secret <service>", one key per account. Empty when absent. Writing empty data removes
// the entry; false when the file cannot be written.
PLATFORM_EXPORT std::string ReadAccountSecret(const std::string& service, const std::string& account);
PLATFORM_EXPORT bool WriteAccountSecret(const std::string& service, const std::string& account,
                                        const std::string& data);

}  // namespace platform
