#pragma once
#include "quillet/LibraryError.h"

namespace vantrel {

using quillet::LibraryError;

// The library's own failures (a refused reply, a failed sign-in).
constexpr long kErrRequest = quillet::kErrFormat;  // 777

// Transport failures keep the numbers callers have always seen from the HTTP layer.
constexpr long kErrTimeout = 0x80072EE2L;         // the service did not answer in time
constexpr long kErrInvalidUrl = 0x80072EE5L;
constexpr long kErrNameNotResolved = 0x80072EE7L;
constexpr long kErrCannotConnect = 0x80072EFDL;
constexpr long kErrConnectionError = 0x80072EFEL;  // any other transport failure
constexpr long kErrSecureFailure = 0x80072F8FL;
constexpr long kErrCancelled = 0x80072EF1L;  // the caller cancelled the exchange (CancelScope)

constexpr long kErrBase64 = 0x80040000L;

}  // namespace vantrel
