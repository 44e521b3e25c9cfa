#pragma once
// Account passwords in the desktop's keyring (the Secret Service of GNOME Keyring or KWallet), and
// in the private account file where no keyring answers. A password never goes anywhere else.
#include "platform/platform_export.h"

#include <functional>
#include <string>

namespace platform {

// Where a password was put.
enum class SecretPlace { Nowhere, Keyring, PrivateFile };

// What a backend that signs in reads a password through; the caller hands it in, so a test can
// give one of its own.
class PLATFORM_EXPORT ISecretSource {
public:
    virtual ~ISecretSource() = default;
    // The password of `account` at `service`; empty when none is kept.
    virtual std::string Lookup(const std::string& service, const std::string& account) = 0;
};

class PLATFORM_EXPORT TSecretStore : public ISecretSource {
public:
    using Codec = std::function<std::string(const std::string&)>;
    // `encode` and `decode` turn a password into the private file's text and back; as given when
    // not set.
    explicit TSecretStore(Codec encode = {}, Codec decode = {});

    // The keyring when one answers, else the private file; Nowhere when neither could keep it. A
    // copy left in the file by an earlier run without a keyring is removed once the keyring has it.
    SecretPlace Store(const std::string& service, const std::string& account, const std::string& password);
    // The keyring first, then the file. A password found in the file while a keyring answers is
    // moved into the keyring and removed from the file.
    std::string Lookup(const std::string& service, const std::string& account) override;
    // From both places; false when one of them could not be changed.
    bool Remove(const std::string& service, const std::string& account);

    // A session bus is there and its Secret Service answers. Without a session bus the keyring is
    // not even asked, so no bus is started on demand.
    static bool KeyringAvailable();

    // The sentence that tells the user where the password is kept.
    static std::string PlaceText(SecretPlace place);

    // The keyring alone (tests check where a password went).
    static bool KeyringStore(const std::string& service, const std::string& account, const std::string& password);
    static std::string KeyringLookup(const std::string& service, const std::string& account, bool* failed = nullptr);
    static bool KeyringRemove(const std::string& service, const std::string& account);

private:
    std::string Encode(const std::string& s) const { return FEncode ? FEncode(s) : s; }
    std::string Decode(const std::string& s) const { return FDecode ? FDecode(s) : s; }
    Codec FEncode, FDecode;
};

}  // namespace platform
