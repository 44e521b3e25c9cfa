#pragma once
// A private user for core tests: fake home, data, documents and installed-data folders, and an
// application of its own whose GUITools runs on a fixed clock. Nothing reaches the real home
// folder, and nothing one test does to the application is seen by the next.
#include "TestEnv.h"
#include "orvelle/core/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace coretest {

using namespace testenv;

// 2024-12-09 14:05:07 UTC.
inline std::chrono::system_clock::time_point FixedNow() {
    return std::chrono::system_clock::from_time_t(1733753107);
}

class CoreUser : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Home.Dir / "Documents");
        std::filesystem::create_directories(Home.Dir / "share");
        std::filesystem::copy(ORVELLE_DATA_SOURCE, Home.Dir / "share",
                              std::filesystem::copy_options::recursive);
    }

    // The application's GUITools, made at the first call (it writes app.log in the data folder).
    orvelle::TGUITools& Tools() {
        orvelle::TGUITools::TClock clock;
        clock.Now = [this] { return Now; };
        clock.TickCount = [this] { return Ticks; };
        return App.StartTools(clock);
    }

    std::string Data(const std::string& name) const { return Home.Dir / ("data/" + name); }
    std::string Docs(const std::string& name) const { return Home.Dir / ("Documents/" + name); }
    std::string Share(const std::string& name) const { return Home.Dir / ("share/" + name); }

    // Copies an installed file into the data folder, as an installation would.
    void Install(const std::string& name) {
        std::filesystem::create_directories(Home.Dir / "data");
        std::filesystem::copy_file(Share(name), Data(name), std::filesystem::copy_options::overwrite_existing);
    }

    FakeHome Home;
    ScopedEnv FDataDir{"ORVELLE_DATA_DIR", Home.Dir / "data"};
    ScopedEnv FDocsDir{"XDG_DOCUMENTS_DIR", Home.Dir / "Documents"};
    ScopedEnv FShareDir{"ORVELLE_SHARE_DIR", Home.Dir / "share"};
    ScopedEnv FTz{"TZ", "UTC"};
    ScopedEnv FLcAll{"LC_ALL", "C"};
    std::chrono::system_clock::time_point Now = FixedNow();
    std::uint32_t Ticks = 1000;
    // After the environment above, which its GUITools reads.
    orvelle::TApplication App;
};

}  // namespace coretest
