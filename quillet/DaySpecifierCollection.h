/*
 * A DaySpecifier collection whose extra Add builds an element from a weekday and ordinal, stores
 * it and hands it back, so callers can change it further.
 */
#pragma once
#include "quillet/quillet_export.h"
#include <memory>

#include "quillet/Collection.h"
#include "quillet/DaySpecifier.h"

namespace quillet {

class QUILLET_EXPORT DaySpecifierCollection : public Collection<DaySpecifier> {
public:
    using Collection<DaySpecifier>::Add;
    std::shared_ptr<DaySpecifier> Add(int vDayOfWeek, int vNum) {
        auto d = std::make_shared<DaySpecifier>(vDayOfWeek, vNum);
        Collection<DaySpecifier>::Add(d);
        return d;
    }
};

}  // namespace quillet
