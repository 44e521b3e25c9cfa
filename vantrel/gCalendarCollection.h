#pragma once
#include "vantrel/vantrel_export.h"
#include <memory>
#include <string>

#include "quillet/Collection.h"
#include "vantrel/Credential.h"
#include "vantrel/gCalendar.h"

namespace vantrel {

// The calendars of a Google account.
class VANTREL_EXPORT gCalendarCollection : public quillet::Collection<gCalendar> {
public:
    const std::shared_ptr<vantrel::Credential>& Credential() const { return FCredential; }
    void SetCredential(std::shared_ptr<vantrel::Credential> v) { FCredential = std::move(v); }
    // A new account for the collection and every calendar in it.
    void SetCredential(const std::string& vUserName, const std::string& vPassword);
    bool IsUpdatedByGoogle() const { return FIsUpdatedByGoogle; }

    void Add(gCalendarPtr vgCalendar);
    gCalendarPtr GetCalendarByTitle(const std::string& vTitle) const;

    void QueryOwnCalendars();
    void QueryAllCalendars();
    void FillFromFeed(const std::string& vFeed);
    gCalendarPtr AddFromEntry(const std::string& vEntry);
    gCalendarPtr CreateGCalendar(const std::string& vCalName, const std::string& vCalColor);

    // Creates a calendar at the service and uploads the local file into it.
    gCalendarPtr ExportToGCalendar(const std::string& vFileName, const std::string& vCalName,
                                   const std::string& vCalColor);
    // Synchronises every calendar that has a file, with the collection's account.
    void Sync();
    // As Sync, keeping each calendar's own account.
    void FillAllCalendars();

private:
    std::shared_ptr<vantrel::Credential> FCredential;
    bool FIsUpdatedByGoogle = false;
};

}  // namespace vantrel
