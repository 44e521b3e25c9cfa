#pragma once
// File watchers that a test fires by hand: Changed[path]() is what the platform would report.
#include "orvelle/core/QuilletManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace coretest {

struct Watchers : orvelle::IFileWatcherFactory {
    struct W : orvelle::IFileWatcher {
        void Stop() override {}
    };
    std::map<std::string, std::function<void()>> Changed;
    std::unique_ptr<orvelle::IFileWatcher> Watch(const std::string& path, std::function<void()> changed) override {
        Changed[path] = std::move(changed);
        return std::make_unique<W>();
    }
};

}  // namespace coretest
