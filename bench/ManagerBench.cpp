// The calendar manager on five calendars holding 20,000 events, a fifth of them recurring: loading
// them all, then the month grid's 42 days and the event list's 8.
#include "ManagerFixture.h"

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

// Paging: each query the month grid of the next month, through three years and round again, so
// that no range is one the manager was asked for a moment ago.
void BM_QueryDays_PageMonths(benchmark::State& state) {
    auto m = Data().Manager();
    m->LoadAll();
    int month = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const quillet::DateValue from = quillet::FieldsToValue({2025 + month / 12, month % 12 + 1, 1, 0, 0, 0});
        month = (month + 1) % 36;
        found = 0;
        for (const auto& d : m->QueryDays(from, from + 41)) found += d.Events.size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_QueryDays_PageMonths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
