#pragma once
// What the calendar wizard and the calendar list dialog are handed by whoever opens them.
#include <functional>
#include <string>

#include "vantrel/ProxySetting.h"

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
    // Keeps the password of `user` at `service` (the keyring, else the private file): the sentence
    // to tell the user where it went when that is not the keyring, "" when it is; throws when it
    // could be kept nowhere. May be empty.
    std::function<std::string(const std::string& service, const std::string& user, const std::string& password)>
        StorePassword;
    // The account of this run, for the sync runs that follow.
    std::function<void(const std::string& user, const std::string& password)> SignedIn;
    // True while a sync run may rewrite the calendar files.
    std::function<bool()> SyncRunning;
    // Writes List to callist.xml.
    std::function<void()> SaveList;
    // The proxy choice of the settings, handed to the service calls; may be empty (the library
    // then reads the settings file itself).
    std::function<vantrel::ProxySetting()> ProxyChoice;
    // A line in app.log; may be empty.
    std::function<void(const std::string& line)> Log;
};

}  // namespace orvelle
