/*
 * Tests of the session services, most of them run against a fake home folder or a private
 * temporary folder so that nothing real is touched: the single-instance lock, autostart entries
 * and their Exec quoting, the private account file, starting programs without a shell, the
 * show-desktop hook, system information and the password store when there is no keyring. Several
 * tests start real programs found on PATH (sleep, cp, touch). A detached start returns before the
 * program has done its work, so those tests poll for its effect instead of checking it at once.
 */
#include "platform/AccountStore.h"
#include "platform/SecretStore.h"
#include "platform/Autostart.h"
#include "platform/Desktop.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace testenv;
namespace fs = std::filesystem;
using Lock = platform::TInstanceLock;

namespace {
// Waits for a file that a started program writes.
std::string WaitForFile(const std::string& path, const std::string& expected) {
    // Polls up to 200 times, 20 ms apart, which is about four seconds. On a timeout it returns the
    // last read, so the failed expectation shows what the program had written by then.
    for (int i = 0; i < 200; ++i) {
        std::string s = ReadFile(path);
        if (s == expected) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadFile(path);
}
}  // namespace

// The lock is per name and per holder object. A second object in the same process is refused
// "Orvelle", but the unrelated name "OrvelleLite" is still free.
TEST(PlatformInstanceLock, SecondHolderIsRefusedUntilRelease) {
    FakeHome home;
    Lock first, second;
    ASSERT_EQ(first.Acquire("Orvelle"), Lock::Result::Acquired);
    EXPECT_EQ(Lock::LockPath("Orvelle"), home.Dir / "run/Orvelle.lock");
    EXPECT_EQ(second.Acquire("Orvelle"), Lock::Result::HeldElsewhere);
    EXPECT_EQ(second.Acquire("OrvelleLite"), Lock::Result::Acquired);

    // Another process sees the lock too.
    pid_t pid = fork();
    // The child reports through its exit status: 0 only when it, too, sees HeldElsewhere. The
    // parent checks that status after waitpid.
    if (pid == 0) {
        Lock other;
        _exit(other.Acquire("Orvelle") == Lock::Result::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // After Release, a fresh holder gets the same name, so releasing really frees it.
    first.Release();
    Lock third;
    EXPECT_EQ(third.Acquire("Orvelle"), Lock::Result::Acquired);
}

// The lock is held only inside the block. The started sleep outlives the block, and if it had
// inherited the lock it would still hold it when `next` tries.
TEST(PlatformInstanceLock, StartedProgramsDoNotInheritTheLock) {
    FakeHome home;
    std::string sleeper = platform::FindProgram("sleep");
    if (sleeper.empty()) GTEST_SKIP() << "no sleep program";
    {
        Lock lock;
        ASSERT_EQ(lock.Acquire("Orvelle"), Lock::Result::Acquired);
        // "3" keeps sleep running for three seconds, well past the Acquire below, so this test
        // would catch an inherited lock.
        ASSERT_TRUE(platform::StartDetached(sleeper, {"3"}));
    }
    // The first copy has ended; the program it started must not keep a new start from running.
    Lock next;
    EXPECT_EQ(next.Acquire("Orvelle"), Lock::Result::Acquired);
}

// With XDG_RUNTIME_DIR unset, the lock moves to a per-user folder under /tmp, which must be 0700.
// For example, uid 1000 gives /tmp/orvelle-1000/Orvelle.lock.
TEST(PlatformInstanceLock, FallbackRuntimeFolderIsPrivate) {
    FakeHome home;
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    std::string path = Lock::LockPath("Orvelle");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, "/tmp/orvelle-" + std::to_string(getuid()) + "/Orvelle.lock");
    EXPECT_EQ(Mode("/tmp/orvelle-" + std::to_string(getuid())), 0700u);
}

TEST(PlatformAutostart, WritesQuotedEntryAndRemovesIt) {
    FakeHome home;
    const std::string entry = home.Dir / ".config/autostart/orvelle.desktop";
    EXPECT_TRUE(platform::RemoveAutostartEntry("orvelle"));  // nothing there: no change, no failure
    EXPECT_FALSE(Exists(entry));
    // The program path contains a space, so the Exec value must come out quoted for the entry to
    // start the right file.
    ASSERT_TRUE(platform::WriteAutostartEntry("orvelle", "Orvelle", "/opt/My Apps/orvelle"));
    std::string text = ReadFile(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/My Apps/orvelle\"\n"), std::string::npos);
    EXPECT_TRUE(platform::RemoveAutostartEntry("orvelle"));
    EXPECT_FALSE(Exists(entry));
    // A path with a line break cannot fit on one entry line, so writing it is refused.
    EXPECT_FALSE(platform::WriteAutostartEntry("orvelle", "Orvelle", "/bad\npath"));
}

TEST(PlatformAutostart, ExecQuotingOfReservedCharacters) {
    struct Case {
        const char* path;
        const char* value;
    } cases[] = {
        {"/usr/bin/orvelle", "\"/usr/bin/orvelle\""},
        {"/a b/100%/x", "\"/a b/100%%/x\""},
        {"/a$b/`c`", "\"/a\\\\$b/\\\\`c\\\\`\""},
        {"/q\"/x", "\"/q\\\\\"/x\""},
        {"/back\\slash", "\"/back\\\\\\\\slash\""},
    };
    // The expected values are C++ literals, so the escapes double up. In the written entry, %
    // becomes %%, $ and a backquote get two backslashes before them, a double quote gets two, and
    // one backslash becomes four. All are inside the surrounding double quotes.
    for (const auto& c : cases) EXPECT_EQ(platform::DesktopExecQuote(c.path), c.value) << c.path;
}

// Before any write, reading gives an empty user. After a write, the file is 0600 and its folder
// 0700.
TEST(PlatformAccountStore, FileIsPrivateAndRoundTrips) {
    FakeHome home;
    EXPECT_EQ(platform::ReadAccountFile().User, "");
    ASSERT_TRUE(platform::WriteAccountFile({"someone@example.org", "TRE_"}));
    const std::string path = platform::AccountFilePath();
    EXPECT_EQ(path, home.Dir / ".config/Tamblin/Profile/account.ini");
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(home.Dir / ".config/Tamblin/Profile"), 0700u);
    auto back = platform::ReadAccountFile();
    EXPECT_EQ(back.User, "someone@example.org");
    EXPECT_EQ(back.Data, "TRE_");

