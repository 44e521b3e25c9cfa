// Passwords in a real keyring: run by run_with_keyring.sh inside a private session bus with its own
// keyring daemon.
#include "TestEnv.h"

#include "orvelle/core/GUITool.h"
#include "platform/AccountStore.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using platform::SecretPlace;
using platform::TSecretStore;
using testenv::FakeHome;
using testenv::ReadFile;
using testenv::ScopedEnv;

namespace {

// A private home for the account file, with the session bus of the wrapper kept.
class KeyringHome {
public:
    // The bus address is read before the fake home exists and set again once it does, so the
    // keyring daemon of the wrapper stays reachable from inside the private home; an unset
    // variable becomes an empty string.
    KeyringHome() : FBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "") {
        FHome.emplace();
        FBus.emplace("DBUS_SESSION_BUS_ADDRESS", FBusAddress);
    }
    // Reads the account file at the path the platform gives for the current home, which is the
    // fake one here; tests search this text to prove a password never reached the file.
    std::string AccountFileText() const { return ReadFile(platform::AccountFilePath()); }

private:
    std::string FBusAddress;
    // Both are optional so the constructor body decides the order in which they are made; they are
    // destroyed in reverse, the bus variable first.
    std::optional<FakeHome> FHome;
    std::optional<ScopedEnv> FBus;
};

// Used as both directions of a reversible encoding: applied twice it gives the input back, e.g.
// "s3cret" becomes "terc3s" and then "s3cret" again.
std::string Reverse(std::string s) { return {s.rbegin(), s.rend()}; }

}  // namespace

class Keyring : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails rather than skips, so a run outside the wrapper cannot pass silently.
        if (!std::getenv("ORVELLE_TEST_KEYRING")) GTEST_FAIL() << "run these tests through run_with_keyring.sh";
        ASSERT_TRUE(TSecretStore::KeyringAvailable()) << "the private keyring daemon does not answer";
    }
};

TEST_F(Keyring, PasswordsGoToTheKeyringAndNowhereElse) {
    KeyringHome home;
    TSecretStore store;
    // Plain text, characters that often need escaping, non-ASCII UTF-8 and a 5000-character
    // password.
    const struct {
        const char* service;
        const char* account;
        std::string password;
    } cases[] = {
        {"CalDAV", "alice@example.org", "plain"},
        {"CalDAV", "bob", "a=b;c&d +%"},
        {"Google", "zoë@example.org", "pässwörd ☃"},
        {"CalDAV", "long", std::string(5000, 'q')},
    };
    for (const auto& c : cases) {
        // Each password is checked three ways: Store reports the keyring as its place, the keyring
        // itself returns it, and the store's own lookup returns it.
        EXPECT_EQ(store.Store(c.service, c.account, c.password), SecretPlace::Keyring) << c.account;
        EXPECT_EQ(TSecretStore::KeyringLookup(c.service, c.account), c.password) << c.account;
        EXPECT_EQ(store.Lookup(c.service, c.account), c.password) << c.account;
    }
    // The same account name at another service is another password.
    EXPECT_EQ(store.Lookup("Google", "alice@example.org"), "");
    // Only the first password is searched for, as a sign that nothing was written to the file.
    EXPECT_EQ(home.AccountFileText().find("plain"), std::string::npos);

    // Removing one service and account pair leaves the others in place.
    ASSERT_TRUE(store.Remove("CalDAV", "bob"));
    EXPECT_EQ(store.Lookup("CalDAV", "bob"), "");
    EXPECT_EQ(store.Lookup("CalDAV", "alice@example.org"), "plain");
}

TEST_F(Keyring, PasswordLeftInTheFileMovesIntoTheKeyring) {
    KeyringHome home;
    // Reverse is given as both functions, so whatever the store keeps in the file is the reversed
    // text.
    TSecretStore store(Reverse, Reverse);
    ASSERT_TRUE(platform::WriteAccountSecret("CalDAV", "carol", Reverse("s3cret")));
    ASSERT_NE(home.AccountFileText().find(Reverse("s3cret")), std::string::npos);

    // The first lookup finds the secret only in the file and decodes it; the checks after it show
    // it was moved into the keyring and wiped from the file.
    EXPECT_EQ(store.Lookup("CalDAV", "carol"), "s3cret");
    EXPECT_EQ(TSecretStore::KeyringLookup("CalDAV", "carol"), "s3cret");
    EXPECT_EQ(home.AccountFileText().find(Reverse("s3cret")), std::string::npos);
    EXPECT_EQ(platform::ReadAccountSecret("CalDAV", "carol"), "");
}

TEST_F(Keyring, GoogleAccountMovesOutOfTheOldFile) {
    KeyringHome home;
    // What an earlier version wrote: the user and the encoded password in the private file.
    ASSERT_TRUE(platform::WriteAccountFile({"dave@example.org", orvelle::EncodeAccountData("old pass")}));

    // ReadAccount leaves the user name in the file and clears its data, puts the password in the
    // keyring under "Google" and leaves no note about where the account lives.
    std::string user, password;
    orvelle::TGUITools::ReadAccount(user, password);
    EXPECT_EQ(user, "dave@example.org");
    EXPECT_EQ(password, "old pass");
    EXPECT_EQ(platform::ReadAccountFile().Data, "");
    EXPECT_EQ(platform::ReadAccountFile().User, "dave@example.org");
    EXPECT_EQ(TSecretStore::KeyringLookup("Google", "dave@example.org"), "old pass");
    EXPECT_EQ(orvelle::TGUITools::AccountPlaceNote(), "");

    // Read again, from the keyring this time; a new account replaces the old one there too.
    orvelle::TGUITools::ReadAccount(user, password);
    EXPECT_EQ(password, "old pass");
    // Writing a new account removes the old user's keyring entry, and the file again holds no
    // encoded password.
    ASSERT_TRUE(orvelle::TGUITools::WriteAccount("erin@example.org", "new pass"));
    EXPECT_EQ(platform::ReadAccountFile().Data, "");
    EXPECT_EQ(TSecretStore::KeyringLookup("Google", "dave@example.org"), "");
    orvelle::TGUITools::ReadAccount(user, password);
    EXPECT_EQ(user, "erin@example.org");
    EXPECT_EQ(password, "new pass");
    EXPECT_EQ(home.AccountFileText().find(orvelle::EncodeAccountData("new pass")), std::string::npos);
}
