// Two-way sync of a large calendar against the local stand-in of the service: the first sync of
// 5,000 events (a tenth recurring), a sync with ten changes on each side, and one with no change.
// Each reports its requests and the bytes sent and received.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "quillet/iCalendar.h"
#include "tools/gservice/testing/StandIn.h"
#include "vantrel/gCalendar.h"

namespace {

struct Setup {
    gservice::StandIn service;
    std::string data, file;
    vantrel::gCalendarPtr cal = vantrel::gCalendar::Create();

    Setup() {
        char tmpl[] = "/tmp/vantrel-bench-XXXXXX";
        data = mkdtemp(tmpl);
        file = data + "/big.ics";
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
        std::ostringstream ics;
        ics << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (int i = 0; i < 5000; ++i) {
            const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
            char start[32];
            std::snprintf(start, sizeof start, "2027%02d%02dT%02d0000Z", month, day, 8 + i % 10);
            ics << "BEGIN:VEVENT\r\nUID:bench-" << i << "\r\nSUMMARY:Event " << i << "\r\nDESCRIPTION:Notes of event "
                << i << "\r\nDTSTART:" << start << "\r\nDURATION:PT1H\r\n";
            if (i % 10 == 0) ics << "RRULE:FREQ=WEEKLY;COUNT=10\r\n";
            ics << "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
        }
        ics << "END:VCALENDAR\r\n";
        std::ofstream(file, std::ios::binary) << ics.str();
    }
    ~Setup() { std::filesystem::remove_all(data); }

    void Begin() {
        service.ClearRequests();
        std::filesystem::remove(data + "/quilletlog.txt");
    }
    void Report(benchmark::State& state) {
        double sent = 0, received = 0;
        const auto requests = service.Requests();
        for (const auto& r : requests) sent += static_cast<double>(r.Body.size() + r.Target.size());
        std::ifstream in(data + "/quilletlog.txt");
        const std::regex reply(R"(reply:\d+ (\d+) bytes)");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, reply)) received += std::stod(m[1]);
        }
        state.counters["requests"] = static_cast<double>(requests.size());
        state.counters["sent_bytes"] = sent;
        state.counters["received_bytes"] = received;
    }
};

void Run(benchmark::State& state, int phase) {
    for (auto _ : state) {
        state.PauseTiming();
        Setup s;
        if (phase >= 1) {
            s.cal->Sync(s.file);
            auto doc = quillet::iCalendar::Create();
            doc->LoadFromFile(s.file);
            for (int i = 1; i <= 10 && phase == 1; ++i) {
                auto e = doc->Events().Item(i * 7);
                e->Summary()->SetValue("Changed here " + std::to_string(i));
                e->SetXPropValue("X-VOD-ISMODIFIED", "1");
                s.service.AddEvent("alice@example.com",
                                   "<title>New there " + std::to_string(i) +
                                       "</title><gd:when startTime='2027-06-01T10:00:00.000Z' endTime='2027-06-01T11:00:00.000Z'/>");
            }
            doc->SaveToFile(s.file);
        }
        s.Begin();
        state.ResumeTiming();
        s.cal->Sync(s.file);
        state.PauseTiming();
        if (!s.cal->SyncError().empty()) {
            std::fprintf(stderr, "sync failed: %s\n", s.cal->SyncError().substr(0, 300).c_str());
            state.SkipWithError("the sync failed");
            break;
        }
        s.Report(state);
        state.ResumeTiming();
    }
}

void BM_FirstSync5000(benchmark::State& state) { Run(state, 0); }
void BM_TenChangesEachSide(benchmark::State& state) { Run(state, 1); }
void BM_NoChange(benchmark::State& state) { Run(state, 2); }

BENCHMARK(BM_FirstSync5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenChangesEachSide)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoChange)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
