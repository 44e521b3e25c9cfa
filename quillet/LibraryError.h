#pragma once
#include "quillet/quillet_export.h"
#include <stdexcept>
#include <string>

namespace quillet {

// The one failure type of the library: a number, the raising class and a fixed description.
class QUILLET_EXPORT LibraryError : public std::runtime_error {
public:
    LibraryError(long number, std::string source, std::string description)
        : std::runtime_error(description), number_(number), source_(std::move(source)),
          description_(std::move(description)) {}

    long Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

    // Where a reading error happened: the file (empty for text), its 1-based line (0 when
    // unknown) and the property or component concerned.
    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    const std::string& Property() const { return property_; }
    void SetLocation(std::string file, int line, std::string property) {
        file_ = std::move(file);
        line_ = line;
        property_ = std::move(property);
    }
    // What about the text made it fail, beyond the fixed description; empty when that says all.
    const std::string& Detail() const { return detail_; }
    void SetDetail(std::string v) { detail_ = std::move(v); }

    // The failure as a user reads it: "FILE:LINE: PROPERTY: DESCRIPTION (DETAIL)", the parts
    // that are known, the file given by the caller where the error names none. For a message
    // that a calendar could not be loaded: it names the line and the reason.
    std::string ToString(const std::string& vFileName = std::string()) const {
        std::string where = file_.empty() ? vFileName : file_;
        if (line_ > 0) where += (where.empty() ? "line " : ":") + std::to_string(line_);
        std::string text = line_ > 0 && !property_.empty() ? property_ + ": " + description_ : description_;
        if (!detail_.empty()) text += " (" + detail_ + ")";
        return where.empty() ? text : where + ": " + text;
    }

private:
    long number_;
    std::string source_;
    std::string description_;
    std::string file_;
    int line_ = 0;
    std::string property_;
    std::string detail_;
};

// Numbers shared across the library.
constexpr long kErrFormat = 777;
constexpr long kErrSubscript = 9;
constexpr long kErrFileNotFound = 53;
constexpr long kErrDeviceIO = 57;
constexpr long kErrPathAccess = 75;

}  // namespace quillet
