/*
 * Keeps the profile values and per-service secrets in one INI file under the config folder.
 * Readers stat the file first, accept only a regular file, remove group and other permission bits,
 * then read through TIniFile; every read failure gives empty values. Writers go through
 * SaveAccountIni, which makes the folder private, loads the current content, applies one change
 * and saves with mode 0600, so the other sections survive each write.
 */
#include "platform/AccountStore.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <sys/stat.h>

#include <cctype>
#include <functional>

namespace platform {

namespace {
const char* const kSection = "Profile";

// The file's key for an account: letters, digits and "@._-" as they are, the rest as %XX, so that
// "=", ";" or a line break in a name cannot break the line.
std::string AccountKey(const std::string& account) {
    static const char* const hex = "0123456789ABCDEF";
    std::string key;
    for (unsigned char c : account) {
        if (std::isalnum(c) || c == '@' || c == '.' || c == '_' || c == '-') {
            key += static_cast<char>(c);
        } else {
            key += '%';
            key += hex[c >> 4];
            key += hex[c & 15];
        }
    }
    // An empty name maps to "%", which no non-empty name can produce on its own, since every
    // escape is "%" plus two hex digits. Example: "a b" becomes "a%20b", because 0x20 gives the
    // hex digits 2 and 0.
    return key.empty() ? std::string("%") : key;
}

std::string SecretSection(const std::string& service) { return "Secret " + AccountKey(service); }

bool SaveAccountIni(const std::function<void(TIniFile&)>& change) {
    const std::string path = AccountFilePath();
    std::string folder = path.substr(0, path.rfind('/') + 1);
    if (!EnsureFolder(folder, 0700)) return false;
    // EnsureFolder only sets the mode on folders it creates, so this call also tightens a folder
    // that already existed.
    chmod(folder.c_str(), 0700);
    try {
        TIniFile ini;
        // A missing file loads as empty. An unreadable one throws, and the function returns false
        // before anything is written.
        ini.Load(path);
        change(ini);
        ini.SaveAs(path, 0600);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace

std::string AccountFilePath() { return ConfigFolder() + "Tamblin/Profile/account.ini"; }

StoredAccount ReadAccountFile() {
    const std::string path = AccountFilePath();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // If any group or other permission bit is set, the file is made private again before it is
    // read.
    if ((st.st_mode & 077) != 0) chmod(path.c_str(), 0600);
    try {
        TIniFile ini(path);
        return {ini.ReadString(kSection, "user"), ini.ReadString(kSection, "data")};
    } catch (const FileError&) {
        return {};
    }
}

bool WriteAccountFile(const StoredAccount& account) {
    return SaveAccountIni([&](TIniFile& ini) {
        ini.WriteString(kSection, "user", account.User);
        ini.WriteString(kSection, "data", account.Data);
    });
}

std::string ReadAccountSecret(const std::string& service, const std::string& account) {
    const std::string path = AccountFilePath();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Same permission repair as ReadAccountFile before the secret is read.
    if ((st.st_mode & 077) != 0) chmod(path.c_str(), 0600);
    try {
        return TIniFile(path).ReadString(SecretSection(service), AccountKey(account));
    } catch (const FileError&) {
        return {};
    }
}

bool WriteAccountSecret(const std::string& service, const std::string& account, const std::string& data) {
    // Clearing an entry that is already absent or empty writes nothing and counts as success.
    if (data.empty() && ReadAccountSecret(service, account).empty()) return true;
    return SaveAccountIni([&](TIniFile& ini) {
        if (data.empty()) ini.DeleteKey(SecretSection(service), AccountKey(account));
        else ini.WriteString(SecretSection(service), AccountKey(account), data);
    });
}

}  // namespace platform
