#pragma once
#include "vantrel/vantrel_export.h"
#include <string>

namespace vantrel {

// The service appends this to an event id to make the event's UID.
inline const std::string kServiceUidSuffix = "@google.com";

// XML namespaces of the service's feeds.
inline const std::string kAtomNamespace = "http://www.w3.org/2005/Atom";
inline const std::string kGDataNamespace = "http://schemas.google.com/g/2005";
inline const std::string kCalendarNamespace = "http://schemas.google.com/gCal/2005";
inline const std::string kBatchNamespace = "http://schemas.google.com/gdata/batch";

// Full addresses of the service's paths, built on ServiceBaseUrl().
VANTREL_EXPORT std::string OwnCalendarsUrl();
VANTREL_EXPORT std::string AllCalendarsUrl();
VANTREL_EXPORT std::string ExportUrl(const std::string& vID, const std::string& vVisibility);
VANTREL_EXPORT std::string EventFeedUrl(const std::string& vID, const std::string& vVisibility);
// One page of the event feed: `vCount` entries from the `vStartIndex`th on (counted from 1).
VANTREL_EXPORT std::string EventFeedPageUrl(const std::string& vID, const std::string& vVisibility, int vStartIndex,
                                            int vCount);
VANTREL_EXPORT std::string LastChangeUrl(const std::string& vID, const std::string& vVisibility);
// The private event feed of the events changed at or after `vUpdatedMin` ("2009-05-01T10:20:30Z").
VANTREL_EXPORT std::string ChangedSinceUrl(const std::string& vID, const std::string& vUpdatedMin);
VANTREL_EXPORT std::string BatchUrl(const std::string& vID);

}  // namespace vantrel
