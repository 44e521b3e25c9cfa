#pragma once
#include "quillet/quillet_export.h"
#include <string>

#include "quillet/internal/TextBuffer.h"

namespace quillet {

// Whole-file read; raises LibraryError 53 when the file is missing, 75 when it cannot be read.
QUILLET_EXPORT TextBuffer ReadWholeFile(const std::string& path);

// Writes a temporary file beside the target and renames it over the target, so that a failed
// write leaves the old file whole. Raises LibraryError 75 or 57 on failure.
QUILLET_EXPORT void WriteFileAtomic(const std::string& path, const std::string& data);

}  // namespace quillet
