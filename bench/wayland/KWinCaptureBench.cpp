// The cost of the KWin adapter on kwin_wayland --virtual with one focused Qt window: a caption change
// from the window's new title to the capture that reads it (KWin's script calls the agent over the
// session bus; wall time is that whole path, CPU time the benchmark process's own share, its D-Bus
// thread included), and a capture while nothing changed, which asks nobody anything.
#include "platform/kwin/KWinDesktop.h"
#include "support/wayland/KWinSession.h"
#include "support/x11/XvfbSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <signal.h>

namespace {

using orvex::platform::kwin::KWinDesktop;
using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::KWinSession;
using orvex::testing::x11::waitUntil;

KWinDesktop* desktop = nullptr;
pid_t window = 0;

void kwin_capture_after_caption_change(benchmark::State& state) {
    int late = 0;
    for (auto _ : state) {
        const std::uint64_t before = desktop->reportsReceived();
        kill(window, SIGUSR1);
        const QDeadlineTimer deadline(2000);
        while (desktop->reportsReceived() == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const orvex::platform::ForegroundFacts facts = desktop->foreground();
        benchmark::DoNotOptimize(facts);
        if (desktop->reportsReceived() == before)
            ++late;
    }
    // Changes that did not arrive within 2 s.
    state.counters["late"] = late;
}

void kwin_capture_nothing_changed(benchmark::State& state) {
    for (auto _ : state) {
        const orvex::platform::ForegroundFacts facts = desktop->foreground();
        benchmark::DoNotOptimize(facts);
        benchmark::DoNotOptimize(desktop->foregroundUnchanged());
    }
}

BENCHMARK(kwin_capture_after_caption_change)->Iterations(200)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(kwin_capture_nothing_changed);

// Inside the session, as the test user (the session bus admits its own user only).
int benchmarkInside(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ChildProcess shown(ChildProcess::Spawn{
        ORVEX_WAYLAND_TEST_WINDOW_PATH, {"org.example.bench", "title one", "title two"}, {}});
    window = shown.pid();
    KWinDesktop::Options options;
    options.scriptPath = QStringLiteral(ORVEX_KWIN_SCRIPT_PATH);
    KWinDesktop adapter(options);
    desktop = &adapter;
    if (!adapter.start()) {
        std::fprintf(stderr, "the adapter did not start: %s\n", qPrintable(adapter.failure()));
        return 1;
    }
    if (!waitUntil(
            [] {
                QCoreApplication::processEvents();
                return desktop->foreground().appId == QLatin1String("org.example.bench");
            },
            std::chrono::seconds(10))) {
        std::fprintf(stderr, "the window never held the foreground\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("ORVEX_BENCH_INSIDE"))
        return benchmarkInside(argc, argv);
    KWinSession session;
    if (!session.running()) {
        std::fprintf(stderr, "no KWin: %s\n", session.failure().constData());
        return 1;
    }
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << argv[i];
    ChildProcess inside =
        session.spawn(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit(),
                      arguments, {"ORVEX_BENCH_INSIDE=1"}, true);
    while (const std::optional<QByteArray> line = inside.readLine(std::chrono::minutes(5)))
        std::printf("%s\n", line->constData());
    const std::optional<int> status = inside.waitForExit(std::chrono::minutes(10));
    return status ? *status : 1;
}
