/*
 * Keeps account passwords in the Secret Service through libsecret when a session bus is known, and
 * otherwise in the account file through WriteAccountSecret, with the optional codecs applied to
 * the file text. Store, Lookup and Remove combine the static keyring calls with the file; once the
 * keyring holds a password, an empty text is written to the file. KeyringLookup's failed flag
 * separates a keyring that answered with nothing from one that could not be asked.
 */
#include "platform/SecretStore.h"

#include "platform/AccountStore.h"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

const SecretSchema* Schema() {
    // The entry with a null name ends the attribute list; every call passes the same two attribute
    // names, "service" and "account".
    static const SecretSchema schema = {"org.orvelle.Password",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// GDBus finds the session bus in the environment or at $XDG_RUNTIME_DIR/bus; with neither it would
// try to launch one, which a desktop without a session must not do.
bool SessionBusKnown() {
    // A non-empty DBUS_SESSION_BUS_ADDRESS is enough; otherwise <runtime>/bus must exist and be a
    // socket.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

TSecretStore::TSecretStore(Codec encode, Codec decode) : FEncode(std::move(encode)), FDecode(std::move(decode)) {}

bool TSecretStore::KeyringStore(const std::string& service, const std::string& account, const std::string& password) {
    if (!SessionBusKnown()) return false;
    GError* error = nullptr;
    const std::string label = "Orvelle: " + account + " (" + service + ")";
    // The error text is dropped; only the boolean result tells the caller whether the store
    // worked.
    const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                                   nullptr, &error, "service", service.c_str(), "account",
                                                   account.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok;
}

std::string TSecretStore::KeyringLookup(const std::string& service, const std::string& account, bool* failed) {
    // failed starts as true, so every early return (no bus, bus error) reports failure; it becomes
    // false only after a completed lookup, even one that found nothing.
    if (failed) *failed = true;
    if (!SessionBusKnown()) return {};
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                                               account.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        if (found) secret_password_free(found);
        return {};
    }
    if (failed) *failed = false;
    // A null result with no error means no such item: an empty password, with failed set to false.
    std::string password = found ? found : "";
    if (found) secret_password_free(found);
    return password;
}

bool TSecretStore::KeyringRemove(const std::string& service, const std::string& account) {
    if (!SessionBusKnown()) return false;
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                               nullptr);
    const bool ok = error == nullptr;
    if (error) g_error_free(error);
    return ok;
}

bool TSecretStore::KeyringAvailable() {
    bool failed = true;
    // Looks up a fixed item whose existence does not matter; only whether the call failed is used.
    KeyringLookup("orvelle", "availability check", &failed);
    return !failed;
}

SecretPlace TSecretStore::Store(const std::string& service, const std::string& account, const std::string& password) {
    if (KeyringStore(service, account, password)) {
        // The result of clearing the file is ignored; the keyring is the place reported.
        WriteAccountSecret(service, account, {});
        return SecretPlace::Keyring;
    }
    return WriteAccountSecret(service, account, Encode(password)) ? SecretPlace::PrivateFile : SecretPlace::Nowhere;
}

std::string TSecretStore::Lookup(const std::string& service, const std::string& account) {
    bool failed = true;
    std::string password = KeyringLookup(service, account, &failed);
    // An empty keyring result, whether nothing was found or the call failed, falls through to the
    // file.
    if (!password.empty()) return password;
    const std::string kept = ReadAccountSecret(service, account);
    if (kept.empty()) return {};
    password = Decode(kept);
    // The password moves into the keyring only when the keyring answered; if that store fails, the
    // file copy is kept.
    if (!failed && KeyringStore(service, account, password)) WriteAccountSecret(service, account, {});
    return password;
}

bool TSecretStore::Remove(const std::string& service, const std::string& account) {
    bool ok = WriteAccountSecret(service, account, {});
    bool failed = true;
    // This lookup only tests whether the keyring answers; without one, the result rests on the
    // file alone.
    KeyringLookup(service, account, &failed);
    if (!failed) ok = KeyringRemove(service, account) && ok;
    return ok;
}

std::string TSecretStore::PlaceText(SecretPlace place) {
    switch (place) {
        case SecretPlace::Keyring: return "The password is kept in the desktop's keyring.";
        case SecretPlace::PrivateFile:
            return "No keyring answers on this desktop, so the password is kept in " + AccountFilePath() +
                   ", a file only you can read.";
        // Nowhere falls through to the failure sentence below.
        case SecretPlace::Nowhere: break;
    }
    return "The password could not be stored.";
}

}  // namespace platform
