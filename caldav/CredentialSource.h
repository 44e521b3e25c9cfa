#pragma once
// Where the password of a CalDAV account comes from. The caller decides (the account file today,
// the desktop's keyring later); the library only asks, and never keeps or logs what it is given.
#include <functional>
#include <optional>
#include <string>

namespace caldav {

struct AccountRef {
    std::string Address;  // the collection's or the server's address
    std::string User;     // the account name; empty: the server is used without credentials
};

// The password of the account, or nothing when none is known (the requests then go without).
using CredentialSource = std::function<std::optional<std::string>(const AccountRef&)>;

}  // namespace caldav
