#pragma once
#include "platform/platform_export.h"
#include "platform/InstanceLock.h"
#include <string>

namespace platform {

// One writer at a time for one calendar file: Orvelle's saves and the sync runner's
// read-merge-write take it. It is the instance lock of a name made from the file's real path (a
// symbolic link and its target share it), so it lives in the runtime folder, never beside the
// user's file, and is freed by the system when its holder dies.
class PLATFORM_EXPORT TFileLock {
public:
    // Waits up to `waitMs` for the lock of `path`. False when another holder kept it that long;
    // true also when no lock can be made at all (no runtime folder): the save must not be refused
    // for that, and Unavailable() tells it.
    bool Acquire(const std::string& path, int waitMs);
    bool Held() const { return FLock.Held(); }
    bool Unavailable() const { return FUnavailable; }
    void Release() { FLock.Release(); }

    // The instance-lock name of a file's lock.
    static std::string LockName(const std::string& path);

private:
    TInstanceLock FLock;
    bool FUnavailable = false;
};

}  // namespace platform
