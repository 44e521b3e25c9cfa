#pragma once
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

    // Every event of the service as one line of what it holds (title, times or rule, the instance
    // it replaces, description, reminders), sorted: a doubled event shows twice, a wrong time differs.
    std::vector<std::string> ServiceItems() {
        pugi::xml_document doc;
        doc.load_string(service.Admin("GET", "/admin/state").c_str());
        std::vector<std::string> out;
        for (pugi::xml_node c : doc.document_element().children("calendar")) {
            if (std::string(c.attribute("id").value()) != calendarId) continue;
            for (pugi::xml_node e : c.children("event")) {
                std::string when = std::string(e.attribute("start").value()) + ".." + e.attribute("end").value();
                const std::string rec = e.child_value("recurrence");
                if (const size_t r = rec.find("RRULE:"); r != std::string::npos)
                    when = rec.substr(r, rec.find_first_of("\r\n", r) - r);
                std::vector<std::string> minutes;
                for (pugi::xml_node r : e.children("reminder")) minutes.push_back(r.attribute("minutes").value());
                std::sort(minutes.begin(), minutes.end());
                std::string line = std::string(e.attribute("title").value()) + " | " + when + " | " +
                                   e.attribute("originalstart").value() + " | " + e.child_value("content") + " |";
                for (const auto& m : minutes) line += " " + m;
                out.push_back(line);
            }
        }
        for (auto& l : out) l = PlainRule(l);
        std::sort(out.begin(), out.end());
        return out;
    }

    // A rule's defaults (INTERVAL=1, WKST=SU) are written by some writers and not by others.
    static std::string PlainRule(std::string line) {
        for (const char* d : {";INTERVAL=1", ";WKST=SU"})
            if (const size_t at = line.find(d); at != std::string::npos && (at + std::strlen(d) == line.size() ||
                                                                          line[at + std::strlen(d)] == ';' ||
                                                                          line[at + std::strlen(d)] == ' '))
                line.erase(at, std::strlen(d));
        return line;
    }

    // The local file's events in the form of ServiceItems (to-dos are not events there).
    std::vector<std::string> LocalItems() {
        std::vector<std::string> out;
        auto doc = Local();
        auto utc = [](const quillet::Date_TimePtr& d) -> std::string {
            if (!d || !d->IsSet()) return {};
            const quillet::DateFields f =
                quillet::SecondsToFields(d->IsDate() ? d->ValueSeconds() : quillet::ToSeconds(d->GetUTC()));
            char buf[32];
            if (d->IsDate()) std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.year, f.month, f.day);
            else std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.year, f.month, f.day, f.hour, f.minute, f.second);
            return buf;
        };
        for (const auto& e : doc->Events()) {
            std::string when = utc(e->DTStart()) + ".." + utc(e->DTEnd());
            if (e->RRule().Count() > 0) when = "RRULE:" + e->RRule().Item(1)->ToString();
            std::string instance;
            if (e->RecurID() && e->RecurID()->IsSet()) {
                instance = utc(e->RecurID());
                std::erase(instance, '-');
                std::erase(instance, ':');
            }
            std::vector<std::string> minutes;
            for (const auto& a : e->Alarms())
                if (!a->HasAbsoluteTrigger() && !a->TriggerRelatedToEnd())
                    minutes.push_back(std::to_string(std::llabs(a->Trigger()->AllSeconds()) / 60));
            std::sort(minutes.begin(), minutes.end());
            std::string line = e->Summary()->Value() + " | " + when + " | " + instance + " | " +
                               (e->Description() ? e->Description()->Value() : std::string()) + " |";
            for (const auto& m : minutes) line += " " + m;
            out.push_back(PlainRule(line));
        }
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

    std::string calendarId = "alice@example.com";
    vantrel::gCalendarPtr cal;
    std::string file;
};
