#pragma once
// A private temporary folder for one test, shared by the tests of every folder.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testenv {

// A fresh folder under the system's temporary folder, removed with all it holds at the end of
// the test, also when a test took the write permission away from it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvelle-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (!made) throw std::runtime_error("mkdtemp failed");
        FPath = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    std::string File(const std::string& name) const { return *this / name; }
    std::string Slash() const { return FPath + "/"; }

private:
    std::string FPath;
};

}  // namespace testenv
