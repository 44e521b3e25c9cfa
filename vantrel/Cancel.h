#pragma once
#include "vantrel/vantrel_export.h"
#include <atomic>
#include <memory>

namespace vantrel {

// A flag another thread sets to end the exchanges of a call under way. Shared, so the caller may
// let go of the call while it winds down.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline CancelFlag MakeCancelFlag() { return std::make_shared<std::atomic<bool>>(false); }

// While it lives, every exchange this thread makes ends within a fraction of a second once `flag`
// is set, throwing LibraryError kErrCancelled; an exchange started after that fails at once.
// Scopes nest; the inner one rules until it ends.
class VANTREL_EXPORT CancelScope {
public:
    explicit CancelScope(CancelFlag flag);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

    // True when the flag of this thread's innermost scope is set.
    static bool Cancelled();

private:
    CancelFlag FFlag;
    CancelFlag FOuter;
};

}  // namespace vantrel
