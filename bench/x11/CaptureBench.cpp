// The cost of a foreground capture against one bare round trip to the X server, both on a connection of
// the adapter's own kind, on a private Xvfb with openbox and one focused xterm: a capture that reads
// because the title changed, and a capture while nothing changed, which the server is not asked about.
#include "platform/x11/ForegroundReader.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbDesktop.h"
#include "support/x11/XvfbSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <xcb/xcb.h>

namespace {

using orvex::platform::x11::ForegroundReader;
using orvex::platform::x11::XcbConnection;
using orvex::platform::x11::XcbDesktop;
using orvex::testing::x11::waitUntil;
using orvex::testing::x11::XvfbSession;

constexpr const char* captureName = "foreground_capture_after_title_change";
constexpr const char* unchangedName = "foreground_capture_nothing_changed";
constexpr const char* roundTripName = "bare_round_trip_get_input_focus";

// The console report, plus the time per iteration of each benchmark for the ratio printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    XvfbSession session;
    auto xterm = session.spawn("xterm", {"-T", "bench terminal"});
    XcbDesktop desktop({.displayName = session.display()});
    if (!waitUntil([&] { return desktop.foreground().title == QStringLiteral("bench terminal"); })) {
        std::fprintf(stderr, "the xterm did not come to the foreground\n");
        return 1;
    }
    const std::unique_ptr<XcbConnection> probe = XcbConnection::open(session.display());
    if (!probe)
        return 1;

    benchmark::RegisterBenchmark(unchangedName, [&](benchmark::State& state) {
        for (auto _ : state) {
            auto facts = desktop.foreground();
            benchmark::DoNotOptimize(facts);
        }
    });
    ForegroundReader reader;
    reader.capture(*probe);
    const std::uint32_t window = session.activeWindow().value_or(0);
    benchmark::RegisterBenchmark(captureName, [&](benchmark::State& state) {
        // What the server sends when the title of the active window changes.
        xcb_property_notify_event_t titleChanged{};
        titleChanged.response_type = XCB_PROPERTY_NOTIFY;
        titleChanged.window = window;
        titleChanged.atom = probe->atoms().netWmName;
        for (auto _ : state) {
            reader.observe(*probe, &titleChanged);
            auto facts = reader.capture(*probe);
            benchmark::DoNotOptimize(facts);
        }
    });
    benchmark::RegisterBenchmark(roundTripName, [&](benchmark::State& state) {
        xcb_connection_t* c = probe->raw();
        for (auto _ : state)
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    });

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double capture = reporter.nanoseconds[captureName];
    const double roundTrip = reporter.nanoseconds[roundTripName];
    if (capture > 0 && roundTrip > 0)
        std::printf(
            "\none capture after a change: %.1f us, one bare round trip: %.1f us, ratio %.2f (target: at "
            "most 3); a capture while nothing changed: %.2f us\n",
            capture / 1000.0, roundTrip / 1000.0, capture / roundTrip,
            reporter.nanoseconds[unchangedName] / 1000.0);
    benchmark::Shutdown();
    return 0;
}