    // A file someone opened up is closed again, and a rewrite never widens it.
    chmod(path.c_str(), 0644);
    // Reading a file that was opened to 0644 still returns its data and puts the mode back to
    // 0600.
    EXPECT_EQ(platform::ReadAccountFile().Data, "TRE_");
    EXPECT_EQ(Mode(path), 0600u);
    chmod(path.c_str(), 0644);
    // "=<>" holds characters that could look like syntax in the file; it must come back unchanged.
    ASSERT_TRUE(platform::WriteAccountFile({"x", "=<>"}));
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(platform::ReadAccountFile().Data, "=<>");
}

TEST(PlatformProcess, StartsWithoutShellAndFeedsStandardInput) {
    TempDir dir;
    std::string cp = platform::FindProgram("cp");
    ASSERT_FALSE(cp.empty());
    std::string secret = "p@ss word; $(rm -rf /)";
    // cp copies /dev/stdin, which is fed the secret, into "out". The shell characters in the
    // secret arrive as plain bytes.
    ASSERT_TRUE(platform::StartDetached(cp, {"/dev/stdin", dir / "out"}, &secret));
    EXPECT_EQ(WaitForFile(dir / "out", secret), secret);

    // Arguments reach the program as they are, never interpreted.
    std::string touch = platform::FindProgram("touch");
    // The whole string is one argument. Only a file of that full name may appear, and no "a",
    // which would show the argument was split.
    ASSERT_TRUE(platform::StartDetached(touch, {dir / "a b; touch evil"}));
    for (int i = 0; i < 100 && !Exists(dir / "a b; touch evil"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Exists(dir / "a b; touch evil"));
    EXPECT_FALSE(Exists(dir / "a"));

    std::string error;
    // A program that does not exist makes the start fail, with an error that names the program.
    EXPECT_FALSE(platform::StartDetached(dir / "no-such-program", {}, nullptr, &error));
    EXPECT_NE(error.find("no-such-program"), std::string::npos);
}

TEST(PlatformDesktop, ShowDesktopUsesHandlerOrDoesNothing) {
    TempDir dir;
    // PATH points at an empty folder so no desktop tool can be found. Without a handler,
    // ShowDesktop then reports false.
    ScopedEnv path("PATH", dir.Path());
    EXPECT_FALSE(platform::ShowDesktop());
    int calls = 0;
    platform::SetShowDesktopHandler([&] { return ++calls > 0; });
    EXPECT_TRUE(platform::ShowDesktop());
    EXPECT_EQ(calls, 1);
    // The handler is cleared because its lambda refers to this test's local `calls`.
    platform::SetShowDesktopHandler(nullptr);
}

TEST(PlatformSystemInfo, ReportsASupportedSystem) {
    EXPECT_EQ(platform::OsGeneration(), 7);
    EXPECT_FALSE(platform::SystemDescription().empty());
}

// Without a keyring (no session bus, or a bus that does not answer) passwords go to the private
// file, and come back from it.
TEST(PlatformSecretStore, NoKeyringKeepsPasswordsInThePrivateFile) {
    // Two ways to have no keyring: no bus address at all, and an address whose socket path does
    // not exist.
    const std::optional<std::string> buses[] = {std::nullopt, std::string("unix:path=/nonexistent/orvelle-bus")};
    // FakeHome is made inside the loop, so each pass starts with no account file. `address` is
    // declared after it, so it overrides the bus variable that FakeHome cleared and is put back
    // first.
    for (const auto& bus : buses) {
        FakeHome home;
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus);
        // The store encodes each password before writing and decodes it on reading. Here it wraps
        // the password in angle brackets and strips them, so the test can spot the encoded form in
        // the file.
        platform::TSecretStore store([](const std::string& s) { return "<" + s + ">"; },
                                     [](const std::string& s) { return s.substr(1, s.size() - 2); });
        EXPECT_FALSE(platform::TSecretStore::KeyringAvailable());
        // The user name and the password both contain = and ;, and must survive the private file
        // unchanged.
        EXPECT_EQ(store.Store("CalDAV", "me=you;x", "p=1;2"), platform::SecretPlace::PrivateFile);
        EXPECT_EQ(store.Store("CalDAV", "other", "second"), platform::SecretPlace::PrivateFile);
        EXPECT_EQ(Mode(platform::AccountFilePath()), 0600u);
        EXPECT_NE(ReadFile(platform::AccountFilePath()).find("<p=1;2>"), std::string::npos);
        EXPECT_EQ(store.Lookup("CalDAV", "me=you;x"), "p=1;2");
        // Entries are keyed by service and user: the same user under another service finds
        // nothing.
        EXPECT_EQ(store.Lookup("Google", "me=you;x"), "");
        // Removing one entry leaves the other user's entry in place.
        EXPECT_TRUE(store.Remove("CalDAV", "me=you;x"));
        EXPECT_EQ(store.Lookup("CalDAV", "me=you;x"), "");
        EXPECT_EQ(store.Lookup("CalDAV", "other"), "second");
    }
}
