// The cost of a foreground capture of the GNOME Shell adapter on a private headless GNOME Shell with the
// agent's extension and one focused foot terminal: the handling of the extension's change signal for a
// title change (waiting in the event queue) plus the capture that follows it, and a capture while nothing
// changed, which asks nobody.
#include "CaptureBenchBody.h"
#include "platform/gnome/GnomeShellDesktop.h"
#include "support/wayland/GnomeShellSession.h"
#include "support/wayland/TitledTerminal.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>

using orvex::platform::gnome::GnomeShellDesktop;
using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::GnomeShellSession;
using orvex::testing::wayland::titledTerminalScript;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    GnomeShellSession session;
    if (!session.running() || !session.enableExtension()) {
        std::fprintf(stderr, "no GNOME Shell with the extension: %s\n", session.failure().constData());
        return 1;
    }
    const QByteArray fifo = session.runtimeDir() + "/bench.fifo";
    if (mkfifo(fifo.constData(), 0600) != 0)
        return 1;
    ChildProcess terminal = session.spawn("foot", {"--app-id=bench", "sh", "-c", titledTerminalScript},
                                          {"FIFO=" + fifo, "TITLE=bench"});
    GnomeShellDesktop adapter(session.bus());
    if (!adapter.extensionAnswers()) {
        std::fprintf(stderr, "the extension does not answer\n");
        return 1;
    }
    return orvex::bench::wayland::runCaptureBenchmarks(
        argc, argv,
        {.desktop = &adapter,
         .appId = QStringLiteral("bench"),
         // The signal reaches the bus's thread and waits in this thread's event queue for the capture.
         .prepareChange = orvex::bench::wayland::retitlingTerminal(fifo, std::chrono::milliseconds(150)),
         .takeInChange = [] { QCoreApplication::processEvents(); }});
}
