// A refresh of each list window (query, rows, paint, present) on the manager benchmark's
// calendars with 2,000 to-dos added, drawn offscreen with the shipped skin.
#include "DeskDataFolder.h"
#include "ManagerFixture.h"
#include "WindowBenchMain.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/AppointmentForm.h"
#include "orvelle/desk/TaskForm.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using benchfixture::Fixture;
// Handed to the Fixture below; with the manager benchmark's five calendars this gives the 2,000
// to-dos named in the heading.
constexpr int kTodosPerCalendar = 400;

// Members are built in declaration order, so the data folder and its settings exist before the
// fixture and the manager are made.
struct Windows {
    benchfixture::DataFolder Folder;
    Fixture Calendars{kTodosPerCalendar};
    std::unique_ptr<orvelle::TQuilletManager> Manager = Calendars.Manager();
    orvelle::TDeskContext Context;
    // The calendar list is saved into the data folder before LoadCalendarList reads it, and the
    // manager loads before its pointer goes into the context.
    Windows() {
        // The calendar menus list the application's calendar list.
        Calendars.Doc.save_file((Folder.Dir + "/callist.xml").c_str());
        orvelle::LoadCalendarList();
        Manager->LoadAll();
        Context.Manager = Manager.get();
    }
};

// A function-local static builds the folder, calendars and manager on first use and shares them
// among the benchmarks.
Windows& Shared() {
    static Windows w;
    return w;
}

void BM_AppointmentForm_Refresh(benchmark::State& state) {
    Windows& w = Shared();
    orvelle::TAppointmentForm form(w.Context);
    // A fixed date makes every run refresh the same range.
    form.DateSelected(quillet::FieldsToValue({2026, 3, 10, 0, 0, 0}));
    for (auto _ : state) {
        form.RefreshWindow();
        // Reading the presented image's bits keeps the paint and present from being optimized
        // away.
        benchmark::DoNotOptimize(form.PresentedImage().constBits());
    }
    state.counters["rows"] = static_cast<double>(form.List.Rows().size());
}
BENCHMARK(BM_AppointmentForm_Refresh)->Unit(benchmark::kMillisecond);

void BM_TaskForm_Refresh(benchmark::State& state) {
    Windows& w = Shared();
    orvelle::TTaskForm form(w.Context);
    for (auto _ : state) {
        form.RefreshWindow();
        benchmark::DoNotOptimize(form.PresentedImage().constBits());
    }
    state.counters["todos"] = w.Manager->TodoCount();
    state.counters["rows"] = static_cast<double>(form.List.Rows().size());
}
BENCHMARK(BM_TaskForm_Refresh)->Unit(benchmark::kMillisecond);

// Paging repaints without a new query.
void BM_TaskForm_NextPage(benchmark::State& state) {
    Windows& w = Shared();
    orvelle::TTaskForm form(w.Context);
    for (auto _ : state) {
        // Wrapping to the first page before the last one leaves GotoNextPage a page to go to on
        // every iteration.
        if (form.Page >= form.PageCount - 1) form.Page = 0;
        form.GotoNextPage();
        benchmark::DoNotOptimize(form.PresentedImage().constBits());
    }
}
BENCHMARK(BM_TaskForm_NextPage)->Unit(benchmark::kMillisecond);

}  // namespace

// Each benchmark builds its own form, while the shared Windows object outlives them all.
int main(int argc, char** argv) { return benchfixture::RunWindowBenchmarks(argc, argv); }
