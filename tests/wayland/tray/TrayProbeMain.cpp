// wayland_tray_probe: the agent's tray icon with its menu, shown from an icon file. Writes one JSON line
// saying whether a tray host was found, then runs until it is ended. Argument: the icon file.
#include "ui/widgets/TrayIcon.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    orvex::ui::widgets::TrayIcon tray;
    tray.render(orvex::app::ScreenModel{});
    const bool loaded = tray.showIconFile(QString::fromLocal8Bit(argv[1]));
    std::printf("{\"event\":\"tray\",\"loaded\":%s,\"hostAvailable\":%s}\n", loaded ? "true" : "false",
                tray.hostAvailable() ? "true" : "false");
    std::fflush(stdout);
    return QApplication::exec();
}
