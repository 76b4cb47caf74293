// The cost of one second of monitoring: one master tick and two focus sampler steps over a fake desktop.

#include "MonitoringRig.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using orvex::bench::MonitoringRig;

// The user works in one program: the common second, where nothing is recorded.
void BM_SecondOfMonitoring_SameProgram(benchmark::State& state) {
    MonitoringRig rig;
    for (auto _ : state) {
        rig.moveMouse();
        rig.second();
    }
    state.SetLabel("1 tick + 2 sampler steps");
}
BENCHMARK(BM_SecondOfMonitoring_SameProgram);

// The same with the diagnostics mode on: the sampler and the input sample also write their labels.
void BM_SecondOfMonitoring_DiagnosticsMode(benchmark::State& state) {
    MonitoringRig rig;
    rig.t.state().mode.debugMode = true;
    for (auto _ : state) {
        rig.moveMouse();
        rig.second();
    }
    state.SetLabel("1 tick + 2 sampler steps, labels");
}
BENCHMARK(BM_SecondOfMonitoring_DiagnosticsMode);

// Another program every 30 seconds: a row is written to data.orvex about every 30 ticks, its insert
// spread over them.
void BM_SecondOfMonitoring_SwitchEvery30s(benchmark::State& state) {
    MonitoringRig rig;
    const orvex::testing::Program* programs[] = {&orvex::testing::kEditor, &orvex::testing::kMail,
                                                 &orvex::testing::kShell};
    std::int64_t seconds = 0;
    for (auto _ : state) {
        if (seconds % 30 == 0)
            rig.focus(*programs[(seconds / 30) % 3]);
        rig.moveMouse();
        rig.second();
        ++seconds;
    }
    state.counters["rows"] = double(rig.t.rows().size());
    state.SetLabel("1 tick + 2 sampler steps, a row per 30 s");
}
BENCHMARK(BM_SecondOfMonitoring_SwitchEvery30s);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
