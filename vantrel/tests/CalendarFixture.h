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
#include "testsupport/SyncItems.h"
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

    // Every event of the service, one line each (see testsupport/SyncItems.h), sorted.
    std::vector<std::string> ServiceItems(testenv::WithUid uid = testenv::WithUid::No) {
        return testenv::StandInItems(service.Admin("GET", "/admin/state"), calendarId, uid);
    }

    // The local file's events in the same form (to-dos are not events there).
    std::vector<std::string> LocalItems(testenv::WithUid uid = testenv::WithUid::No) {
        return testenv::FileItems(file, uid);
    }

    // Both sides hold exactly `want`, each item once, and agree on every item's UID.
    void ExpectBoth(const std::vector<std::string>& want) {
        const auto there = ServiceItems(), here = LocalItems();
        // Compared without printing when long: a failure would print the whole text.
        const bool huge =
            std::any_of(want.begin(), want.end(), [](const std::string& l) { return l.size() > 500; });
        if (huge) {
            EXPECT_TRUE(want == there) << "the service differs";
            EXPECT_TRUE(want == here) << "the file differs";
        } else {
            EXPECT_EQ(want, there) << "at the service";
            EXPECT_EQ(want, here) << "in the file";
        }
        EXPECT_TRUE(ServiceItems(testenv::WithUid::Yes) == LocalItems(testenv::WithUid::Yes))
            << "the sides pair different items";
    }

    quillet::iCalendarPtr Local() {
        auto doc = quillet::iCalendar::Create();
        doc->LoadFromFile(file);
        return doc;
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
