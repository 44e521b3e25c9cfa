/*
 * Builds, once, a map from UID to the events that have no RECURRENCE-ID, and answers lookups from
 * it by an instance's UID.
 */
#include "quillet/MasterIndex.h"

#include "quillet/Event.h"

namespace quillet {

MasterIndex::MasterIndex(const EventCollection& events) {
    for (const auto& ev : events)
        if (!ev->RecurID()->IsSet()) byUid_[ev->UID()->Value()].push_back(ev.get());
}

const std::vector<Event*>& MasterIndex::Masters(const Event& instance) const {
    // An instance with no master gets this empty list.
    static const std::vector<Event*> none;
    auto it = byUid_.find(instance.UID()->Value());
    return it == byUid_.end() ? none : it->second;
}

}  // namespace quillet
