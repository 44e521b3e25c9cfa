// The month window on the manager benchmark's calendars (five calendars, 20,000 events, a fifth
// recurring), offscreen with the shipped skin: a refresh (query, paint, present on screen) and
// paging to the next month.
#include "DeskDataFolder.h"
#include "ManagerFixture.h"
#include "orvelle/desk/DesktopApp.h"
#include "WindowBenchMain.h"
#include "orvelle/core/GUITool.h"
#include "orvelle/desk/CalendarForm.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

struct Month {
    benchfixture::DataFolder Folder;
    benchfixture::Fixture Calendars;
    orvelle::TGUITools& Tools = Folder.App.StartTools();
    orvelle::TDeskContext Context;
    std::unique_ptr<orvelle::TDesktopApp> App;
    std::unique_ptr<orvelle::TCalendarForm> Form;
    Month() {
        // app.log is rewritten after every line; over thousands of iterations that file, not the
        // window, would be measured.
        Tools.SetLoggingOn(false);
        Calendars.Doc.save_file((Folder.Dir + "/callist.xml").c_str());
        platform::WriteFileAtomic(Folder.Dir + "/install.ini", "");
        App = std::make_unique<orvelle::TDesktopApp>(Context, nullptr,
                                                     [] { return quillet::FieldsToValue({2026, 3, 10, 9, 0, 0}); });
        Form = std::make_unique<orvelle::TCalendarForm>(Context, App->Manager());
        App->SetMonthWindow(Form.get());
        Form->show();
        QApplication::processEvents();
    }
    ~Month() {
        App->SetMonthWindow(nullptr);
        Form.reset();
    }
};

// Made on first use and gone before the application object: windows must not outlive it.
std::unique_ptr<Month> Instance;
Month& Shared() {
    if (!Instance) Instance = std::make_unique<Month>();
    return *Instance;
}

void Refreshed(orvelle::TCalendarForm& form) {
    form.RefreshWindow();
    form.repaint();  // the present, as the window system asks for it
}

void BM_MonthWindow_Refresh(benchmark::State& state) {
    Month& m = Shared();
    m.Form->MonthGrid().GoToday();
    for (auto _ : state) Refreshed(*m.Form);
    state.counters["events"] = m.Form->Manager().EventCount();
}
BENCHMARK(BM_MonthWindow_Refresh)->Unit(benchmark::kMillisecond);

void BM_MonthWindow_NextMonth(benchmark::State& state) {
    Month& m = Shared();
    m.Form->MonthGrid().GoToday();
    int paged = 0;
    for (auto _ : state) {
        // Pages through the calendars' two years and starts again.
        if (++paged % 20 == 0) {
            for (int i = 0; i < 19; ++i) m.Form->MonthGrid().PrevMonth();
        } else {
            m.Form->MonthGrid().NextMonth();
        }
        Refreshed(*m.Form);
    }
}
BENCHMARK(BM_MonthWindow_NextMonth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchfixture::RunWindowBenchmarks(argc, argv, [] {
        Instance.reset();
    });
}
