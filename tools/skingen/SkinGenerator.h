#pragma once
#include <string>
#include <vector>

namespace skingen {

// Writes every shipped skin (skins/<name>/skin.xml and its images) and the shared images (img/…)
// below the data folder, creating folders as needed. Returns the written paths relative to the
// folder, with "/" separators. Throws on a file that cannot be written.
std::vector<std::string> GenerateAll(const std::string& dataFolder);

}  // namespace skingen
