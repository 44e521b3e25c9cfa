#include "quillet/TextCodec.h"

#include "util/Text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quillet {

namespace {
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'\\', ',', ';', '\r', '\n'}) t[c] = true;
    return t;
}();
}  // namespace

std::string EscapeText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    // Plain runs are copied whole; only the few special characters are looked at one by one.
    for (size_t i = 0; i < s.size();) {
        size_t special = i;
        while (special < s.size() && !kEscaped[static_cast<unsigned char>(s[special])]) ++special;
        out.append(s.substr(i, special - i));
        if (special == s.size()) break;
        i = special + 1;
        switch (s[special]) {
            case '\\': out += "\\\\"; break;
            case ',': out += "\\,"; break;
            case ';': out += "\\;"; break;
            case '\r':
                // CRLF, and a lone CR or LF too, become \n: a raw break would end the content line.
                if (i < s.size() && s[i] == '\n') ++i;
                out += "\\n";
                break;
            default: out += "\\n"; break;  // '\n'
        }
    }
    return out;
}

std::string UnescapeText(std::string_view s) {
    if (s.find('\\') == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0;;) {
        const size_t j = s.find('\\', i);
        if (j == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, j - i));
        if (j + 1 >= s.size()) {
            out += '\\';
            break;
        }
        i = j + 2;
        switch (s[j + 1]) {
            case '\\': out += '\\'; break;
            case ',': out += ','; break;
            case ';': out += ';'; break;
            case 'n':
            case 'N': out += "\r\n"; break;
            case 'r':
                out += "\r\n";
                if (j + 3 < s.size() && s[j + 2] == '\\' && s[j + 3] == 'n') i = j + 4;
                break;
            default: out += '\\', i = j + 1;  // an unknown escape stays as written
        }
    }
    return out;
}

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// Decodes one sequence at i; returns its length (0 when malformed) and the code point.
// Surrogate code points are returned as such so that the caller can pair them.
size_t DecodeOne(std::string_view s, size_t i, unsigned& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned c = b(i);
    size_t len;
    unsigned min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF) return 0;
    return len;
}

}  // namespace

bool IsPlainUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // Calendars are mostly ASCII: 32 such bytes are passed at a time, then eight.
        std::uint64_t word;
        if (i + 4 * sizeof word <= bytes.size()) {
            std::uint64_t w[4];
            std::memcpy(w, bytes.data() + i, sizeof w);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) == 0) {
                i += sizeof w;
                continue;
            }
        }
        if (i + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            const std::uint64_t high = word & 0x8080808080808080ULL;
            if (high == 0) {
                i += sizeof word;
                continue;
            }
            // Straight to the first byte outside ASCII, the one the bytes of text order puts first.
            if constexpr (std::endian::native == std::endian::little) i += static_cast<size_t>(std::countr_zero(high)) / 8;
        }
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Two- and three-byte letters, the usual ones, one after the other without a word test
        // between them (a script such as Japanese is all of them).
        const auto* const d = reinterpret_cast<const unsigned char*>(bytes.data());
        const size_t n = bytes.size();
        while (i + 3 <= n) {
            const unsigned lead = d[i];
            if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && (d[i + 1] & 0xC0) == 0x80) {
                i += 2;
            } else if ((lead & 0xF0) == 0xE0 && (d[i + 1] & 0xC0) == 0x80 && (d[i + 2] & 0xC0) == 0x80) {
                const unsigned cp = ((lead & 0x0F) << 12) | ((d[i + 1] & 0x3Fu) << 6) | (d[i + 2] & 0x3Fu);
                if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) break;
                i += 3;
            } else {
                break;
            }
        }
        if (i >= n) break;
        c = d[i];
        if (c < 0x80) continue;
        // A sequence checked in place, as DecodeOne reads it: most text outside ASCII is a few
        // letters in a long run of ASCII, or a script of two- and three-byte letters.
        size_t len;
        unsigned cp, min;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
        else len = 0, cp = 0, min = 0;
        bool ok = len != 0 && i + len <= bytes.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char b = static_cast<unsigned char>(bytes[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string DecodeUtf8(std::string bytes) {
    const size_t bom = Utf8BomLength(bytes);
    if (IsPlainUtf8(std::string_view(bytes).substr(bom))) {
        // The text itself is handed on: a copy would double the memory a large file needs.
        bytes.erase(0, bom);
        return bytes;
    }
    return DecodeUtf8Copy(bytes);
}

size_t Utf8BomLength(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

std::string DecodeUtf8Copy(std::string_view bytes) {
    const size_t start = Utf8BomLength(bytes);
    std::string out;
    // Room for a few replacements, each three bytes for one: a calendar with a stray byte or two is
    // decoded without its text being copied again as the result grows.
    out.reserve(bytes.size() + bytes.size() / 16 + 16);
    for (size_t i = start; i < bytes.size();) {
        unsigned cp;
        size_t n = DecodeOne(bytes, i, cp);
        if (n == 0) {
            // One replacement for a lead byte and the continuation bytes it did get.
            out += kReplacement;
            unsigned char lead = static_cast<unsigned char>(bytes[i]);
            size_t want = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            size_t k = 1;
            while (k < want && i + k < bytes.size() &&
                   (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80)
                ++k;
            i += k;
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned lo;
            size_t m = i + n < bytes.size() ? DecodeOne(bytes, i + n, lo) : 0;
            if (m != 0 && lo >= 0xDC00 && lo <= 0xDFFF) {
                util::AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00));
                i += n + m;
                continue;
            }
            out += kReplacement;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            out += kReplacement;
        } else {
            util::AppendUtf8(out, cp);
        }
        i += n;
    }
    return out;
}

}  // namespace quillet
