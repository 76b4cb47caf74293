// The cost of a foreground capture of the GNOME Shell adapter on a private headless GNOME Shell with the
// agent's extension and one focused foot terminal: the handling of the extension's change signal for a
// title change (waiting in the event queue) plus the capture that follows it, and a capture while nothing
// changed, which asks nobody.
#include "platform/gnome/GnomeShellDesktop.h"
#include "support/wayland/GnomeShellSession.h"
#include "support/wayland/TitledTerminal.h"
#include "support/x11/XvfbSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using orvex::platform::gnome::GnomeShellDesktop;
using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::GnomeShellSession;
using orvex::testing::wayland::retitleTerminal;
using orvex::testing::wayland::titledTerminalScript;
using orvex::testing::x11::waitUntil;

GnomeShellDesktop* desktop = nullptr;
QByteArray fifo;

void foreground_capture_after_title_change(benchmark::State& state) {
    int n = 0;
    int late = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray title = "title " + QByteArray::number(++n);
        // The signal reaches the bus's thread and waits in this thread's event queue for the capture.
        retitleTerminal(fifo, title);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        state.ResumeTiming();
        QCoreApplication::processEvents();
        const orvex::platform::ForegroundFacts facts = desktop->foreground();
        benchmark::DoNotOptimize(facts);
        if (facts.title != QString::fromUtf8(title))
            ++late;
    }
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
    GnomeShellSession session;
    if (!session.running() || !session.enableExtension()) {
        std::fprintf(stderr, "no GNOME Shell with the extension: %s\n", session.failure().constData());
        return 1;
    }
    fifo = session.runtimeDir() + "/bench.fifo";
    if (mkfifo(fifo.constData(), 0600) != 0)
        return 1;
    ChildProcess terminal = session.spawn("foot", {"--app-id=bench", "sh", "-c", titledTerminalScript},
                                          {"FIFO=" + fifo, "TITLE=bench"});
    GnomeShellDesktop adapter(session.bus());
    desktop = &adapter;
    if (!adapter.extensionAnswers() || !waitUntil(
                                           [] {
                                               QCoreApplication::processEvents();
                                               return desktop->foreground().appId == QLatin1String("bench");
                                           },
                                           std::chrono::seconds(10))) {
        std::fprintf(stderr, "the terminal never held the foreground\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
