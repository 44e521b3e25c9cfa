#include "pellmor/SyncRun.h"

#include "vantrel/gCalendarCollection.h"

#include <pugixml.hpp>
#include <stdexcept>

namespace pellmor {

namespace {

std::string Required(const pugi::xml_node& cal, const char* name) {
    pugi::xml_attribute a = cal.attribute(name);
    if (!a) throw std::runtime_error(std::string("a calendar entry of the list has no ") + name);
    return a.value();
}

}  // namespace

std::vector<platform::TCalendarOutcome> SyncCalendarList(const std::string& listPath, const std::string& password) {
    pugi::xml_document doc;
    const pugi::xml_parse_result read = doc.load_file(listPath.c_str());
    if (!read) throw std::runtime_error("cannot read " + listPath + ": " + read.description());

    // Private calendars share the collection's account (the last entry's), as the list has always
    // meant; public ones are read without any, so no password is sent where none is needed.
    vantrel::gCalendarCollection privateCalendars, publicCalendars;
    std::vector<vantrel::gCalendarPtr> ordered;
    for (pugi::xml_node cal : doc.document_element().children("Cal")) {
        const std::string type = Required(cal, "CalendarType");
        if (type != "GooglePrivate" && type != "GooglePublic") continue;
        auto c = vantrel::gCalendar::Create();
        if (type == "GooglePrivate") {
            const std::string id = Required(cal, "GoogleName"), account = Required(cal, "Account");
            const std::string file = Required(cal, "LocalPath"), name = Required(cal, "Name");
            privateCalendars.SetCredential(account, password);
            c->SetID(id);
            c->SetFileName(file);
            c->SetTitle(name);
            privateCalendars.Add(c);
        } else {
            const std::string id = Required(cal, "GoogleName"), file = Required(cal, "LocalPath");
            const std::string name = Required(cal, "Name");
            c->SetIsPublic(true);
            c->SetID(id);
            c->SetFileName(file);
            c->SetTitle(name);
            publicCalendars.Add(c);
        }
        ordered.push_back(c);
    }
    privateCalendars.Sync();
    publicCalendars.FillAllCalendars();

    std::vector<platform::TCalendarOutcome> outcomes;
    for (const auto& c : ordered)
        outcomes.push_back({c->Title(), c->SyncError(), c->IsUpdatedByGoogle(), c->IsUpdatedByLocal(), c->Attention(),
                            c->Conflicts()});
    return outcomes;
}

}  // namespace pellmor
