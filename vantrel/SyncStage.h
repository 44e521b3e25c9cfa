#pragma once
#include "vantrel/vantrel_export.h"
#include <functional>
#include <string>

namespace vantrel {

// The points of a sync run a test may stop it at, to kill it there and see the next run finish
// its work: after the plan, before anything is sent; once the service has carried out the batch,
// before its reply is read; once what was sent is written down, before the service's changes are
// merged; and while the final write holds the file's lock.
inline constexpr const char* kStageBeforeBatch = "before-batch";
inline constexpr const char* kStageBatchAnswered = "batch-answered";
inline constexpr const char* kStageAfterBatch = "after-batch";
inline constexpr const char* kStageWrite = "write";

// Called at each of those points; none by default. The runner installs one for its tests only.
VANTREL_EXPORT void SetSyncStageHook(std::function<void(const std::string& stage)> hook);
VANTREL_EXPORT void ReachSyncStage(const std::string& stage);

}  // namespace vantrel
