/*
 * Wraps a vector of ints, giving 1-based positions. Item and Remove check the position and throw
 * through ThrowSubscript when it is out of range. Iteration and Items give read-only access to the
 * vector, and equality compares the elements in order.
 */
#pragma once
#include "quillet/quillet_export.h"
#include <vector>

#include "quillet/Collection.h"

namespace quillet {

// Ordered list of whole numbers with 1-based positions (the BY… lists of a rule).
class QUILLET_EXPORT IntegerCollection {
public:
    IntegerCollection() = default;
    IntegerCollection(std::initializer_list<int> v) : items_(v) {}

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    int Item(int index) const {
        if (index < 1 || index > Count()) ThrowSubscript("IntegerCollection");
        // With items {5, 7}, Item(1) gives 5 and Item(2) gives 7; Item(0) and Item(3) throw.
        return items_[static_cast<size_t>(index - 1)];
    }

    void Add(int v) { items_.push_back(v); }
    void Remove(int index) {
        if (index < 1 || index > Count()) ThrowSubscript("IntegerCollection");
        // The later elements shift down by one, so their positions change.
        items_.erase(items_.begin() + (index - 1));
    }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<int>& Items() const { return items_; }

    // Two lists holding the same numbers in a different order are unequal.
    bool operator==(const IntegerCollection&) const = default;

private:
    std::vector<int> items_;
};

}  // namespace quillet
