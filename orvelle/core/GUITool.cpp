/*
 * Implements the service object: folders, the run's log, timing lines, version answers, the
 * autostart entry, the stored account and text checks. Log, LogFmt and LogMonitor all end in
 * AddLine, which keeps the line in memory while logging is on. It then rewrites the whole app.log
 * from FLogLines, so the file holds every kept line of this run. The constructor fills the clock
 * functions a test leaves empty. The account is split into a name, kept in the account file, and a
 * password, kept in the keyring or encoded in that file.
 */
#include "orvelle/core/GUITool.h"

#include "orvelle/core/XmlNode.h"
#include "platform/AccountStore.h"
#include "platform/AtomicFile.h"
#include "platform/Autostart.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/SecretStore.h"
#include "platform/SystemInfo.h"
#include "util/Text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <strings.h>

#ifndef ORVELLE_VERSION
#define ORVELLE_VERSION "0.0.0"
#endif

namespace orvelle {

namespace {

// Size in bytes of quilletlog.txt past which TrimLibraryLog empties it.
const std::size_t kLibraryLogLimit = 100000;
// Most characters EncodeAccountData returns; longer output is cut off.
const std::size_t kMaxEncodedLength = 10000;

std::uint32_t SteadyTicks() {
    using namespace std::chrono;
    // Truncated to 32 bits, so the count wraps about every 49.7 days; LogMonitor's unsigned
    // subtraction still gives the elapsed time across one wrap.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TGUITools::TGUITools(TClock clock) : FClock(std::move(clock)) {
    // Empty members are replaced here, so LogStamp and the monitor call them without a check.
    if (!FClock.Now) FClock.Now = [] { return std::chrono::system_clock::now(); };
    if (!FClock.TickCount) FClock.TickCount = SteadyTicks;
    // The folders are read before EnsureFolder and the first Log, since Log ends in SaveLog, which
    // writes app.log into FDataFolder.
    FDataFolder = platform::DataFolder();
    FDocumentFolder = platform::DocumentsFolder();
    // The data folder is private to the user: it holds the account's calendars and settings.
    platform::EnsureFolder(FDataFolder, 0700);
    Log("Document Path is " + FDocumentFolder);
}

std::string TGUITools::LogStamp() const {
    std::time_t t = std::chrono::system_clock::to_time_t(FClock.Now());
    std::tm tm{};
    // localtime_r fills the caller's tm rather than a shared one.
    localtime_r(&t, &tm);
    return FLocale.Format(FLocale.ShortDateFormat(), tm) + " " + FLocale.Format(FLocale.LongTimeFormat(), tm);
}

std::string TGUITools::Now() const { return LogStamp(); }

void TGUITools::AddLine(const std::string& line) {
    // With logging off the line is dropped, and SaveLog returns at once.
    if (FLoggingOn) FLogLines.push_back(line);
    SaveLog();
}

void TGUITools::Log(const std::string& message) { AddLine(Now() + "   " + message); }

void TGUITools::LogFmt(const char* format, ...) {
    // Returns before any formatting when logging is off.
    if (!FLoggingOn) {
        SaveLog();
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // First pass only measures: with a null buffer vsnprintf returns the length; the copy is
    // needed because one call uses up a va_list.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // One byte more for the terminating null vsnprintf writes, then cut back to n; an error or
        // empty result leaves text empty.
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    AddLine(Now() + " " + text);
}

void TGUITools::StartMonitor() {
    FMonitorStart = FClock.TickCount();
    Log("MONITOR: Start Timer");
}

void TGUITools::LogMonitor(const std::string& message) {
    // Example: a start at 4294967000 and a tick of 200 give 496 ms across the wrap.
    std::uint32_t elapsed = FClock.TickCount() - FMonitorStart;
    Log("MONITOR:" + message + ": time " + std::to_string(elapsed));
}

void TGUITools::SaveLog() {
    if (!FLoggingOn) return;
    std::string text;
    // CRLF line ends; the whole file is rebuilt from memory on every call, so each save costs the
    // whole run's log.
    for (const auto& line : FLogLines) text += line + "\r\n";
    // Made again before each write, in case the folder was removed while running.
    platform::EnsureFolder(FDataFolder, 0700);
    platform::AtomicWriteOptions options;
    options.Durable = false;  // rewritten after every line; a lost last line is no harm
    options.Mode = 0600;      // it names calendars and events
    options.ForceMode = true;
    try {
        platform::WriteFileAtomic(FDataFolder + "app.log", text, options);
    } catch (const platform::FileError&) {
        // The log must never be the reason something else fails.
    }
}

std::string TGUITools::SkinFolder(const std::string& skinName) const {
    return FDataFolder + "skins/" + skinName + "/";
}

std::string TGUITools::ExeFolder() { return platform::ExecutableFolder(); }

std::string TGUITools::InstalledDataFolder() { return platform::InstalledDataFolder(); }

std::string TGUITools::WindowsFolder() { return InstalledDataFolder(); }

std::string TGUITools::SpecialFolder(int folder) const {
    switch (folder) {
        case 5: return FDocumentFolder;
        case 26:
        case 28: {
            // XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value
            // falls back to .local/share/ under the home folder.
            const char* x = std::getenv("XDG_DATA_HOME");
            return x && *x == '/' ? platform::WithSlash(x) : platform::HomeFolder() + ".local/share/";
        }
        case 36: return WindowsFolder();
        default: return {};
    }
}

std::string TGUITools::VersionValue(const std::string& filePath, const std::string& key) {
    struct stat a {}, b {};
    std::string self = platform::ExecutablePath();
    // Answers only for the running program: both paths must stat to the same device and inode,
    // which also holds for a hard link or a symlink to it.
    if (self.empty() || stat(filePath.c_str(), &a) != 0 || stat(self.c_str(), &b) != 0) return {};
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return {};
    // Both keys give the build's ORVELLE_VERSION, "0.0.0" when the build sets none.
    if (key == "FileVersion" || key == "ProductVersion") return ORVELLE_VERSION;
    if (key == "ProductName") return "Orvelle";
    if (key == "FileDescription") return "Orvelle desktop calendar";
    return {};
}

std::string TGUITools::FileVersion() { return VersionValue(platform::ExecutablePath(), "FileVersion"); }

int TGUITools::OsGeneration() { return platform::OsGeneration(); }

void TGUITools::SetRunAtStartup(bool on) {
    if (!on) {
        platform::RemoveAutostartEntry("orvelle");
        return;
    }
    // The program file as installed: after a package upgrade while it runs, the kernel names the
    // replaced file with " (deleted)" after it, which no session could start.
    std::string program = platform::ExecutablePath();
    const std::string replaced = " (deleted)";
    // Example: "/usr/bin/orvelle (deleted)" becomes "/usr/bin/orvelle".
    if (program.ends_with(replaced)) program.resize(program.size() - replaced.size());
    platform::WriteAutostartEntry("orvelle", "Orvelle", program);
}

std::string TGUITools::PickerTimeFormat() const {
    return platform::TwelveHourClock(FLocale) ? "hh:mm tt" : "HH:mm";
}

void TGUITools::SaveXmlFile(const pugi::xml_node& node, const std::string& path) const {
    orvelle::SaveXmlFile(node, path);
}

namespace {
// The keyring's service name of the account the Google calendars sign in with.
constexpr const char* kGoogleService = "Google";
}  // namespace

void TGUITools::ReadAccount(std::string& user, std::string& password) {
    platform::StoredAccount stored = platform::ReadAccountFile();
    user = stored.User;
    // The file copy is cleared only when KeyringStore reports success, so a keyring that fails
    // leaves the password readable from the file next time.
    if (!stored.Data.empty()) {
        // Kept in the file (no keyring then, or an earlier version): moved into the keyring when
        // one answers now, and only then taken out of the file.
        password = DecodeAccountData(stored.Data);
        if (!user.empty() && platform::TSecretStore::KeyringStore(kGoogleService, user, password))
            platform::WriteAccountFile({user, {}});
        return;
    }
    // With no user nothing is looked up and the password is empty.
    password = user.empty() ? std::string() : platform::TSecretStore::KeyringLookup(kGoogleService, user);
}

bool TGUITools::WriteAccount(const std::string& user, const std::string& password) {
    // Read first, so the old user's keyring entry can be removed once the new account is written.
    const platform::StoredAccount before = platform::ReadAccountFile();
    // The user name stays in the file (it is no secret); the password goes to the keyring, or
    // into the private file where none answers.
    const bool inKeyring = !user.empty() && platform::TSecretStore::KeyringStore(kGoogleService, user, password);
    // On a failed file write false comes back before the old entry is removed, so the previous
    // user's keyring password stays.
    if (!platform::WriteAccountFile({user, inKeyring ? std::string() : EncodeAccountData(password)})) return false;
    // Only a change of user name removes the old entry; the same user keeps the one just stored.
    if (!before.User.empty() && before.User != user) platform::TSecretStore::KeyringRemove(kGoogleService, before.User);
    return true;
}

std::string TGUITools::AccountPlaceNote() {
    const platform::StoredAccount stored = platform::ReadAccountFile();
    // Data in the file means the password is kept there rather than in the keyring.
    if (stored.Data.empty()) return {};
    return platform::TSecretStore::PlaceText(platform::SecretPlace::PrivateFile);
}

void TGUITools::ShowDesktop() const { platform::ShowDesktop(); }

void TGUITools::TrimLibraryLog() const {
    const std::string path = FDataFolder + "quilletlog.txt";
    // Emptied in place rather than shortened: the whole library log goes once it passes the limit.
    if (FileSizeOf(path) > static_cast<std::int64_t>(kLibraryLogLimit)) truncate(path.c_str(), 0);
}

std::int64_t TGUITools::FileSizeOf(const std::string& path) { return platform::FileSize(path); }

std::string TGUITools::LastUrlSegment(const std::string& text) {
    std::size_t slash = text.rfind('/');
    // Example: "a/b/c" gives "c"; text without a slash comes back whole, and a trailing slash
    // gives an empty string.
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

void TGUITools::ListSubfolders(const std::string& folder, std::vector<std::string>& list) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form: a missing or unreadable folder adds nothing instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // Kept only when the name has no dot at all, so files without an extension pass too and
        // hidden entries such as ".cache" do not.
        if (name.find('.') == std::string::npos) names.push_back(name);
    }
    // Case-insensitive order, so "beta" comes before "Gamma"; the sorted names go after what the
    // list already holds, unmerged.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    list.insert(list.end(), names.begin(), names.end());
}

bool TGUITools::IsInteger(const std::string& text) {
    auto number = util::ReadIntegerText(util::TrimLeft(text, " "));
    // Hexadecimal covers the full 32 bits; decimal stays within a signed whole number.
    return number && (number->hex || number->magnitude <= (number->negative ? 2147483648ull : 2147483647ull));
}

bool TGUITools::IsNumber(const std::string& text) {
    // Accepts an optional sign, digits with an optional fraction, then an optional exponent, with
    // blanks only around it: "5." and ".5" pass, "." and "1e" do not.
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    std::size_t e = text.find_last_not_of(' ');
    std::string t = text.substr(b, e - b + 1);
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != t.size()) return false;
    // Rejects values beyond a double, such as "1e400", which strtod turns into infinity.
    return std::isfinite(std::strtod(t.c_str(), nullptr));
}

std::string EncodeAccountData(const std::string& data) {
    // Packs the bytes into 6-bit groups, high bits first, each written as 60 plus its value; three
    // bytes give four characters.
    std::string out;
    unsigned bits = 0, count = 0;
    for (unsigned char c : data) {
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += static_cast<char>(60 + ((bits >> count) & 0x3F));
        }
        // Keeps only the bits not yet written, so at most 13 are ever held.
        bits &= (1u << count) - 1;
    }
    // Two or four leftover bits are shifted to the top of one last group, the rest filled with
    // zeros.
    if (count > 0) out += static_cast<char>(60 + ((bits << (6 - count)) & 0x3F));
    if (out.size() > kMaxEncodedLength) out.resize(kMaxEncodedLength);
    return out;
}

std::string DecodeAccountData(const std::string& data) {
    std::string out;
    unsigned bits = 0, count = 0;
    for (unsigned char c : data) {
        // A character below 60 is no group: it is copied unchanged and the bit buffer starts over.
        if (c < 60) {
            out += static_cast<char>(c);
            bits = count = 0;
            continue;
        }
        bits = (bits << 6) | ((c - 60u) & 0x3Fu);
        count += 6;
        // A byte is out once 8 bits are gathered; the padding of a last group never reaches 8 and
        // is dropped.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
            bits &= (1u << count) - 1;
        }
    }
    return out;
}

std::string CurrentDataFolder() {
    const TGUITools* tools = GUITools();
    // Falls back to the platform's folder when no service object exists, as early in start-up.
    return tools ? tools->DataFolder() : platform::DataFolder();
}

}  // namespace orvelle
