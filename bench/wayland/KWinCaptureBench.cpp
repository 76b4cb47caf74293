// The cost of the KWin adapter on kwin_wayland --virtual with one focused Qt window: a caption change
// from the window's new title to the capture that reads it (KWin's script calls the agent over the
// session bus; wall time is that whole path, CPU time the benchmark process's own share, its D-Bus
// thread included), and a capture while nothing changed, which asks nobody anything.
#include "CaptureBenchBody.h"
#include "platform/kwin/KWinDesktop.h"
#include "support/wayland/KWinSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <cstdio>
#include <signal.h>

namespace {

using orvex::platform::kwin::KWinDesktop;
using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::KWinSession;

// Inside the session, as the test user (the session bus admits its own user only).
int benchmarkInside(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList titles{QStringLiteral("title one"), QStringLiteral("title two")};
    ChildProcess shown(ChildProcess::Spawn{
        ORVEX_WAYLAND_TEST_WINDOW_PATH, {"org.example.bench", titles[0].toUtf8(), titles[1].toUtf8()}, {}});
    KWinDesktop::Options options;
    options.scriptPath = QStringLiteral(ORVEX_KWIN_SCRIPT_PATH);
    KWinDesktop adapter(options);
    if (!adapter.start()) {
        std::fprintf(stderr, "the adapter did not start: %s\n", qPrintable(adapter.failure()));
        return 1;
    }
    std::uint64_t reportsBefore = 0;
    return orvex::bench::wayland::runCaptureBenchmarks(
        argc, argv,
        {.desktop = &adapter,
         .appId = QStringLiteral("org.example.bench"),
         .prepareChange =
             [&](int n) {
                 reportsBefore = adapter.reportsReceived();
                 // Each SIGUSR1 moves the window to its next title.
                 return titles[n % 2];
             },
         // The whole path is timed: the window's new title, KWin's script, its D-Bus call and the
         // adapter's handling, waited for at most 2 s.
         .takeInChange =
             [&] {
                 kill(shown.pid(), SIGUSR1);
                 const QDeadlineTimer deadline(2000);
                 while (adapter.reportsReceived() == reportsBefore && !deadline.hasExpired())
                     QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
             },
         .iterations = 200,
         .wholePath = true});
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
