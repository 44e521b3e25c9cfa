// The calendar manager on five calendars holding 20,000 events, a fifth of them recurring: loading
// them all, then the month grid's 42 days and the event list's 8.
#include "CalendarGenerator.h"
#include "ManagerFixture.h"
#include "quillet/EventDays.h"

#include <benchmark/benchmark.h>

namespace {

using benchfixture::Fixture;

Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_LoadAll(benchmark::State& state) {
    auto m = Data().Manager();
    for (auto _ : state) {
        m->LoadAll();
        benchmark::DoNotOptimize(m->EventCount());
    }
    state.counters["events"] = m->EventCount();
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

void QueryDays(benchmark::State& state, int days) {
    auto m = Data().Manager();
    m->LoadAll();
    const quillet::DateValue from = quillet::FieldsToValue({2026, 2, 23, 0, 0, 0});
    std::size_t found = 0;
    for (auto _ : state) {
        auto result = m->QueryDays(from, from + days - 1);
        found = 0;
        for (const auto& d : result) found += d.Events.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["day_events"] = static_cast<double>(found);
}
void BM_QueryDays_MonthGrid42(benchmark::State& state) { QueryDays(state, 42); }
void BM_QueryDays_EventList8(benchmark::State& state) { QueryDays(state, 8); }
BENCHMARK(BM_QueryDays_MonthGrid42)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDays_EventList8)->Unit(benchmark::kMillisecond);

// Paging: each query the month grid (42 days) of the next month from `firstYear` on, through
// `months` and round again, so that no range is one asked for a moment ago.
template <class Query>
void PageMonths(benchmark::State& state, int firstYear, int months, Query query) {
    int month = 0;
    for (auto _ : state) {
        const quillet::DateValue from = quillet::FieldsToValue({firstYear + month / 12, month % 12 + 1, 1, 0, 0, 0});
        month = (month + 1) % months;
        std::size_t found = 0;
        for (const auto& d : query(from, from + 41)) found += d.Events.size();
        benchmark::DoNotOptimize(found);
    }
}

void BM_QueryDays_PageMonths(benchmark::State& state) {
    auto m = Data().Manager();
    m->LoadAll();
    PageMonths(state, 2025, 36, [&](quillet::DateValue a, quillet::DateValue b) { return m->QueryDays(a, b); });
}
BENCHMARK(BM_QueryDays_PageMonths)->Unit(benchmark::kMillisecond);

// The same paging through the plain query over every event, without the manager's index.
void BM_PlainQuery_PageMonths(benchmark::State& state) {
    auto m = Data().Manager();
    m->LoadAll();
    std::vector<quillet::iCalendarPtr> calendars;
    for (int i = 0; i < m->CalendarCount(); ++i) calendars.push_back(m->Calendar(i));
    PageMonths(state, 2025, 36,
               [&](quillet::DateValue a, quillet::DateValue b) { return quillet::QueryEventDays(calendars, a, b); });
}
BENCHMARK(BM_PlainQuery_PageMonths)->Unit(benchmark::kMillisecond);

// One generated calendar of 100,000 events (the generator's mix: 15% recurring, zones, all-day),
// paged month by month through 2024-2027, and the same month asked again (a refresh).
struct Large {
    std::string Dir;
    pugi::xml_document Doc;
    orvelle::TXMLCalListType List{pugi::xml_node()};
    std::unique_ptr<orvelle::TQuilletManager> Manager;
    Large() {
        char tmpl[] = "/tmp/orvelle-bench-XXXXXX";
        Dir = mkdtemp(tmpl);
        const std::string path = Dir + "/large.ics";
        std::ofstream(path, std::ios::binary) << orvelle::bench::CalendarGenerator().Generate(100000);
        auto cal = Doc.append_child("CalList").append_child("Cal");
        cal.append_attribute("Name") = "Large";
        cal.append_attribute("LocalPath") = path.c_str();
        cal.append_attribute("IsActive") = "True";
        List = orvelle::TXMLCalListType(Doc.child("CalList"));
        Manager = std::make_unique<orvelle::TQuilletManager>(
            [] { return quillet::FieldsToValue({2026, 3, 10, 9, 0, 0}); });
        Manager->SetCalendarList(&List, [] {});
        Manager->LoadAll();
    }
    ~Large() {
        Manager.reset();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

Large& LargeData() {
    static Large l;
    return l;
}

void BM_Large_PageMonths(benchmark::State& state) {
    auto& m = *LargeData().Manager;
    PageMonths(state, 2024, 48, [&](quillet::DateValue a, quillet::DateValue b) { return m.QueryDays(a, b); });
}
BENCHMARK(BM_Large_PageMonths)->Unit(benchmark::kMillisecond);

void BM_Large_RefreshMonth(benchmark::State& state) {
    auto& m = *LargeData().Manager;
    const quillet::DateValue from = quillet::FieldsToValue({2026, 3, 1, 0, 0, 0});
    for (auto _ : state) benchmark::DoNotOptimize(m.QueryDays(from, from + 41));
}
BENCHMARK(BM_Large_RefreshMonth)->Unit(benchmark::kMillisecond);

void BM_Large_PlainPageMonths(benchmark::State& state) {
    auto& m = *LargeData().Manager;
    const std::vector<quillet::iCalendarPtr> calendars{m.Calendar(0)};
    PageMonths(state, 2024, 48,
               [&](quillet::DateValue a, quillet::DateValue b) { return quillet::QueryEventDays(calendars, a, b); });
}
BENCHMARK(BM_Large_PlainPageMonths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
