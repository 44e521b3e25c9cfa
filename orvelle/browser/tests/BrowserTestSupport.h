#pragma once
// What the browser's tests share.
#include "quillet/DateValue.h"

namespace browsertest {

// Host-local wall seconds of a moment in 2026.
inline quillet::Secs At(int month, int day, int hour, int minute = 0) {
    return quillet::FieldsToSeconds({2026, month, day, hour, minute, 0});
}

}  // namespace browsertest
