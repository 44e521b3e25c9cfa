#pragma once
// Every slot, timer and event handler of the windows runs its work through RunGuarded, so an error
// is logged and shown by the application's handler and the program goes on: an exception must
// never cross Qt's event loop.
#include "orvelle/core/Startup.h"

#include <exception>
#include <new>
#include <utility>

namespace orvelle {

// Hands the exception being handled to the application's handler; call it inside a catch.
inline void HandleCurrentException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        HandleApplicationError("Out of memory");
    } catch (const std::exception& e) {
        HandleApplicationError(e.what());
    } catch (...) {
        HandleApplicationError("Unknown error");
    }
}

template <typename F>
void RunGuarded(F&& work) {
    try {
        std::forward<F>(work)();
    } catch (...) {
        HandleCurrentException();
    }
}

}  // namespace orvelle
