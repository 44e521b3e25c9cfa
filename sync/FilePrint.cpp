#include "sync/FilePrint.h"

#include <cstdint>
#include <fstream>

namespace synccore {

// Read in pieces: a calendar of thousands of events is megabytes, and a run holds two already.
std::string FilePrint(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return {};
    std::uint64_t h = 14695981039346656037ull, size = 0;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        size += static_cast<std::uint64_t>(in.gcount());
    }
    return std::to_string(size) + ":" + std::to_string(h);
}

}  // namespace synccore
