#pragma once
// The runner's one argument: the decimal window handle, the access code, the password and an end
// mark, written one after the other.
#include <cstdint>
#include <string>

namespace pellmor {

inline constexpr const char* kAccessCode = "vedovide";

struct TCommandLine {
    std::uint64_t Handle = 0;  // 0 when the argument did not get as far as a valid handle
    std::string Password;
    // The password part was empty: the password comes on standard input, never on a command line
    // that any user can list.
    bool PasswordFromInput = false;
};

// Throws std::runtime_error with a description when the argument is not of that shape; the handle
// found so far is kept in `parsed` for the report.
TCommandLine ParseCommandLine(const std::string& argument, TCommandLine& parsed);

}  // namespace pellmor
