#pragma once
#include "quillet/quillet_export.h"
#include <string>
#include <string_view>
#include <vector>

#include "quillet/PropertyEntry.h"

namespace quillet {

// One problem met while reading a calendar that did not stop the reading: where it is and what
// was done about it.
struct QUILLET_EXPORT LoadWarning {
    std::string File;      // the file read, empty for text
    int Line = 0;          // 1-based line of the file (or text), 0 when unknown
    std::string Property;  // the property or component concerned
    std::string Message;

    // "FILE:LINE: PROPERTY: MESSAGE", the parts that are known.
    std::string ToString() const;
};

// Where the problems of the reading under way go.
// One per thread; the scopes nest.
class QUILLET_EXPORT ReadScope {
public:
    // The outermost scope of one reading: warnings go to `sink` (may be null) and to the log.
    ReadScope(std::vector<LoadWarning>* sink, std::string file);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    static const std::string& File();
    // Records one problem (and writes it to the log).
    static void Warn(int line, std::string_view property, std::string message);

private:
    std::vector<LoadWarning>* sink_;
    std::string file_;
    ReadScope* outer_;
};

}  // namespace quillet
