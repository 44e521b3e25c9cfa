#include "orvelle/core/Provision.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <filesystem>
#include <unistd.h>

namespace orvelle {

std::vector<std::string> InstalledDataFiles() {
    return {"Setting.xml", "callist.xml", "color.ini", "category.ini", "skins/", "img/",
            "HtmlConfig.xml", "zipcode.txt", "wmocode.txt", "config.xml", "skinconfig.xml",
            "PublicCalList.xml"};
}

namespace {

// Copies one installed file that the data folder lacks; false with the reason when it cannot.
bool CopyMissing(const std::string& from, const std::string& to, std::string& reason) {
    std::string bytes;
    if (!platform::TryReadWholeFile(from, bytes)) {
        reason = "not among the installed files";
        return false;
    }
    try {
        // A fresh copy is the user's own file: writable, whatever mode the installed one has. The
        // settings and the calendar list come to hold passwords, so only their owner reads them.
        const std::string name = std::filesystem::path(to).filename().string();
        platform::AtomicWriteOptions options;
        options.Mode = name == "Setting.xml" || name == "callist.xml" ? 0600 : 0644;
        options.ForceMode = true;
        platform::WriteFileAtomic(to, bytes, options);
        return true;
    } catch (const platform::FileError& e) {
        reason = e.what();
        return false;
    }
}

// A folder name ("skins/") stands for every file below it: those missing are copied, one by one.
void ProvisionFolder(const std::string& installedFolder, const std::string& dataFolder, const std::string& name,
                     TProvisionResult& result) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::path(installedFolder) / name;
    if (installedFolder.empty() || !fs::is_directory(root, ec)) {
        result.Failed.push_back(name + ": not among the installed files");
        return;
    }
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string relative = name + fs::relative(it->path(), root, ec).generic_string();
        const std::string target = dataFolder + relative;
        if (platform::FileExists(target)) continue;
        fs::create_directories(fs::path(target).parent_path(), ec);
        std::string reason;
        if (CopyMissing(it->path().string(), target, reason)) result.Copied.push_back(relative);
        else result.Failed.push_back(relative + ": " + reason);
    }
}

}  // namespace

TProvisionResult ProvisionInstallation(const std::string& installedFolder, const std::string& dataFolder,
                                       const std::vector<std::string>& names) {
    TProvisionResult result;
    platform::EnsureFolder(dataFolder, 0700);
    for (const auto& name : names) {
        if (!name.empty() && name.back() == '/') {
            ProvisionFolder(installedFolder, dataFolder, name, result);
            continue;
        }
        if (platform::FileExists(dataFolder + name)) continue;
        std::string reason = "not among the installed files";
        if (!installedFolder.empty() && CopyMissing(installedFolder + name, dataFolder + name, reason))
            result.Copied.push_back(name);
        else
            result.Failed.push_back(name + ": " + reason);
    }
    for (const auto& name : result.Copied)
        if (name == "callist.xml") unlink((dataFolder + "install.ini").c_str());
    return result;
}

}  // namespace orvelle
