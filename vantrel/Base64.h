#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// Base64 with the standard alphabet; encoded text is broken into lines of 72 characters (CR LF),
// as mail bodies are, so a short credential stays on one line.
class VANTREL_EXPORT Base64 {
public:
    Base64();
    std::string Encode(const std::string& sString) const;
    // Throws LibraryError 0x80040000 ("MyDecode") when the length is not a multiple of 4.
    std::string Decode(const std::string& sString) const;

private:
    char FAlphabet[64];
    signed char FReverse[256];
};

}  // namespace vantrel
