/*
 * Maps a file path to an instance-lock name, then polls that lock until it is acquired, found
 * unavailable, or the wait runs out.
 */
#include "platform/FileLock.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace platform {

std::string TFileLock::LockName(const std::string& path) {
    std::error_code ec;
    // If either path step fails, the path text as given is hashed instead, so two spellings of one
    // file may then get different names.
    std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    const std::string text = ec ? path : real.string();
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char name[40];
    // Each byte is xored in and then multiplied. The 64-bit result gives "file-" plus 16 hex
    // digits.
    std::snprintf(name, sizeof name, "file-%016llx", static_cast<unsigned long long>(h));
    return name;
}

bool TFileLock::Acquire(const std::string& path, int waitMs) {
    FUnavailable = false;
    const std::string name = LockName(path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        switch (FLock.Acquire(name)) {
            case TInstanceLock::Result::Acquired: return true;
            case TInstanceLock::Result::Unavailable: FUnavailable = true; return true;
            case TInstanceLock::Result::HeldElsewhere: break;
        }
        // At least one attempt is made even when waitMs is zero or negative. Retries come every 20
        // ms until the deadline.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace platform
