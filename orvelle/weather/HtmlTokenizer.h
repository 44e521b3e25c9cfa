#pragma once
// A small HTML tokenizer: reports tags (their whole text, "<" to ">") and the text runs between
// them, in document order. Comments, scripts and styles are skipped.
#include <functional>
#include <string>

namespace orvelle {

struct THtmlTokenizer {
    std::function<void(const std::string& text)> OnText;
    std::function<void(const std::string& tag)> OnTag;
    void Run(const std::string& html) const;
};

// The tag's name, upper-cased ("TABLE", "/TABLE", "IMG").
std::string TagName(const std::string& tag);
// The value of an attribute of a tag, without its quotes; empty when absent.
std::string TagAttribute(const std::string& tag, const std::string& name);
// &amp; &lt; &gt; &quot; &#39; &nbsp; &deg; and numeric references decoded; others kept.
std::string DecodeEntities(const std::string& text);

}  // namespace orvelle
