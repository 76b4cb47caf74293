// The baseline of the footprint measurement: a Qt 6 Widgets program that does nothing but keep a tray
// icon with a menu and a hidden window of the agent's size, as the agent does while it monitors. With
// --timers it also runs two empty timers at the periods of the agent's focus sampler (500 ms) and master
// tick (1 s): the cost of waking up that often, without the work.
// Usage: footprint_bare_tray ICON_FILE [--timers]
#include "entry/QuitOnSignal.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;

    // SIGTERM ends the event loop, as it does the agent's.
    orvex::entry::quitOnSignals();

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

    QTimer sampler;
    QTimer tick;
    if (argc > 2 && QByteArray(argv[2]) == "--timers") {
        for (auto [timer, periodMs] : {std::pair{&sampler, 500}, std::pair{&tick, 1000}}) {
            timer->setTimerType(Qt::CoarseTimer);
            QObject::connect(timer, &QTimer::timeout, [] {});
            timer->start(periodMs);
        }
    }
    return QApplication::exec();
}
