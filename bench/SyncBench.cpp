// Two-way sync of a large calendar against the local stand-in of the service: the first sync of
// 5,000 events (a tenth recurring), a sync with ten changes on each side, and one with no change.
// Each reports its requests and the bytes sent and received.
#include <benchmark/benchmark.h>

#include "SyncSetup.h"

namespace {

void Run(benchmark::State& state, int phase) {
    for (auto _ : state) {
        state.PauseTiming();
        SyncSetup s(5000);
        if (phase >= 1) s.Prepare(phase == 1);
        s.Begin();
        state.ResumeTiming();
        s.cal->Sync(s.file);
        state.PauseTiming();
        if (!s.cal->SyncError().empty()) {
            std::fprintf(stderr, "sync failed: %s\n", s.cal->SyncError().substr(0, 300).c_str());
            state.SkipWithError("the sync failed");
            break;
        }
        const SyncSetup::Counts c = s.Traffic();
        state.counters["requests"] = c.Requests;
        state.counters["sent_bytes"] = c.SentBytes;
        state.counters["received_bytes"] = c.ReceivedBytes;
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
