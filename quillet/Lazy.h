#pragma once
#include <memory>

namespace quillet {

// A property most components lack is made when first asked for, not for every component read: a
// calendar holds thousands. The writers skip the ones never made. So a const getter may create
// its value: a calendar is read from one thread at a time, like every other object of the library.
template <typename T>
const std::shared_ptr<T>& Lazy(std::shared_ptr<T>& p) {
    if (!p) p = std::make_shared<T>();
    return p;
}

}  // namespace quillet
