/*
 * Writes the sync record as one line of text and reads it back. Encode puts the format word "1"
 * first, then one word per entry: key, tag and hash joined by commas, each field passed through
 * PercentEncode. Decode splits the text on whitespace and refuses all of it at the first malformed
 * word.
 */
#include "sync/SyncRecord.h"

#include <cctype>
#include <sstream>

namespace synccore {

namespace {

const char* kFormat = "1";

// These are the characters a field may hold as they are; space and comma are not among them, so
// the separators never occur inside an encoded field.
bool Plain(unsigned char c) { return std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '|'; }

std::string PercentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (Plain(c)) out += static_cast<char>(c);
        else out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool PercentDecode(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            // A raw byte that encoding would have escaped means the text did not come from Encode.
            if (!Plain(static_cast<unsigned char>(s[i]))) return false;
            out += s[i];
            continue;
        }
        // Two characters must follow the '%', so "a%4" fails here.
        if (i + 2 >= s.size()) return false;
        const int a = Hex(s[i + 1]), b = Hex(s[i + 2]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
        i += 2;
    }
    return true;
}

}  // namespace

const RecordEntry* SyncRecord::Find(const std::string& key) const {
    auto it = FEntries.find(key);
    return it == FEntries.end() ? nullptr : &it->second;
}

std::string SyncRecord::Encode() const {
    std::string out = kFormat;
    for (const auto& [key, e] : FEntries) {
        out += ' ';
        out += PercentEncode(key) + ',' + PercentEncode(e.RemoteTag) + ',' + PercentEncode(e.LocalHash);
    }
    return out;
}

std::optional<SyncRecord> SyncRecord::Decode(const std::string& text) {
    SyncRecord r;
    // A record read from text counts as present even with no entries, as "1" alone shows.
    r.FPresent = true;
    std::istringstream in(text);
    std::string word;
    if (!(in >> word) || word != kFormat) return std::nullopt;
    while (in >> word) {
        const size_t a = word.find(','), b = a == std::string::npos ? a : word.find(',', a + 1);
        // Each word needs exactly two commas: "a,b" and "a,b,c,d" are both refused.
        if (b == std::string::npos || word.find(',', b + 1) != std::string::npos) return std::nullopt;
        std::string key;
        RecordEntry e;
        if (!PercentDecode(std::string_view(word).substr(0, a), key) || key.empty() ||
            !PercentDecode(std::string_view(word).substr(a + 1, b - a - 1), e.RemoteTag) ||
            !PercentDecode(std::string_view(word).substr(b + 1), e.LocalHash))
            return std::nullopt;
        // When a key appears twice, its last entry is kept.
        r.FEntries[key] = std::move(e);
    }
    return r;
}

}  // namespace synccore
