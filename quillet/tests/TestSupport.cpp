/*
 * Test file helpers: whole-file binary reads and writes, fixture paths under QUILLET_FIXTURES, and
 * a sorted list of the .ics files below a root.
 */
#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quillet::test {

std::string ReadFile(const std::string& path) {
    // Binary mode keeps CRLF line ends unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

std::string Fixture(const std::string& name) { return std::string(QUILLET_FIXTURES) + "/" + name; }

std::vector<std::filesystem::path> CalendarFiles(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    // A missing root gives an empty list instead of an iterator exception.
    if (!std::filesystem::exists(root)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".ics") files.push_back(entry.path());
    // Directory iteration order is unspecified; sorting fixes it.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace quillet::test
