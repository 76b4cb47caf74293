// Figures of the upload path against the demo server over TLS on loopback: one round trip on a reused
// connection, one whole upload run (row read, request, stamp), and draining 10 000 unsent rows one run
// at a time as the master tick would.
#include "support/demo/DemoServer.h"
#include "sync/ActivityUpload.h"
#include "sync/PostAction.h"
#include "unit/sync/SyncFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

using orvex::testing::DemoServer;

DemoServer* server = nullptr;

// A signed-in agent over a fresh data file that talks to the demo server through the real transport.
struct LiveAgent {
    LiveAgent()
        : agent{{},
                {},
                app::Ports{t.clock, t.desktop, t.instance, http, t.dialogs},
                app::Timers{t.TimerSplash, t.FocusCheckTimer, t.SekundovyTimer, t.GulickovyTimer},
                *t.db,
                {}} {
        prepareSignedInState(agent.state);
        agent.state.settings.server_url = server->url();
        agent.state.settings.ca_file = server->caFile();
        t.clock.set(2026, 12, 13, 10, 0, 0);
    }
    TestAgent t;
    platform::http::CurlHttpTransport http;
    app::Agent agent;

    // Runs the event loop until no request is in flight, as the agent's loop does between ticks.
    void settle() {
        while (http.inFlight())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

void BM_NewActivityRoundTrip(benchmark::State& state) {
    LiveAgent live;
    const RequestFields fields =
        SetRequestFields(QStringLiteral("DEMO|demo|demo-key"), QStringLiteral("newactivity"),
                         QStringLiteral("1797156000|1797152400|1797152460|6|firefox|"
                                        "firefox - Inbox"));
    for (auto _ : state) {
        QString code;
        PostAction(live.agent, fields, [&code](PostOutcome& posted) { code = posted.response; });
        live.settle();
        benchmark::DoNotOptimize(code);
    }
    state.counters["connections"] = double(live.http.connectionsOpened());
}
BENCHMARK(BM_NewActivityRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UploadRun(benchmark::State& state) {
    LiveAgent live;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        addActivity(*live.t.db, n++, QStringLiteral("editor - notes"));
        state.ResumeTiming();
        ButtonSendActClick(live.agent);
        live.settle();
    }
    state.counters["connections"] = double(live.http.connectionsOpened());
    if (live.agent.screen.LabelOznam != QStringLiteral("ok3"))
        state.SkipWithError("an upload failed");
}
BENCHMARK(BM_UploadRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Drain10000Rows(benchmark::State& state) {
    constexpr int kRows = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        auto live = std::make_unique<LiveAgent>();
        live->agent.state.settings.send_act_interval = 0; // every run is due at once, as in a long backlog
        live->agent.state.schedule.secNow = 36000;
        for (int i = 0; i < kRows; ++i)
            addActivity(*live->t.db, i, QStringLiteral("window %1").arg(i));
        state.ResumeTiming();

        int runs = 0;
        do {
            ButtonSendActClick(live->agent);
            live->settle();
            ++runs;
        } while (live->agent.screen.LabelOznam == QStringLiteral("ok3") && runs <= kRows);

        state.PauseTiming();
        if (runs != kRows + 1 || !sentColumn(*live->t.db).filter(QRegularExpression("^$")).isEmpty())
            state.SkipWithError("not every row was uploaded exactly once");
        state.counters["rows"] = kRows;
        state.counters["connections"] = double(live->http.connectionsOpened());
        live.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Drain10000Rows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    DemoServer demo({.stateDir = dir.path(), .certDir = dir.filePath(QStringLiteral("certs"))});
    demo.start();
    server = &demo;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
