// The cost of a foreground capture of the wlroots adapter on a private headless sway with one focused
// foot terminal: a capture that reads the events of a title change waiting in the socket, and a capture
// while nothing changed, which reads nothing.
#include "CaptureBenchBody.h"
#include "platform/wayland/WlrootsDesktop.h"
#include "support/wayland/SwaySession.h"
#include "support/wayland/TitledTerminal.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using orvex::platform::wayland::WlrootsDesktop;
using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::SwaySession;
using orvex::testing::wayland::titledTerminalScript;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    SwaySession session;
    if (!session.running()) {
        std::fprintf(stderr, "no sway: %s\n", session.failure().constData());
        return 1;
    }
    const QByteArray fifo = session.runtimeDir() + "/bench.fifo";
    const passwd* user = getpwnam("orvex-wayland-test");
    if (mkfifo(fifo.constData(), 0600) != 0 || user == nullptr ||
        chown(fifo.constData(), user->pw_uid, user->pw_gid) != 0)
        return 1;
    ChildProcess terminal = session.spawn("foot", {"--app-id=bench", "sh", "-c", titledTerminalScript},
                                          {"FIFO=" + fifo, "TITLE=bench"});
    WlrootsDesktop::Options options;
    options.displayName = session.runtimeDir() + "/" + session.waylandDisplay();
    WlrootsDesktop adapter(options);
    if (!adapter.offersForeground()) {
        std::fprintf(stderr, "sway lists no windows\n");
        return 1;
    }
    return orvex::bench::wayland::runCaptureBenchmarks(
        argc, argv,
        {.desktop = &adapter,
         .appId = QStringLiteral("bench"),
         // The event loop does not run, so the compositor's events wait in the socket for the capture.
         .prepareChange = orvex::bench::wayland::retitlingTerminal(fifo, std::chrono::milliseconds(60)),
         .takeInChange = {}});
}
