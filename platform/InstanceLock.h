#pragma once
#include "platform/platform_export.h"
#include <string>

namespace platform {

// One running copy per user: an exclusive flock on "<name>.lock" in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a private /tmp/orvelle-<uid>/). The lock is held until Release or the
// object's end, and is released by the system when the process ends, even after a crash. The file
// descriptor is not inherited by started programs, so a running sync runner never keeps it.
class PLATFORM_EXPORT TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Unavailable };

    // Unavailable: no lock file could be made (no usable runtime folder); the caller decides.
    Result Acquire(const std::string& name);
    bool Held() const { return FFd >= 0; }
    void Release();

    static std::string LockPath(const std::string& name);
    // True while another process (or another lock object of this one) holds the lock.
    static bool HeldElsewhere(const std::string& name);

private:
    int FFd = -1;
};

}  // namespace platform
