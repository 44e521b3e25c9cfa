#pragma once
// Small text helpers every layer uses (the iCalendar library, the platform layer and the core), kept
// in this header alone so that none of them depends on another for them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// Whether `c` is one of the few characters of `set`; looked at directly, without a library search
// per character (trimming runs on every line read).
constexpr bool IsOneOf(char c, std::string_view set) {
    for (char b : set)
        if (b == c) return true;
    return false;
}

// The text without the characters of `blanks` at its start, at its end, or at both.
constexpr std::string_view TrimLeft(std::string_view s, std::string_view blanks = " \t\r\n") {
    size_t b = 0;
    while (b < s.size() && IsOneOf(s[b], blanks)) ++b;
    return s.substr(b);
}
constexpr std::string_view TrimRight(std::string_view s, std::string_view blanks = " \t\r\n") {
    size_t e = s.size();
    while (e > 0 && IsOneOf(s[e - 1], blanks)) --e;
    return s.substr(0, e);
}
constexpr std::string_view Trim(std::string_view s, std::string_view blanks = " \t\r\n") {
    return TrimRight(TrimLeft(s, blanks), blanks);
}

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// A copy with ASCII letters in upper (lower) case; other bytes, UTF-8 sequences too, stay as they are.
inline std::string ToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}
inline std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

// Equal but for the case of ASCII letters; other bytes (UTF-8 sequences too) compare as they are.
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Appends the UTF-8 bytes of one code point; the caller has checked that it is one (not a surrogate,
// at most U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A whole number as the settings, skins and INI files write it: an optional sign, then decimal
// digits, or "$" or "0x" and hexadecimal digits. No blanks; the magnitude fits in 32 bits.
// Each caller decides which range of values it accepts.
struct IntegerText {
    bool negative = false;
    bool hex = false;
    std::uint32_t magnitude = 0;

    long long Value() const { return negative ? -static_cast<long long>(magnitude) : magnitude; }
};

constexpr std::optional<IntegerText> ReadIntegerText(std::string_view t) {
    IntegerText r;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) r.negative = t[i++] == '-';
    if (i < t.size() && t[i] == '$') {
        r.hex = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        r.hex = true;
        i += 2;
    }
    if (i >= t.size()) return std::nullopt;
    const unsigned base = r.hex ? 16 : 10;
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (r.hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (r.hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return std::nullopt;
        v = v * base + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    r.magnitude = static_cast<std::uint32_t>(v);
    return r;
}

}  // namespace util
