#pragma once
#include "orvelle/desk/Skin.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvelle {

constexpr const char* kFallbackSkin = "Trans(white_small)";
constexpr const char* kSkinNotFoundMessage =
    "Folder contains current skin is not found. Program will try to use default skin.";

// Finds and loads skins for the desktop windows, one loader shared by all of them. A skin that is
// missing, unreadable or malformed is reported through OnMessage once per skin name for the
// loader's life (not at every refresh), and the fallback skin is used instead. The loader shows
// nothing itself: OnMessage is the caller's, called from Load, so Load must not run inside a paint.
class TSkinLoader {
public:
    struct TLoadedSkin {
        std::shared_ptr<TSkinDocument> Document;  // null when neither the skin nor the fallback loads
        std::string SkinName;                     // the skin actually used (the requested one or the fallback)
    };

    std::function<void(const std::string&)> OnMessage;

    // dataFolder ends in '/'. The skin is skins/<name>/skin.xml below it; the folder and file names
    // are matched without regard to letter case. An unchanged file gives the document loaded
    // before, so the windows share one document.
    TLoadedSkin Load(const std::string& dataFolder, const std::string& skinName);

    // skins/<name>/skin.xml below the data folder, with the names as found on disk; empty when absent.
    static std::string SkinFilePath(const std::string& dataFolder, const std::string& skinName);

private:
    struct TCached {
        std::shared_ptr<TSkinDocument> Document;
        long long Stamp = 0;
        long long Size = -1;
    };
    std::shared_ptr<TSkinDocument> TryLoad(const std::string& dataFolder, const std::string& skinName,
                                           std::string& reason);
    void Report(const std::string& skinName, const std::string& reason);

    std::set<std::string> FReported;
    std::map<std::string, TCached> FCache;  // by file path
};

}  // namespace orvelle
