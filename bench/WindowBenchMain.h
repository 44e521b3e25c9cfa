#pragma once
// main() of the window benchmarks: an offscreen application around Google Benchmark's run.
// `cleanUp` runs before the application object goes, for what must not outlive it (windows).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace benchfixture {

inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp) cleanUp();
    return 0;
}

}  // namespace benchfixture
