/*
 * Holds the account's calendars and shares one credential among them. Calendars come either from
 * the service's calendar feeds, each entry parsed by AddFromEntry, or from a new calendar created
 * by POST. Sync and FillAllCalendars then run each calendar's own Sync against its file, skipping
 * calendars without a file name.
 */
#include "vantrel/gCalendarCollection.h"

#include <pugixml.hpp>
#include <sstream>

#include "vantrel/Errors.h"
#include "vantrel/Request.h"
#include "vantrel/ServicePaths.h"

namespace vantrel {

void gCalendarCollection::SetCredential(const std::string& vUserName, const std::string& vPassword) {
    auto c = std::make_shared<vantrel::Credential>();
    c->SetUserName(vUserName);
    c->SetPassword(vPassword);
    FCredential = c;
    // Calendars already in the collection receive the new credential as well, so they share one
    // object with those added later.
    for (const auto& cal : *this) cal->SetCredential(c);
}

void gCalendarCollection::Add(gCalendarPtr vgCalendar) {
    // Replaces any credential the calendar brought with the collection's, even when the collection
    // has none yet.
    vgCalendar->SetCredential(FCredential);
    quillet::Collection<gCalendar>::Add(std::move(vgCalendar));
}

gCalendarPtr gCalendarCollection::GetCalendarByTitle(const std::string& vTitle) const {
    for (const auto& c : *this)
        if (c->Title() == vTitle) return c;
    return nullptr;
}

void gCalendarCollection::QueryOwnCalendars() {
    Request r;
    r.SetCredential(FCredential);
    FillFromFeed(r.Execute(METHOD_GET, OwnCalendarsUrl()));
}

void gCalendarCollection::QueryAllCalendars() {
    Request r;
    r.SetCredential(FCredential);
    FillFromFeed(r.Execute(METHOD_GET, AllCalendarsUrl()));
}

void gCalendarCollection::FillFromFeed(const std::string& vFeed) {
    // Emptied before parsing, so a feed that fails to parse leaves the collection empty rather
    // than holding the old list.
    Clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(vFeed.c_str());
    if (!parsed) throw LibraryError(kErrRequest, "gCalendarCollection", std::string("Invalid feed: ") + parsed.description());
    for (pugi::xml_node e = doc.document_element().child("entry"); e; e = e.next_sibling("entry")) {
        std::ostringstream text;
        // Each entry is printed back to text and parsed again by AddFromEntry, the same path the
        // reply to a POST takes.
        e.print(text, "", pugi::format_raw);
        AddFromEntry(text.str());
    }
}

gCalendarPtr gCalendarCollection::AddFromEntry(const std::string& vEntry) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(vEntry.c_str());
    if (!parsed) throw LibraryError(kErrRequest, "gCalendarCollection", std::string("Invalid entry: ") + parsed.description());
    pugi::xml_node e = doc.document_element();
    const std::string id = e.child("id").text().get();
    // An entry without an id throws before any calendar is made; in FillFromFeed this stops at
    // that entry and keeps the calendars added before it.
    if (id.empty()) quillet::ThrowSubscript("gCalendarCollection");
    auto c = gCalendar::Create();
    // Any access level other than "owner", including a missing element, makes the calendar
    // read-only.
    c->SetIsReadOnly(std::string(e.child("Vantrel:accesslevel").attribute("value").value()) != "owner");
    c->SetCredential(FCredential);
    // The id is the text after the last '/', so ".../calendars/abc" gives "abc". An id with no '/'
    // is kept whole, because npos + 1 wraps to 0.
    c->SetID(id.substr(id.rfind('/') + 1));
    c->SetTitle(e.child("title").text().get());
    c->SetSummary(e.child("summary").text().get());
    c->SetColor(e.child("Vantrel:color").attribute("value").value());
    quillet::Collection<gCalendar>::Add(c);
    return c;
}

gCalendarPtr gCalendarCollection::CreateGCalendar(const std::string& vCalName, const std::string& vCalColor) {
    pugi::xml_document doc;
    pugi::xml_node entry = doc.append_child("entry");
    entry.append_attribute("xmlns") = kAtomNamespace.c_str();
    entry.append_attribute("xmlns:gd") = kGDataNamespace.c_str();
    entry.append_attribute("xmlns:Vantrel") = kCalendarNamespace.c_str();
    pugi::xml_node title = entry.append_child("title");
    title.append_attribute("type") = "text";
    title.text() = vCalName.c_str();
    entry.append_child("summary").append_attribute("type") = "text";
    entry.append_child("Vantrel:hidden").append_attribute("value") = "false";
    entry.append_child("Vantrel:color").append_attribute("value") = vCalColor.c_str();
    std::ostringstream text;
    entry.print(text, "", pugi::format_raw);
    Request r;
    r.SetCredential(FCredential);
    gCalendarPtr c = AddFromEntry(r.Execute(METHOD_POST, OwnCalendarsUrl(), text.str()));
    // The color asked for is kept, even when the reply's entry carries another one or none.
    c->SetColor(vCalColor);
    return c;
}

gCalendarPtr gCalendarCollection::ExportToGCalendar(const std::string& vFileName, const std::string& vCalName,
                                                    const std::string& vCalColor) {
    gCalendarPtr c = CreateGCalendar(vCalName, vCalColor);
    c->SetIsExport(true);
    c->Sync(vFileName, {});
    return c;
}

void gCalendarCollection::Sync() {
    // Reset here, then set when at least one calendar's Sync reports a change from the service.
    FIsUpdatedByGoogle = false;
    for (const auto& c : *this) {
        if (c->FileName().empty()) continue;
        c->SetCredential(FCredential);
        c->Sync({}, {});
        if (c->IsUpdatedByGoogle()) FIsUpdatedByGoogle = true;
    }
}

void gCalendarCollection::FillAllCalendars() {
    // Unlike Sync, this leaves the calendars' credentials and FIsUpdatedByGoogle untouched.
    for (const auto& c : *this)
        if (!c->FileName().empty()) c->Sync({}, {});
}

}  // namespace vantrel
