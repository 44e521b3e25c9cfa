#pragma once
#include "vantrel/vantrel_export.h"
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quillet/iCalendar.h"
#include "vantrel/Credential.h"
#include "vantrel/gEventCollection.h"

namespace synccore {
struct Plan;
}

namespace vantrel {

// One Google calendar tied to one local .ics file.
class VANTREL_EXPORT gCalendar : public std::enable_shared_from_this<gCalendar> {
public:
    static std::shared_ptr<gCalendar> Create() { return std::shared_ptr<gCalendar>(new gCalendar()); }

    const std::string& ID() const { return FID; }
    void SetID(const std::string& v) { FID = v; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& v) { FTitle = v; }
    const std::string& Summary() const { return FSummary; }
    void SetSummary(const std::string& v) { FSummary = v; }
    const std::string& Color() const { return FColor; }
    void SetColor(const std::string& v) { FColor = v; }
    const std::shared_ptr<vantrel::Credential>& Credential() const { return FCredential; }
    void SetCredential(std::shared_ptr<vantrel::Credential> v) { FCredential = std::move(v); }
    void SetCredential(const std::string& vUserName, const std::string& vPassword);
    bool IsUpdatedByGoogle() const { return FIsUpdatedByGoogle; }
    void SetIsUpdatedByGoogle(bool v) { FIsUpdatedByGoogle = v; }
    bool IsUpdatedByLocal() const { return FIsUpdatedByLocal; }
    void SetIsUpdatedByLocal(bool v) { FIsUpdatedByLocal = v; }
    const std::string& SyncError() const { return FSyncError; }
    void SetSyncError(const std::string& v) { FSyncError = v; }
    bool IsReadOnly() const { return FIsReadOnly; }
    void SetIsReadOnly(bool v) { FIsReadOnly = v; }
    bool IsPublic() const { return FIsPublic; }
    void SetIsPublic(bool v);
    const std::string& Visibility() const { return FVisibility; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& v) { FFileName = v; }
    void SetIsExport(bool v) { FIsExport = v; }
    const std::shared_ptr<gEventCollection>& Events() const { return FEvents; }
    const quillet::iCalendarPtr& Quillet() const { return FQuillet; }

    // Downloads the calendar: its iCalendar export and its event feed, joined.
    void Query(const std::string& vID = {});
    gEventPtr ADDVEvent(const quillet::EventPtr& evt);
    gEventPtr GetEventByTitle(const std::string& vTitle) const;
    gEventPtr GetEventByUID(const std::string& vUID) const;
    gEventPtr GetEventByRecurrenceID(const std::string& vUID, const quillet::Date_Time& vRecurID) const;
    // The service's time of its last change, a UTC clock reading.
    quillet::DateValue QueryLastUpdated();

    // Two-way synchronisation with the local file. Throws only when there is no file name.
    void Sync(const std::string& vFileName = {}, const std::string& vID = {});

    // To-dos travel through the service as events dated 1800-01-01.
    static void TodosToEvents(quillet::iCalendar& doc);
    static void EventsToTodos(quillet::iCalendar& doc);

    void FetchFeed();
    void LinkFeedEntries(const std::string& vFeed);

    // What the last Sync could not settle by itself: why the local file was not trusted (nothing
    // was deleted at the service then), empty when it was.
    const std::string& Attention() const { return FAttention; }
    // The items both sides changed in the last Sync, each "title (the other version is kept in FILE)".
    const std::vector<std::string>& Conflicts() const { return FConflicts; }

private:
    gCalendar() = default;
    // Returns true when it only downloaded into a missing file.
    bool RunSync(const std::string& vID);
    std::string SettledSince(const std::string& downloadedAt, const std::map<std::string, std::string>& tags,
                             const std::map<std::string, std::string>& sentTags, const synccore::Plan& plan,
                             const std::set<std::string>& failedDeletes);
    std::string Get(const std::string& url);

    std::string FID, FTitle, FSummary, FColor, FSyncError, FFileName, FAttention;
    std::vector<std::string> FConflicts;
    std::string FVisibility = "private";
    std::shared_ptr<vantrel::Credential> FCredential;
    bool FIsUpdatedByGoogle = false, FIsUpdatedByLocal = false, FIsReadOnly = false, FIsPublic = false,
         FIsExport = false;
    // The last pass merged changes made meanwhile into the file: they still have to be sent.
    bool FSyncAgain = false;
    std::shared_ptr<gEventCollection> FEvents;
    quillet::iCalendarPtr FQuillet;
};

using gCalendarPtr = std::shared_ptr<gCalendar>;

// The key that pairs an event on both sides: its UID (the first 71 characters of a longer one)
// and, for one changed instance of a series, its RECURRENCE-ID.
VANTREL_EXPORT std::string EventKey(quillet::Event& e);

// Parses the text of a feed's `updated` ("2009-05-01T10:20:30.000Z") as a UTC clock reading.
VANTREL_EXPORT quillet::DateValue ParseFeedUpdated(const std::string& vFeed);

}  // namespace vantrel
