/*
 * Builds the service's request addresses by appending fixed paths to ServiceBaseUrl, which is read
 * afresh on every call. Ids and visibility are inserted exactly as given.
 */
#include "vantrel/ServicePaths.h"

#include "vantrel/ServiceAddress.h"

namespace vantrel {

std::string OwnCalendarsUrl() { return ServiceBaseUrl() + "/calendar/feeds/default/owncalendars/full"; }
std::string AllCalendarsUrl() { return ServiceBaseUrl() + "/calendar/feeds/default/allcalendars/full"; }

std::string ExportUrl(const std::string& vID, const std::string& vVisibility) {
    return ServiceBaseUrl() + "/calendar/ical/" + vID + "/" + vVisibility + "/basic.ics";
}

std::string EventFeedUrl(const std::string& vID, const std::string& vVisibility) {
    // Asks for up to 10000 entries in one reply, where EventFeedPageUrl asks for one page at a
    // time.
    return ServiceBaseUrl() + "/calendar/feeds/" + vID + "/" + vVisibility + "/full?max-results=10000";
}

std::string EventFeedPageUrl(const std::string& vID, const std::string& vVisibility, int vStartIndex, int vCount) {
    return ServiceBaseUrl() + "/calendar/feeds/" + vID + "/" + vVisibility + "/full?max-results=" +
           std::to_string(vCount) + "&start-index=" + std::to_string(vStartIndex);
}

std::string ChangedSinceUrl(const std::string& vID, const std::string& vUpdatedMin) {
    // Always the private feed, whatever the calendar's visibility.
    return ServiceBaseUrl() + "/calendar/feeds/" + vID + "/private/full?max-results=10000&updated-min=" + vUpdatedMin;
}

std::string LastChangeUrl(const std::string& vID, const std::string& vVisibility) {
    // start-min equals start-max, an empty time window, because QueryLastUpdated reads only the
    // feed's updated time and not its entries.
    return ServiceBaseUrl() + "/calendar/feeds/" + vID + "/" + vVisibility +
           "/full?start-min=2006-01-01T00:00:00&start-max=2006-01-01T00:00:00";
}

std::string BatchUrl(const std::string& vID) { return ServiceBaseUrl() + "/calendar/feeds/" + vID + "/private/full/batch"; }

}  // namespace vantrel
