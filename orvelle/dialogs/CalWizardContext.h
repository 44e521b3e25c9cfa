#pragma once
// What the calendar wizard and the calendar list dialog are handed by whoever opens them.
#include <functional>
#include <string>

namespace orvelle {

class TCalendarListDocument;
class TQuilletManager;

struct TCalendarDialogContext {
    // The list the dialogs change; the list dialog works on a copy of it and commits on OK.
    TCalendarListDocument* List = nullptr;
    // Reloaded after the list was committed; may be null.
    TQuilletManager* Manager = nullptr;
    std::string DataFolder;      // color.ini, PublicCalList.xml, formpos.ini; ends in '/'
    std::string DocumentFolder;  // where new and downloaded calendar files go; ends in '/'
    // The stored account; both empty when none.
    std::function<void(std::string& user, std::string& password)> ReadAccount;
    // False when it could not be stored.
    std::function<bool(const std::string& user, const std::string& password)> WriteAccount;
    // After a stored account: where its password is kept, when the user should be told; may be empty.
    std::function<std::string()> PasswordPlaceNote;
    // The account of this run, for the sync runs that follow.
    std::function<void(const std::string& user, const std::string& password)> SignedIn;
    // True while a sync run may rewrite the calendar files.
    std::function<bool()> SyncRunning;
    // Writes List to callist.xml.
    std::function<void()> SaveList;
    // A line in app.log; may be empty.
    std::function<void(const std::string& line)> Log;
};

}  // namespace orvelle
