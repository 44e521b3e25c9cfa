#include "vantrel/Cancel.h"

namespace vantrel {

namespace {
thread_local CancelFlag tCurrent;
}

CancelScope::CancelScope(CancelFlag flag) : FFlag(std::move(flag)), FOuter(tCurrent) { tCurrent = FFlag; }

CancelScope::~CancelScope() { tCurrent = FOuter; }

bool CancelScope::Cancelled() { return tCurrent && tCurrent->load(); }

}  // namespace vantrel
