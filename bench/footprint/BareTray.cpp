// The baseline of the footprint measurement: a Qt 6 Widgets program that does nothing but keep a tray
// icon with a menu and a hidden window of the agent's size, as the agent does while it monitors.
// Usage: footprint_bare_tray ICON_FILE
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QWidget>
#include <csignal>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;

    // SIGTERM ends the event loop, as it does the agent's.
    if (::pipe(signalPipe) != 0)
        return 1;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    QSocketNotifier quitNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitNotifier, &QSocketNotifier::activated, &application, &QApplication::quit);

    QWidget window;
    window.resize(464, 441);
    window.setWindowTitle(QStringLiteral("Bare tray"));
    window.winId(); // a native window that exists, never shown

    QMenu menu;
    menu.addAction(QStringLiteral("Open"), &window, &QWidget::show);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Exit"), &application, &QApplication::quit);

    QSystemTrayIcon tray(QIcon(QString::fromLocal8Bit(argv[1])));
    tray.setContextMenu(&menu);
    tray.setToolTip(QStringLiteral("Bare tray"));
    tray.show();
    return QApplication::exec();
}
