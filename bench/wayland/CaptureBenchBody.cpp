#include "CaptureBenchBody.h"

#include "support/wayland/TitledTerminal.h"
#include "support/x11/XvfbSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace orvex::bench::wayland {
namespace {

void captureAfterChange(benchmark::State& state, const CaptureBench& bench) {
    int n = 0;
    int late = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString expected = bench.prepareChange(++n);
        state.ResumeTiming();
        if (bench.takeInChange)
            bench.takeInChange();
        platform::ForegroundFacts facts = bench.desktop->foreground();
        benchmark::DoNotOptimize(facts);
        if (facts.title != expected)
            ++late;
    }
    // Captures whose change had not arrived yet (they read what came so far).
    state.counters["late"] = late;
}

void captureNothingChanged(benchmark::State& state, const CaptureBench& bench) {
    for (auto _ : state) {
        platform::ForegroundFacts facts = bench.desktop->foreground();
        benchmark::DoNotOptimize(facts);
    }
}

} // namespace

std::function<QString(int n)> retitlingTerminal(QByteArray fifo, std::chrono::milliseconds settle) {
    return [fifo = std::move(fifo), settle](int n) {
        const QByteArray title = "title " + QByteArray::number(n);
        testing::wayland::retitleTerminal(fifo, title);
        std::this_thread::sleep_for(settle);
        return QString::fromUtf8(title);
    };
}

int runCaptureBenchmarks(int argc, char** argv, const CaptureBench& bench) {
    const bool shown = testing::x11::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return bench.desktop->foreground().appId == bench.appId;
        },
        std::chrono::seconds(10));
    if (!shown) {
        std::fprintf(stderr, "the window never held the foreground\n");
        return 1;
    }
    benchmark::internal::Benchmark* afterChange =
        benchmark::RegisterBenchmark("capture_after_change", captureAfterChange, bench)
            ->Iterations(bench.iterations);
    if (bench.wholePath)
        afterChange->MeasureProcessCPUTime()->UseRealTime();
    benchmark::RegisterBenchmark("capture_nothing_changed", captureNothingChanged, bench);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orvex::bench::wayland
