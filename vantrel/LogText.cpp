/*
 * Cuts a reply body to its first line of at most 200 bytes, on a character boundary, adding the
 * full size whenever anything was dropped.
 */
#include "vantrel/internal/LogText.h"

namespace vantrel {

std::string LogExcerpt(const std::string& body) {
    std::string line = body.substr(0, body.find_first_of("\r\n"));
    const bool cut = line.size() > 200 || line.size() < body.size();
    if (line.size() > 200) {
        size_t n = 200;
        while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;  // whole characters
        line.resize(n);
    }
    if (!cut) return line;
    return line + " ... (" + std::to_string(body.size()) + " bytes)";
}

}  // namespace vantrel
