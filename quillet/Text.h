#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>

#include "quillet/TextCodec.h"

namespace quillet {

// A TEXT value; Params keeps the property's parameters (LANGUAGE, ALTREP …) for writing back.
class QUILLET_EXPORT Text {
public:
    // Parameter text that never changes once made, so that the values of one line can share it.
    using SharedParams = std::shared_ptr<const std::string>;

    Text() = default;
    explicit Text(std::string v) : value_(std::move(v)) {}

    const std::string& Value() const { return value_; }
    void SetValue(std::string v) { value_ = std::move(v); }
    const std::string& Params() const { return params_ ? *params_ : Empty(); }
    void SetParams(std::string p) {
        params_ = p.empty() ? nullptr : std::make_shared<const std::string>(std::move(p));
    }
    // The parameters of the line the value was read from, shared with the line's other values.
    void SetLineParams(SharedParams p) { params_ = std::move(p); }
    // Both values were read from the same list line and neither has had its parameters changed.
    bool SharesLineWith(const Text& o) const { return params_ && params_ == o.params_; }

    void Reset() { value_.clear(); params_.reset(); }
    void TryParse(std::string_view s) { value_ = UnescapeText(s); }
    std::string ToString() const { return EscapeText(value_); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::string value_;
    SharedParams params_;
};

}  // namespace quillet
