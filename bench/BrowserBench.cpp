// The calendar browser on the manager benchmark's calendars (five calendars, 20,000 events, a fifth
// recurring), offscreen: the next week with the week view painted and shown, the next month with
// the month view, and one frame of a drag (the mouse one half hour further, laid out and shown).
#include "DeskDataFolder.h"
#include "ManagerFixture.h"
#include "WindowBenchMain.h"
#include "orvelle/browser/CalHeader.h"
#include "orvelle/browser/CalItems.h"
#include "orvelle/browser/CalPanel.h"
#include "orvelle/browser/MainCalForm.h"
#include "orvelle/core/GUITool.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

struct Browser {
    benchfixture::DataFolder Folder;
    benchfixture::Fixture Calendars;
    orvelle::TGUITools& Tools = Folder.App.StartTools();
    std::unique_ptr<orvelle::TQuilletManager> Manager;
    std::unique_ptr<orvelle::TMainCalForm> Form;
    Browser() {
        Tools.SetLoggingOn(false);
        Manager = Calendars.Manager();
        Manager->LoadAll();
        orvelle::TBrowserContext context;
        context.Manager = Manager.get();
        context.StartFromSunday = false;
        context.DataFolder = Folder.Dir + "/";
        context.Now = [] { return quillet::FieldsToValue({2026, 3, 10, 9, 0, 0}); };
        Form = std::make_unique<orvelle::TMainCalForm>(context);
        Form->resize(1040, 740);
        Form->show();
        QApplication::processEvents();
    }
};

std::unique_ptr<Browser> Instance;
Browser& Shared() {
    if (!Instance) Instance = std::make_unique<Browser>();
    return *Instance;
}

void Shown(orvelle::TMainCalForm& form) {
    form.Grid().repaint();
    form.Header().repaint();
}

// Pages forward through the calendars' two years and starts again.
void Page(benchmark::State& state, orvelle::TViewMode mode, int wrap) {
    Browser& b = Shared();
    b.Form->SetViewMode(mode);
    b.Form->GoToDate(quillet::FieldsToValue({2026, 1, 5, 0, 0, 0}));
    int paged = 0;
    for (auto _ : state) {
        if (++paged % wrap == 0) b.Form->GoToDate(quillet::FieldsToValue({2026, 1, 5, 0, 0, 0}));
        else b.Form->NextPeriod();
        Shown(*b.Form);
    }
    state.counters["items"] = static_cast<double>(b.Form->Grid().Items().size());
}

void BM_Browser_NextWeek(benchmark::State& state) { Page(state, orvelle::TViewMode::WeekView, 40); }
BENCHMARK(BM_Browser_NextWeek)->Unit(benchmark::kMillisecond);

void BM_Browser_NextMonth(benchmark::State& state) { Page(state, orvelle::TViewMode::MonthView, 12); }
BENCHMARK(BM_Browser_NextMonth)->Unit(benchmark::kMillisecond);

// The part of a week's paging that is the calendars' query: the items of the next week alone.
void BM_Browser_WeekItemsOnly(benchmark::State& state) {
    Browser& b = Shared();
    const std::vector<bool> shown(static_cast<std::size_t>(b.Manager->CalendarCount()), true);
    quillet::DateValue monday = quillet::FieldsToValue({2026, 1, 5, 0, 0, 0});
    std::size_t items = 0;
    int paged = 0;
    for (auto _ : state) {
        if (++paged % 40 == 0) monday = quillet::FieldsToValue({2026, 1, 5, 0, 0, 0});
        else monday += 7;
        items = orvelle::LoadCalItems(*b.Manager, shown, monday, monday + 6).size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_Browser_WeekItemsOnly)->Unit(benchmark::kMillisecond);

void BM_Browser_DragFrame(benchmark::State& state) {
    Browser& b = Shared();
    b.Form->SetViewMode(orvelle::TViewMode::WeekView);
    b.Form->GoToDate(quillet::FieldsToValue({2026, 3, 10, 0, 0, 0}));
    orvelle::TCalPanel& grid = b.Form->Grid();
    const orvelle::TCalItem* target = nullptr;
    for (const auto& item : grid.Items())
        if (!item.AllDay && item.Rect.Height() > 20) target = &item;
    if (!target) {
        state.SkipWithError("no timed event in the week");
        return;
    }
    const QPoint start = target->Rect.ToQRect().center();
    grid.PressAt(start, Qt::LeftButton);
    const int slot = grid.Layout().RowHeight();
    int step = 0;
    for (auto _ : state) {
        step = step == 4 ? 1 : step + 1;  // down by one slot at a time, then back
        grid.MoveTo(start + QPoint(0, (step % 2 ? 1 : 2) * slot), Qt::LeftButton);
        grid.repaint();
    }
    grid.CancelDrag();
    state.counters["items"] = static_cast<double>(grid.Items().size());
}
BENCHMARK(BM_Browser_DragFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchfixture::RunWindowBenchmarks(argc, argv, [] { Instance.reset(); });
}
