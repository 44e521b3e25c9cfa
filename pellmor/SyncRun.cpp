#include "pellmor/SyncRun.h"

#include "orvelle/core/callist.h"
#include "pellmor/InternetRun.h"
#include "vantrel/gCalendarCollection.h"

#include <stdexcept>

namespace pellmor {

namespace {

// The list's own type reads every attribute, a missing one as empty; the runner needs to tell a
// missing one, which makes the list unusable, from an empty one.
std::string Required(const orvelle::TXMLCalType& cal, const char* name) {
    if (!cal.Node().attribute(name)) throw std::runtime_error(std::string("a calendar entry of the list has no ") + name);
    return cal.Node().attribute(name).value();
}

}  // namespace

std::vector<platform::TCalendarOutcome> SyncCalendarList(const std::string& listPath, const std::string& password) {
    orvelle::TCalendarListDocument list;
    try {
        list.LoadFromFile(listPath);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read " + listPath + ": " + e.what());
    }

    // Private calendars share the collection's account (the last entry's), as the list has always
    // meant; public ones are read without any, so no password is sent where none is needed.
    vantrel::gCalendarCollection privateCalendars, publicCalendars;
    // In the list's order: a Google calendar's outcome is read after the collections' sync, an
    // Internet calendar's is known once it was fetched.
    struct Slot {
        vantrel::gCalendarPtr Google;
        platform::TCalendarOutcome Internet;
    };
    std::vector<Slot> ordered;
    const orvelle::TXMLCalListType cals = list.CalList();
    for (int i = 0; i < cals.Count(); ++i) {
        const orvelle::TXMLCalType cal = cals.Cal(i);
        const std::string type = Required(cal, "CalendarType");
        if (type == "Internet") {
            ordered.push_back({nullptr, RefreshInternetEntry(Required(cal, "Name"), cal.Link(), Required(cal, "LocalPath"))});
            continue;
        }
        if (type != "GooglePrivate" && type != "GooglePublic") continue;
        const std::string id = Required(cal, "GoogleName");
        const std::string account = type == "GooglePrivate" ? Required(cal, "Account") : std::string();
        const std::string file = Required(cal, "LocalPath"), name = Required(cal, "Name");
        auto c = vantrel::gCalendar::Create();
        if (type == "GooglePublic") c->SetIsPublic(true);
        c->SetID(id);
        c->SetFileName(file);
        c->SetTitle(name);
        if (type == "GooglePrivate") {
            privateCalendars.SetCredential(account, password);
            privateCalendars.Add(c);
        } else {
            publicCalendars.Add(c);
        }
        ordered.push_back({c, {}});
    }
    privateCalendars.Sync();
    publicCalendars.FillAllCalendars();

    std::vector<platform::TCalendarOutcome> outcomes;
    for (const auto& [c, internet] : ordered)
        outcomes.push_back(c ? platform::TCalendarOutcome{c->Title(), c->SyncError(), c->IsUpdatedByGoogle(),
                                                          c->IsUpdatedByLocal(), c->Attention(), c->Conflicts()}
                             : internet);
    return outcomes;
}

}  // namespace pellmor
