// The cost of a foreground capture of the wlroots adapter on a private headless sway with one focused
// foot terminal: a capture that reads the events of a title change waiting in the socket, and a capture
// while nothing changed, which reads nothing.
#include "platform/wayland/WlrootsDesktop.h"
#include "support/wayland/SwaySession.h"
#include "support/wayland/TitledTerminal.h"
#include "support/x11/XvfbSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using orvex::platform::wayland::WlrootsDesktop;
using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::retitleTerminal;
using orvex::testing::wayland::SwaySession;
using orvex::testing::wayland::titledTerminalScript;
using orvex::testing::x11::waitUntil;

SwaySession* sway = nullptr;
WlrootsDesktop* desktop = nullptr;
QByteArray fifo;

void foreground_capture_after_title_change(benchmark::State& state) {
    int n = 0;
    int late = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray title = "title " + QByteArray::number(++n);
        // The event loop does not run, so the compositor's events wait in the socket for the capture.
        retitleTerminal(fifo, title);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        state.ResumeTiming();
        const orvex::platform::ForegroundFacts facts = desktop->foreground();
        benchmark::DoNotOptimize(facts);
        if (facts.title != QString::fromUtf8(title))
            ++late;
    }
    // Captures whose change had not arrived yet (they read what came so far).
    state.counters["late"] = late;
}

void foreground_capture_nothing_changed(benchmark::State& state) {
    for (auto _ : state) {
        const orvex::platform::ForegroundFacts facts = desktop->foreground();
        benchmark::DoNotOptimize(facts);
    }
}

BENCHMARK(foreground_capture_after_title_change)->Iterations(100);
BENCHMARK(foreground_capture_nothing_changed);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    SwaySession session;
    if (!session.running()) {
        std::fprintf(stderr, "no sway: %s\n", session.failure().constData());
        return 1;
    }
    sway = &session;
    fifo = session.runtimeDir() + "/bench.fifo";
    const passwd* user = getpwnam("orvex-wayland-test");
    if (mkfifo(fifo.constData(), 0600) != 0 || user == nullptr ||
        chown(fifo.constData(), user->pw_uid, user->pw_gid) != 0)
        return 1;
    ChildProcess terminal = session.spawn("foot", {"--app-id=bench", "sh", "-c", titledTerminalScript},
                                          {"FIFO=" + fifo, "TITLE=bench"});
    WlrootsDesktop::Options options;
    options.displayName = session.runtimeDir() + "/" + session.waylandDisplay();
    WlrootsDesktop adapter(options);
    desktop = &adapter;
    if (!adapter.offersForeground() ||
        !waitUntil([] { return desktop->foreground().appId == QLatin1String("bench"); },
                   std::chrono::seconds(10))) {
        std::fprintf(stderr, "the terminal never held the foreground\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
