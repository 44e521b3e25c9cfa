#pragma once
#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "quillet/iCalendar.h"
#include "vantrel/gCalendar.h"
#include "vantrel/gCalendarCollection.h"

// Alice's primary calendar at the stand-in, a gCalendar for it and a local file beside the data.
class CalendarFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        cal = vantrel::gCalendar::Create();
        cal->SetID("alice%40example.com");
        cal->SetCredential("alice@example.com", "secret");
        file = dataFolder + "/alice.ics";
    }

    // Adds an event at the service; `when` is the inside of gd:when or a gd:recurrence element.
    std::string AddTimed(const std::string& title, const std::string& start, const std::string& end,
                         const std::map<std::string, std::string>& params = {}) {
        return service.AddEvent(calendarId,
                                "<title>" + title + "</title><gd:when startTime='" + start + "' endTime='" + end + "'/>",
                                params);
    }

    // The service's events as title → id.
    std::map<std::string, std::string> ServiceTitles() {
        pugi::xml_document doc;
        doc.load_string(service.Admin("GET", "/admin/state").c_str());
        std::map<std::string, std::string> out;
        for (pugi::xml_node c : doc.document_element().children("calendar")) {
            if (std::string(c.attribute("id").value()) != calendarId) continue;
            for (pugi::xml_node e : c.children("event")) out[e.attribute("title").value()] = e.attribute("id").value();
        }
        return out;
    }

    // The service's event titles, sorted, one per event (a doubled event shows twice).
    std::vector<std::string> ServiceTitleList() {
        pugi::xml_document doc;
        doc.load_string(service.Admin("GET", "/admin/state").c_str());
        std::vector<std::string> out;
        for (pugi::xml_node c : doc.document_element().children("calendar"))
            if (std::string(c.attribute("id").value()) == calendarId)
                for (pugi::xml_node e : c.children("event")) out.push_back(e.attribute("title").value());
        std::sort(out.begin(), out.end());
        return out;
    }

    quillet::iCalendarPtr Local() {
        auto doc = quillet::iCalendar::Create();
        doc->LoadFromFile(file);
        return doc;
    }

    std::vector<std::string> LocalTitles() {
        std::vector<std::string> out;
        auto doc = Local();
        for (const auto& e : doc->Events()) out.push_back(e->Summary()->Value());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string FileText() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    // Applies `change` to the local file as the editors do, then saves it.
    template <typename F>
    void EditLocal(F change) {
        auto doc = Local();
        change(*doc);
        doc->SaveToFile(file);
    }

    quillet::EventPtr LocalEvent(quillet::iCalendar& doc, const std::string& title) {
        for (const auto& e : doc.Events())
            if (e->Summary()->Value() == title) return e;
        return nullptr;
    }

    // The batch feeds the client sent.
    std::vector<std::string> Batches() {
        std::vector<std::string> out;
        for (const auto& r : service.Requests())
            if (r.Method == "POST" && r.Target.find("/batch") != std::string::npos) out.push_back(r.Body);
        return out;
    }

    const std::string calendarId = "alice@example.com";
    vantrel::gCalendarPtr cal;
    std::string file;
};
