#pragma once
#include "quillet/quillet_export.h"
#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// TEXT value escaping: backslash, comma, semicolon and line breaks.
QUILLET_EXPORT std::string EscapeText(std::string_view s);
QUILLET_EXPORT std::string UnescapeText(std::string_view s);

// Turns file bytes into valid UTF-8: drops a leading byte-order mark, joins surrogate pairs that
// older writers encoded as two three-byte sequences, and replaces malformed bytes with U+FFFD.
QUILLET_EXPORT std::string DecodeUtf8(std::string bytes);
// The same for bytes held elsewhere: always a new string, decoded whatever the bytes are.
QUILLET_EXPORT std::string DecodeUtf8Copy(std::string_view bytes);
// 3 when the bytes start with the UTF-8 byte-order mark, else 0.
QUILLET_EXPORT size_t Utf8BomLength(std::string_view bytes);
// Whether the bytes are valid UTF-8 that DecodeUtf8 would leave as they are (no surrogates; a
// leading byte-order mark is not looked at).
QUILLET_EXPORT bool IsPlainUtf8(std::string_view bytes);

}  // namespace quillet
