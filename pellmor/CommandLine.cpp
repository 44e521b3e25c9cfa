/*
 * Splits the runner's single argument at occurrences of the access code into a decimal window
 * handle and a password, and throws on any other shape; `parsed` is reset first, so after a throw
 * it holds only the handle read so far.
 */
#include "pellmor/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace pellmor {

TCommandLine ParseCommandLine(const std::string& argument, TCommandLine& parsed) {
    parsed = {};
    const std::string code = kAccessCode;
    const std::size_t first = argument.find(code);
    if (first == std::string::npos) throw std::runtime_error("invalid command line: no access code");
    const std::string handleText = argument.substr(0, first);
    std::uint64_t handle = 0;
    const char* end = handleText.data() + handleText.size();
    // A sign, a space, a value above 64 bits or trailing text such as "12a" makes this fail.
    auto [stop, ec] = std::from_chars(handleText.data(), end, handle);
    if (handleText.empty() || ec != std::errc() || stop != end)
        throw std::runtime_error("invalid command line: the window handle is not a number");
    parsed.Handle = handle;
    // Further parts after another access code are ignored, so a password never holds the code.
    const std::size_t start = first + code.size();
    const std::size_t next = argument.find(code, start);
    const std::string second = argument.substr(start, next == std::string::npos ? std::string::npos : next - start);
    if (second.empty()) throw std::runtime_error("invalid command line: no password part");
    // Drops the end mark, so "pw!" gives "pw", and a part that is only the end mark leaves the
    // password empty for standard input.
    parsed.Password = second.substr(0, second.size() - 1);
    parsed.PasswordFromInput = parsed.Password.empty();
    return parsed;
}

}  // namespace pellmor
