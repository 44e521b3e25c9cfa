#pragma once
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quillet/EventCollection.h"

namespace quillet {

// The events of a collection that can be overridden (those without RECURRENCE-ID), by UID: a query
// that computes many overriding instances finds each one's masters at once instead of walking every
// event of the calendar for each. Valid while the events and their UIDs stay as they are.
class MasterIndex {
public:
    explicit MasterIndex(const EventCollection& events);
    const std::vector<Event*>& Masters(const Event& instance) const;

private:
    std::unordered_map<std::string_view, std::vector<Event*>> byUid_;
};

}  // namespace quillet
