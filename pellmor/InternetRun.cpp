/*
 * Fetches one Internet calendar from its address into its local file and turns the library's fetch
 * result into a calendar outcome named after the calendar; only the name is ever logged.
 */
#include "pellmor/InternetRun.h"

#include "vantrel/InternetCalendar.h"
#include "vantrel/Util.h"

namespace pellmor {

platform::TCalendarOutcome RefreshInternetEntry(const std::string& name, const std::string& address,
                                                const std::string& file) {
    platform::TCalendarOutcome outcome;
    outcome.Name = name;
    // An empty address becomes this calendar's error, with no fetch attempted.
    if (address.empty()) {
        outcome.SyncError = "the calendar has no address";
        return outcome;
    }
    using EOutcome = vantrel::InternetFetchResult::EOutcome;
    const vantrel::InternetFetchResult result = vantrel::RefreshInternetCalendar(address, file);
    // Updated sets UpdatedByGoogle even though the source is not Google; NotModified sets nothing,
    // leaving an outcome with neither an error nor an update.
    switch (result.Outcome) {
        case EOutcome::Updated:
            outcome.UpdatedByGoogle = true;
            vantrel::WriteLog("Internet calendar " + name + ": " + std::to_string(result.Items) + " items fetched");
            break;
        case EOutcome::NotModified: vantrel::WriteLog("Internet calendar " + name + ": not changed"); break;
        case EOutcome::Refused:
            outcome.SyncError = result.Reason;
            vantrel::WriteLog("Internet calendar " + name + ": " + result.Reason);
            break;
    }
    return outcome;
}

}  // namespace pellmor
