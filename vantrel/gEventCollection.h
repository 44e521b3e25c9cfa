#pragma once
#include "vantrel/vantrel_export.h"
#include "quillet/Collection.h"
#include "vantrel/gEvent.h"

namespace vantrel {

// The events of one Google calendar, 1-based.
class VANTREL_EXPORT gEventCollection : public quillet::Collection<gEvent> {
public:
    // Removes that very object (not an equal one); nothing when it is absent.
    void RemoveEvent(const gEventPtr& vgEvent) { RemoveObject(vgEvent.get()); }
};

}  // namespace vantrel
