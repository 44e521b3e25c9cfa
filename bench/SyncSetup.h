/*
 * Sets up one sync run in its own temporary folder and counts the traffic of one sync. The
 * constructor points the client at the local service through the environment, writes a settings
 * file and the local .ics, and adds the account. Prepare may then run a first sync and make
 * changes on both sides, and Begin clears what earlier steps recorded. The caller syncs, then
 * reads Traffic. Sent bytes come from the service's own request list and received bytes from reply
 * lines in the log inside the data folder, so Begin must come right before the measured sync.
 */
#pragma once
// A stand-in service with Alice's empty primary calendar, a data folder of its own and a local
// file of `events` events (a tenth recurring, each with a reminder), for the sync benchmark and
// the sync memory driver.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "quillet/iCalendar.h"
#include "tools/gservice/testing/StandIn.h"
#include "vantrel/gCalendar.h"

struct SyncSetup {
    gservice::StandIn service;
    std::string data, file;
    vantrel::gCalendarPtr cal = vantrel::gCalendar::Create();

    explicit SyncSetup(int events) {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a literal.
        char tmpl[] = "/tmp/vantrel-bench-XXXXXX";
        data = mkdtemp(tmpl);
        file = data + "/big.ics";
        // The final argument 1 overwrites any earlier value, so each SyncSetup in a process points
        // at its own folder and its own service.
        setenv("ORVELLE_DATA_DIR", data.c_str(), 1);
        setenv("VANTREL_SERVICE_URL", service.BaseUrl().c_str(), 1);
        setenv("VANTREL_LOGIN_URL", service.BaseUrl().c_str(), 1);
        std::ofstream(data + "/Setting.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<setting><weather>"
                                                 "<notuseproxy>True</notuseproxy><usehttpproxy>False</usehttpproxy>"
                                                 "<useproxy>False</useproxy><proxyserver/><proxyport/>"
                                                 "<proxyusername/><proxypassword/></weather></setting>\r\n";
        service.AddAccount("alice@example.com", "secret");
        cal->SetID("alice%40example.com");
        cal->SetCredential("alice@example.com", "secret");
        std::ofstream out(file, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (int i = 0; i < events; ++i) {
            // The day runs 1..28, so every date is valid in every month, and the month advances
            // every 28 events. For example, i=30 gives day 3, month 2 and hour 8, which is
            // 20270203T080000Z.
            const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
            char start[32];
            std::snprintf(start, sizeof start, "2027%02d%02dT%02d0000Z", month, day, 8 + i % 10);
            out << "BEGIN:VEVENT\r\nUID:bench-" << i << "\r\nSUMMARY:Event " << i << "\r\nDESCRIPTION:Notes of event "
                << i << "\r\nDTSTART:" << start << "\r\nDURATION:PT1H\r\n";
            // Events 0, 10, 20 and so on become weekly series of ten, so 5000 events hold 500
            // series.
            if (i % 10 == 0) out << "RRULE:FREQ=WEEKLY;COUNT=10\r\n";
            out << "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
        }
        out << "END:VCALENDAR\r\n";
    }
    // This removes the file, the settings and the log together with the folder.
    ~SyncSetup() { std::filesystem::remove_all(data); }

    // The first sync, and with `changes` ten local edits and ten new events at the service after it.
    void Prepare(bool changes) {
        cal->Sync(file);
        if (!changes) return;
        auto doc = quillet::iCalendar::Create();
        doc->LoadFromFile(file);
        for (int i = 1; i <= 10; ++i) {
            // The edits fall on items 7, 14, … 70, spread through the file, and the X-property
            // marks each one as edited here.
            auto e = doc->Events().Item(i * 7);
            e->Summary()->SetValue("Changed here " + std::to_string(i));
            e->SetXPropValue("X-VOD-ISMODIFIED", "1");
            // Ten new events are added at the service, all at 10:00–11:00 UTC on 2027-06-01.
            service.AddEvent("alice@example.com",
                             "<title>New there " + std::to_string(i) +
                                 "</title><gd:when startTime='2027-06-01T10:00:00.000Z' endTime='2027-06-01T11:00:00.000Z'/>");
        }
        doc->SaveToFile(file);
    }

    // Forgets what earlier steps sent and logged, so that Traffic() counts one sync.
    void Begin() {
        service.ClearRequests();
        // Removing the log leaves only the reply lines of the next sync for Traffic to parse.
        std::filesystem::remove(data + "/quilletlog.txt");
    }

    struct Counts {
        double Requests = 0, SentBytes = 0, ReceivedBytes = 0;
    };
    Counts Traffic() {
        Counts c;
        const auto requests = service.Requests();
        c.Requests = static_cast<double>(requests.size());
        // Sent bytes are the body plus the request target; headers are not counted.
        for (const auto& r : requests) c.SentBytes += static_cast<double>(r.Body.size() + r.Target.size());
        std::ifstream in(data + "/quilletlog.txt");
        // For a line holding "reply:200 5120 bytes", the first number is skipped and 5120 is
        // added.
        const std::regex reply(R"(reply:\d+ (\d+) bytes)");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, reply)) c.ReceivedBytes += std::stod(m[1]);
        }
        return c;
    }
};
