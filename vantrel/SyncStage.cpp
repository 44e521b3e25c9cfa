/*
 * Keeps one process-wide hook in a function-local static; ReachSyncStage calls it only while one
 * is set.
 */
#include "vantrel/SyncStage.h"

namespace vantrel {

namespace {
std::function<void(const std::string&)>& Hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
}  // namespace

void SetSyncStageHook(std::function<void(const std::string& stage)> hook) { Hook() = std::move(hook); }

void ReachSyncStage(const std::string& stage) {
    if (Hook()) Hook()(stage);
}

}  // namespace vantrel
