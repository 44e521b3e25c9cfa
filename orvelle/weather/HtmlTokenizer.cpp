/*
 * Splits HTML into tag and text callbacks and provides helpers for tag names, attribute values and
 * character references. Run scans left to right, collecting text until a '<' that opens a tag and
 * flushing that text before each tag. It jumps over comments and over the bodies of script and
 * style elements.
 */
#include "orvelle/weather/HtmlTokenizer.h"

#include "util/Text.h"

#include <cctype>
#include <cstdlib>
#include <regex>

namespace orvelle {

void THtmlTokenizer::Run(const std::string& html) const {
    std::size_t i = 0;
    const std::size_t n = html.size();
    std::string text;
    auto flushText = [&] {
        if (!text.empty() && OnText) OnText(text);
        text.clear();
    };
    while (i < n) {
        // A '<' not followed by a letter, '/' or '!' is text, so "a < b" stays one run.
        if (html[i] != '<' || i + 1 >= n ||
            !(std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' || html[i + 1] == '!')) {
            text += html[i++];
            continue;
        }
        flushText();
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i + 4);
            // An unclosed comment swallows the rest of the input.
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        // The tag ends at the first '>' outside quotes.
        std::size_t j = i + 1;
        char quote = 0;
        for (; j < n; ++j) {
            if (quote) {
                if (html[j] == quote) quote = 0;
            } else if (html[j] == '"' || html[j] == '\'') {
                quote = html[j];
            } else if (html[j] == '>') {
                break;
            }
        }
        // A tag with no closing '>' takes the rest of the input.
        const std::string tag = html.substr(i, j < n ? j - i + 1 : n - i);
        i = j < n ? j + 1 : n;
        if (OnTag) OnTag(tag);
        const std::string name = TagName(tag);
        if (name == "SCRIPT" || name == "STYLE") {
            const std::string close = "</" + name;
            std::size_t k = i;
            while (k < n) {
                k = html.find('<', k);
                if (k == std::string::npos) break;
                // The comparison is upper-cased, so "</script" also matches. The closing tag
                // itself is left for the next loop turn and is reported as a tag.
                if (util::ToUpper(html.substr(k, close.size())) == close) break;
                ++k;
            }
            i = k == std::string::npos ? n : k;
        }
    }
    flushText();
}

std::string TagName(const std::string& tag) {
    // Example: "</table>" gives "/TABLE", since a '/' is kept only in first place, and "<br/>"
    // gives "BR".
    std::size_t i = tag.empty() || tag[0] != '<' ? 0 : 1;
    std::string name;
    while (i < tag.size() && tag[i] != ' ' && tag[i] != '>' && tag[i] != '\t' && tag[i] != '\n' && tag[i] != '\r' &&
           !(tag[i] == '/' && !name.empty()))
        name += tag[i++];
    return util::ToUpper(name);
}

std::string TagAttribute(const std::string& tag, const std::string& name) {
    // The name must follow whitespace or '<', so "src" does not match inside "data-src". Groups 2
    // to 4 hold the double-quoted, single-quoted and bare value.
    const std::regex re("[\\s<]" + name + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))", std::regex::icase);
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return {};
    for (int g = 2; g <= 4; ++g)
        if (m[g].matched) return m[g].str();
    return {};
}

std::string DecodeEntities(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const std::size_t semi = text.find(';', i);
        // A name of up to nine characters may follow '&'. Otherwise the '&' is copied and scanning
        // goes on after it.
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        static const std::pair<const char*, const char*> named[] = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}, {"deg", "\xC2\xB0"}};
        bool done = false;
        for (const auto& [n, v] : named)
            if (name == n) {
                out += v;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            char* end = nullptr;
            const unsigned long cp = std::strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
            // The digits must reach the end of the name, so "&#12ab;" is kept as written.
            if (end && *end == '\0') {
                // Zero, values above U+10FFFF and surrogates become U+FFFD; "&#x41;" and "&#65;"
                // both give "A".
                const bool valid = cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
                util::AppendUtf8(out, valid ? static_cast<char32_t>(cp) : U'\uFFFD');
                done = true;
            }
        }
        if (!done) {
            out += text.substr(i, semi - i + 1);
        }
        i = semi + 1;
    }
    return out;
}

}  // namespace orvelle
