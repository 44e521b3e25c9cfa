/*
 * Finds a skin's skin.xml under the data folder, matching names without regard to letter case,
 * loads it, and falls back to the default skin when it cannot be used. Load tries the requested
 * skin through TryLoad, reports a failure, then tries kFallbackSkin the same way. TryLoad keeps
 * one document per resolved path and hands it out again while the file's modification time and
 * size stay the same. Report logs every failure but calls OnMessage only the first time a given
 * skin name fails.
 */
#include "orvelle/desk/SkinLoader.h"

#include "util/Text.h"

#include "orvelle/core/GUITool.h"

#include <filesystem>
#include <sys/stat.h>

namespace orvelle {

namespace {

namespace fs = std::filesystem;

// The entry of that name in the folder, as written on disk; an exact match wins over one that
// differs in letter case only. Empty when there is none.
std::string FindEntry(const std::string& folder, const std::string& name) {
    // Errors go into ec instead of throwing, so a folder that cannot be read simply gives no
    // match.
    std::error_code ec;
    // The exact name is tried first: with both "Skins" and "skins" on disk, asking for "skins"
    // returns "skins".
    if (fs::exists(fs::path(folder) / name, ec)) return name;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string found = entry.path().filename().string();
        // Otherwise the first entry in directory order that differs only in case is taken.
        if (util::EqualsIgnoreCase(found, name)) return found;
    }
    return {};
}

}  // namespace

std::string TSkinLoader::SkinFilePath(const std::string& dataFolder, const std::string& skinName) {
    // A name that would lead out of the skins folder is no skin.
    if (skinName.empty() || skinName == "." || skinName == ".." || skinName.find('/') != std::string::npos)
        return {};
    std::string path = dataFolder;
    // Adds a separator before the first part even when the caller's folder lacks one.
    if (!path.empty() && path.back() != '/') path += '/';
    // Each level is resolved in turn and replaced by its spelling on disk; e.g. "data/" with
    // folders SKINS and blue gives "data/SKINS/blue/skin.xml" for the name "Blue".
    for (const std::string& part : {std::string("skins"), skinName, std::string("skin.xml")}) {
        std::string found = FindEntry(path.empty() ? "." : path, part);
        if (found.empty()) return {};
        path += found;
        // Only folder parts get a trailing slash, so the result names the file itself.
        if (part != "skin.xml") path += '/';
    }
    return path;
}

std::shared_ptr<TSkinDocument> TSkinLoader::TryLoad(const std::string& dataFolder, const std::string& skinName,
                                                    std::string& reason) {
    std::string path = SkinFilePath(dataFolder, skinName);
    if (path.empty()) {
        reason = "\"" + dataFolder + "skins/" + skinName + "/skin.xml\" does not exist";
        return nullptr;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = "\"" + path + "\" cannot be read";
        return nullptr;
    }
    // Modification time in nanoseconds, e.g. 1 s and 5 ns gives 1000000005; together with the size
    // it decides whether the cached document is still current.
    long long stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    auto it = FCache.find(path);
    if (it != FCache.end() && it->second.Stamp == stamp && it->second.Size == st.st_size) return it->second.Document;
    try {
        auto document = TSkinDocument::LoadSkin(path);
        FCache[path] = TCached{document, stamp, static_cast<long long>(st.st_size)};
        return document;
    } catch (const std::exception& e) {
        // The old entry is dropped, so the next call parses the file again.
        FCache.erase(path);
        reason = e.what();
        return nullptr;
    }
}

void TSkinLoader::Report(const std::string& skinName, const std::string& reason) {
    if (TGUITools* tools = GUITools()) tools->Log("Skin \"" + skinName + "\" not used: " + reason);
    // insert gives false for a name already reported, so OnMessage fires at most once per name;
    // the log line above is written every time.
    if (!FReported.insert(skinName).second) return;
    if (OnMessage) OnMessage(kSkinNotFoundMessage);
}

TSkinLoader::TLoadedSkin TSkinLoader::Load(const std::string& dataFolder, const std::string& skinName) {
    std::string reason;
    if (auto document = TryLoad(dataFolder, skinName, reason)) return {document, skinName};
    Report(skinName, reason);
    // The requested skin is the fallback itself, so a second try would fail the same way.
    if (skinName == kFallbackSkin) return {nullptr, kFallbackSkin};
    if (auto document = TryLoad(dataFolder, kFallbackSkin, reason)) return {document, kFallbackSkin};
    // The fallback is broken too: said in the log only, the user was told once already.
    if (TGUITools* tools = GUITools()) tools->Log(std::string("Default skin \"") + kFallbackSkin + "\" not usable either: " + reason);
    return {nullptr, kFallbackSkin};
}

}  // namespace orvelle
