/*
 * Converts between bytes and Base64 text with the standard 64-character alphabet. The constructor
 * fills FAlphabet and its inverse FReverse once, so Encode and Decode only index tables. Encode
 * pads the input to whole 3-byte groups, writes 4 characters per group, marks the padding with
 * '=', and breaks lines with CRLF after every 72 characters. Decode drops those line breaks,
 * rebuilds 3 bytes from each 4 characters and cuts the padding bytes off again.
 */
#include "vantrel/Base64.h"

#include "vantrel/Errors.h"

namespace vantrel {

Base64::Base64() {
    const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // -1 marks bytes outside the alphabet, '=' among them.
    for (int i = 0; i < 256; ++i) FReverse[i] = -1;
    for (int i = 0; i < 64; ++i) {
        FAlphabet[i] = chars[i];
        FReverse[static_cast<unsigned char>(chars[i])] = static_cast<signed char>(i);
    }
}

std::string Base64::Encode(const std::string& sString) const {
    std::string padded = sString;
    // The number of bytes needed to reach a multiple of 3: a 5-byte input gets 1, a 6-byte input
    // gets 0.
    const size_t added = (3 - padded.size() % 3) % 3;
    padded.append(added, '\0');
    std::string plain;
    plain.reserve(padded.size() / 3 * 4);
    for (size_t i = 0; i < padded.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(padded[i]) << 16) |
                           (static_cast<unsigned char>(padded[i + 1]) << 8) |
                           static_cast<unsigned char>(padded[i + 2]);
        plain += FAlphabet[(v >> 18) & 63];
        plain += FAlphabet[(v >> 12) & 63];
        plain += FAlphabet[(v >> 6) & 63];
        plain += FAlphabet[v & 63];
    }
    // The zero bytes added as padding produce the last characters, which are overwritten with '='.
    // "Ma" encodes as "TWEA" and becomes "TWE=".
    for (size_t i = 0; i < added; ++i) plain[plain.size() - 1 - i] = '=';
    std::string out;
    out.reserve(plain.size() + plain.size() / 72 * 2);
    for (size_t i = 0; i < plain.size(); ++i) {
        out += plain[i];
        // A text of exactly 72 characters therefore ends in CRLF as well.
        if ((i + 1) % 72 == 0) out += "\r\n";
    }
    return out;
}

std::string Base64::Decode(const std::string& sString) const {
    std::string s;
    for (char c : sString)
        if (c != '\r' && c != '\n') s += c;
    // Checked after the line breaks are removed, so wrapped output from Encode is accepted.
    if (s.size() % 4 != 0)
        throw LibraryError(kErrBase64, "MyDecode", "Input string is not valid Base64.");
    std::string out;
    for (size_t i = 0; i < s.size(); i += 4) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const signed char d = FReverse[static_cast<unsigned char>(s[i + k])];
            // Characters with no table entry, such as '=', add zero bits.
            v = (v << 6) | static_cast<unsigned>(d < 0 ? 0 : d);
        }
        out += static_cast<char>((v >> 16) & 255);
        out += static_cast<char>((v >> 8) & 255);
        out += static_cast<char>(v & 255);
    }
    size_t drop = 0;
    if (s.find("==") != std::string::npos) drop = 2;
    else if (s.find('=') != std::string::npos) drop = 1;
    // Decoding "TWE=" gives M, a and a zero byte; the one '=' drops that byte and leaves "Ma".
    out.resize(out.size() - drop);
    return out;
}

}  // namespace vantrel
