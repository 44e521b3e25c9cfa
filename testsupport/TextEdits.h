#pragma once
// Small text and file helpers the tests of several folders share.
#include <fstream>
#include <sstream>
#include <string>

namespace testenv {

// `s` with the first `from` replaced by `to` (unchanged when `from` is not in it).
inline std::string ReplaceFirst(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testenv
